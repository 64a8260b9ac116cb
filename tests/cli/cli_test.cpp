// The terminal front end, run as a real process.
#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

struct CliRun {
    std::string out;
    int status;
};

// Runs tharnok-cli with `args`, feeding `input` on standard input (stderr dropped).
CliRun run_cli(const std::string& input, const std::string& args = "") {
    // Tests run in parallel processes: every input file gets a name of its own.
    static int calls = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string in_path =
        ::testing::TempDir() + "cli_" + info->name() + "_" + std::to_string(++calls) + ".txt";
    std::ofstream(in_path, std::ios::binary) << input;
    const std::string cmd = std::string(THARNOK_CLI) + " " + args + " < " + in_path + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    CliRun r{"", -1};
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string write_file(const std::string& name, const std::string& text) {
    const std::string path =
        ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace

TEST(Cli, RoundUndoAndRoundAgain) {
    CliRun r = run_cli("add Hagen 12\nkr\nback\nkr\n");
    EXPECT_EQ(r.out, "\nNeue Kamprunde (2)\n\nStelle vorherigen Zustand wieder her.\nNeue Kamprunde (2)\n\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Cli, UndoAtStartAndEndCommand) {
    CliRun r = run_cli("back\nback \n:ende\nkr\n");
    // "back" with nothing to undo is silent; "back " is an ordinary (unknown) line.
    EXPECT_EQ(r.out, "Diesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.\n\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Cli, UnknownFrontEndCommandChangesNothing) {
    CliRun r = run_cli(":tanzen\nback\n");
    EXPECT_EQ(r.out.rfind("Diesen Befehl der Oberfläche gibt es nicht: :tanzen", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("Stelle vorherigen"), std::string::npos); // it pushed no snapshot
}

TEST(Cli, ScriptedDiceAndTheirEnd) {
    const std::string script = write_file("draws.txt", "# two dice\n0.5\n\n0.99\n");
    CliRun r = run_cli("w6\nw20\nw6\nkr\n", "--random-script " + script);
    EXPECT_EQ(r.out, "3\n\n20\n\n");
    EXPECT_EQ(r.status, 3);
}

TEST(Cli, BadOptionsAndFiles) {
    EXPECT_EQ(run_cli("", "--bogus").status, 2);
    EXPECT_EQ(run_cli("", "--seed").status, 2);
    EXPECT_EQ(run_cli("", "--seed abc").status, 2);
    EXPECT_EQ(run_cli("", "--random-script /nonexistent/file").status, 2);
    EXPECT_EQ(run_cli("", "--random-script " + write_file("bad.txt", "0.5\n1.5\n")).status, 2);
    CliRun seeded = run_cli("w20\nw20\nw20\n", "--seed 7");
    EXPECT_EQ(seeded.status, 0);
    EXPECT_EQ(seeded.out, run_cli("w20\nw20\nw20\n", "--seed 7").out);
}
