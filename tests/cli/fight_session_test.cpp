// A whole fight between two generated groups of five, run by the terminal front end
// with a seed, and undone line by line back to the start.
#include "support/run_cli.hpp"
#include "support/tempdir.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tharnok::testing;

namespace {

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

} // namespace

TEST(FightSession, TwoGroupsFightAndEveryLineIsUndone) {
    TempDir dir;
    std::vector<std::string> lines = {":gruppe Wachtrupp 5", ":gruppe Räuberbande 5", "b"};
    for (int round = 0; round < 4; ++round) {
        for (int i = 1; i <= 5; ++i) {
            const std::string a = std::to_string(i), b = std::to_string(i + 5);
            // Each side's attack is rolled by the program, its hit applied to the other.
            for (const std::string& l : {a, "a" + b + " 14 br", b, "a" + a + " 14 ba"})
                lines.push_back(l);
        }
        lines.push_back("kr");
    }
    auto save = [&](const std::string& name) { return ":speichern " + dir.str() + "/" + name + ".thk\n"; };
    std::string input = save("f0");
    for (std::size_t i = 0; i < lines.size(); ++i)
        input += lines[i] + "\n" + save("f" + std::to_string(i + 1));
    for (std::size_t i = lines.size(); i > 0; --i)
        input += "back\n" + save("b" + std::to_string(i - 1));

    CliRun r = run_cli(input, "--seed 11");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Der Befehl wurde abgebrochen"), std::string::npos) << r.out;

    // The fight left its marks: damage taken, fighters down or dead.
    EXPECT_GT(count(r.out, "Schadenspunkte."), 5u);
    EXPECT_GT(count(r.out, " ist tot!") + count(r.out, " liegt im sterben!") +
                  count(r.out, " wird kampfunfähig und geht zu boden!") + count(r.out, " ist bewustlos!"),
              0u)
        << r.out;
    EXPECT_GT(count(r.out, " Wunde(n) am "), 0u);
    // Going back passes every state the fight went through, in reverse: a line that
    // changed nothing (a roll shown, a refusal) kept no step, so its "back" takes back
    // the change before it and the extra ones at the end find nothing left.
    std::vector<std::string> forward, backward{read_file(dir.str() + "/f" + std::to_string(lines.size()) + ".thk")};
    const auto add = [](std::vector<std::string>& states, std::string state) {
        if (states.empty() || states.back() != state) states.push_back(std::move(state));
    };
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        std::string state = read_file(dir.str() + "/f" + std::to_string(i) + ".thk");
        ASSERT_FALSE(state.empty());
        add(forward, std::move(state));
    }
    for (std::size_t i = lines.size(); i > 0; --i)
        add(backward, read_file(dir.str() + "/b" + std::to_string(i - 1) + ".thk"));
    std::reverse(backward.begin(), backward.end());
    EXPECT_GT(forward.size(), lines.size() / 2);
    EXPECT_TRUE(forward == backward);
}
