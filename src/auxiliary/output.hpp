#pragma once
// Where every German line of every rule goes. The desktop program writes into its
// message window, the terminal front end to standard output, tests collect lines.

#include <string>
#include <string_view>
#include <vector>

namespace tharnok {

class Output {
public:
    virtual ~Output() = default;
    // One line of text, without its line break.
    virtual void line(std::string_view text) = 0;
};

// Collects lines in memory (tests, and front ends that render later).
class CollectOutput final : public Output {
public:
    void line(std::string_view text) override { lines.emplace_back(text); }
    // All lines joined with "\n" (each line followed by a break), then cleared.
    std::string take();
    std::vector<std::string> lines;
};

} // namespace tharnok
