// The terminal front end, run as a real process.
#include "support/run_cli.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using tharnok::testing::CliRun;
using tharnok::testing::run_cli;

namespace {

// The process id keeps test runs of other work trees on this machine apart.
std::string write_file(const std::string& name, const std::string& text) {
    // The running test's name is part of the path, so two tests can use the same `name` without
    // overwriting each other. current_test_info() is null outside a running test: call this from a
    // test body only.
    const std::string path = ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             "_" + std::to_string(getpid()) + "_" + name;
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before a child process opens the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace

TEST(Cli, RoundUndoAndRoundAgain) {
    CliRun r = run_cli("add Hagen 12\nkr\nback\nkr\n");
    // The second "kr" announces round 2 again, not 3, because "back" also took back the round
    // counter.
    EXPECT_EQ(r.out, "\nNeue Kamprunde (2)\n\nStelle vorherigen Zustand wieder her.\nZurückgenommen: kr\n"
                     "Neue Kamprunde (2)\n\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Cli, UndoAtStartAndEndCommand) {
    // "kr" stands after ":ende" to show that nothing is run past it: no round line appears in the
    // output.
    CliRun r = run_cli("back\nback \n:ende\nkr\n");
    // "back" with nothing to undo says so; "back " is an ordinary (unknown) line.
    EXPECT_EQ(r.out, "Es gibt nichts mehr zurückzunehmen.\n"
                     "Diesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.\n\n");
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
    // The comment and the blank line are no draws: 0.5 gives 3 on the w6, 0.99 gives 20 on the
    // w20. The third roll finds the script used up, which ends the run with status 3 before "kr"
    // prints anything.
    EXPECT_EQ(r.out, "3\n\n20\n\n");
    EXPECT_EQ(r.status, 3);
}

TEST(Cli, BadOptionsAndFiles) {
    EXPECT_EQ(run_cli("", "--bogus").status, 2);
    for (const char* opt : {"--seed", "--random-script"}) {
        CliRun r = run_cli("", opt, "", true);
        EXPECT_EQ(r.status, 2) << opt;
        EXPECT_EQ(r.out.rfind("tharnok-cli: " + std::string(opt) + " braucht einen Wert.\n", 0), 0u) << r.out;
    }
    EXPECT_EQ(run_cli("", "--seed abc").status, 2);
    EXPECT_EQ(run_cli("", "--random-script /nonexistent/file").status, 2);
    EXPECT_EQ(run_cli("w6\n", "--random-script " + ::testing::TempDir()).status, 2); // a folder
    // No command rolls here, yet the run fails: the script's values are checked at the start, and
    // 1.5 is out of range.
    EXPECT_EQ(run_cli("", "--random-script " + write_file("bad.txt", "0.5\n1.5\n")).status, 2);
    CliRun seeded = run_cli("w20\nw20\nw20\n", "--seed 7");
    EXPECT_EQ(seeded.status, 0);
    EXPECT_EQ(seeded.out, run_cli("w20\nw20\nw20\n", "--seed 7").out);
}

TEST(Cli, AnUnseededRunNamesItsSeedAndTheSeedRollsItAgain) {
    const std::string dice = "w20\nw20\nw20\nw6\nw6\n";
    CliRun unseeded = run_cli(dice, "", "", true);
    ASSERT_EQ(unseeded.status, 0);
    const std::string head = "Startwert der Würfel: ";
    ASSERT_EQ(unseeded.out.rfind(head, 0), 0u) << unseeded.out;
    const std::size_t end = unseeded.out.find('\n');
    const std::string seed = unseeded.out.substr(head.size(), end - head.size());
    // The seed line is cut off with its newline; the rest has to match the seeded run byte for
    // byte.
    EXPECT_EQ(run_cli(dice, "--seed " + seed).out, unseeded.out.substr(end + 1));
    // Every seed of 64 bits is one; beyond them the number is named as too large.
    EXPECT_EQ(run_cli("", "--seed 18446744073709551615").status, 0);
    // These are 2^64 and 2^63 times 1000. Both would wrap to 0 in unsigned 64-bit arithmetic, so
    // unchecked overflow would pass them off as seed 0.
    for (const char* big : {"18446744073709551616", "9223372036854775808000"}) {
        CliRun r = run_cli("", std::string("--seed ") + big, "", true);
        EXPECT_EQ(r.status, 2) << big;
        EXPECT_EQ(r.out.rfind("tharnok-cli: --seed: Die Zahl " + std::string(big) +
                                  " ist zu groß (höchstens 18446744073709551615).\n",
                              0),
                  0u)
            << r.out;
    }
    for (const char* bad : {"-1", "+3", "1.5", ""})
        EXPECT_EQ(run_cli("", std::string("--seed '") + bad + "'").status, 2) << bad;
}

TEST(Cli, ALineThatIsNoUtf8IsRefusedWhereItEnters) {
    // A terminal set to ISO-8859-1 sends "ö" and "ü" as one byte each.
    const std::string saved = write_file("kampf.thk", "");
    CliRun r = run_cli("add J\xF6rg 12\nadd Hagen 12\n1 lang Z\xFCnden 2\n:speichern " + saved + "\n");
    // Positions count bytes from 1: "add J" fills five, so 0xF6 is the sixth. The one fighter
    // saved is Hagen, which shows that a refused line does not stop the ones after it.
    EXPECT_EQ(r.out, "Die Zeile ist kein gültiges UTF-8 (Byte 0xF6 an Stelle 6) und wurde nicht ausgeführt; das "
                     "Terminal muss UTF-8 senden.\n\n"
                     "Die Zeile ist kein gültiges UTF-8 (Byte 0xFC an Stelle 9) und wurde nicht ausgeführt; das "
                     "Terminal muss UTF-8 senden.\n"
                     "Gespeichert: " + saved + " (1 Kämpfer, Kampfrunde 1).\n");
    EXPECT_EQ(r.status, 0);
}
