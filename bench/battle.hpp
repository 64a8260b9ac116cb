#pragma once
// What the benchmarks share: a sink that drops every line, and a combat list filled
// from the shipped groups in turn. Uses only the combat list's public surface, so it
// also builds against older versions of the core for side-by-side comparisons.
#include "combatlist/combatlist.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tharnok::bench {

struct NullOutput final : Output {
    void line(std::string_view) override {}
};

// The groups the fighters are drawn from, in turn.
inline const std::vector<std::string> GROUPS = {"Räuberbande", "Söldnerhaufen", "Orkhorde", "Wolfsrudel",
                                                "Piratenmannschaft", "Wachtrupp"};

// Adds groups (at most 100 fighters each) until `list` holds `fighters` fighters.
inline void fill(combatlist& list, std::int64_t fighters) {
    std::size_t g = 0;
    while (static_cast<std::int64_t>(list.combatants.size()) < fighters) {
        const auto left = fighters - static_cast<std::int64_t>(list.combatants.size());
        list.add_group(GROUPS[g++ % GROUPS.size()], std::min<std::int64_t>(left, 100));
    }
}

} // namespace tharnok::bench
