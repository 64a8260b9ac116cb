#pragma once
// Runs the terminal front end as a real process: standard input from a text,
// standard output (and, if asked, standard error) captured, and the exit status.

#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>
#include <sys/wait.h>

namespace tharnok::testing {

struct CliRun {
    std::string out;
    int status;
};

// `dir` empty: the test's working directory; `env` ("NAME='value' ...") is set for the
// run alone. Tests run in parallel processes, so every input file gets a name of its own.
inline CliRun run_cli(const std::string& input, const std::string& args = "", const std::string& dir = "",
                      bool with_stderr = false, const std::string& env = "") {
    static int calls = 0;
    // The process id keeps two test runs apart that share the temporary folder.
    const std::string in_path = ::testing::TempDir() + "cli_" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                                std::to_string(::getpid()) + "_" + std::to_string(++calls) + ".txt";
    std::ofstream(in_path, std::ios::binary) << input;
    std::string cmd = std::string(THARNOK_CLI) + " " + args + " < '" + in_path + "'" +
                      (with_stderr ? " 2>&1" : " 2>/dev/null");
    if (!env.empty()) cmd = env + " " + cmd;
    if (!dir.empty()) cmd = "cd '" + dir + "' && " + cmd;
    CliRun r{"", -1};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

} // namespace tharnok::testing
