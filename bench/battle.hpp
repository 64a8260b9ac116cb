#pragma once
// What the benchmarks share: a sink that drops every line, the setting a session runs
// in, a combat list filled from the shipped groups in turn. Uses only the combat
// list's and the session's public surface, so it also builds against older versions
// of the core for side-by-side comparisons.
#include "combatlist/combatlist.hpp"
#include "combatlist/session.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tharnok::bench {

struct NullOutput final : Output {
    void line(std::string_view) override {}
};

// Seeded dice, the sink and the rule data, in the order a session needs them made.
struct Setting {
    EngineRandom rng{20261218};
    NullOutput out;
    RuleData data = RuleData::load();
    Services services{rng, out, data};
};

// The overview page built after every step, as the desktop program takes it: in its
// parts where the core hands it over so, else as one text. Bound, not copied: the
// front ends take the page by reference.
inline void render_pages(Session& session) {
    session.render = [](const auto& l) {
        if constexpr (requires { l.overview_page(); }) {
            const auto& page = l.overview_page();
            benchmark::DoNotOptimize(page);
        } else {
            const std::string& page = l.get_status();
            benchmark::DoNotOptimize(page);
        }
    };
}

inline double seconds_of(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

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
