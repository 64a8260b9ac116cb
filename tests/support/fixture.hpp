#pragma once
// A small encounter for tests: scripted dice, collected output, rule tables that
// each test fills with the rows it needs.

#include "auxiliary/output.hpp"
#include "auxiliary/random.hpp"
#include "auxiliary/ruledata.hpp"
#include "auxiliary/services.hpp"
#include "combatlist/combatlist.hpp"
#include "support/builder.hpp"

#include <string>
#include <vector>

namespace tharnok::testing {

struct Env {
    ScriptedRandom rng;
    CollectOutput out;
    RuleData data;
    Services services{rng, out, data};
    combatlist list{services};

    // Runs one line through the interpreter and gives what it printed.
    std::string run(const std::string& line) {
        out.lines.clear();
        list.process(line);
        return out.take();
    }
    combatant& fighter(std::int64_t slot) { return list.combatants.edit(slot); }
    combatant& add_pc(const std::string& name, const std::string& ini, Scalar extra = Num(0)) {
        return fighter(list.add_combatant("", name, ini, std::move(extra)));
    }
    void dice(int sides, std::initializer_list<int> faces) {
        for (int f : faces)
            rng.push_die(sides, f);
    }
};

} // namespace tharnok::testing
