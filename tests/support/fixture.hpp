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
    // A non-player character built by hand (`plain_npc`), stored under the next slot.
    combatant& add_npc(const std::string& name, double initiative, std::vector<std::string> sfs = {}) {
        std::int64_t slot = list.next_slot();
        combatant& c = list.combatants.insert_or_assign(slot, plain_npc(name, initiative, std::move(sfs)));
        c.set_list(&list);
        c.refresh_actions();
        c.refresh_ini();
        list.set = true;
        return c;
    }
    void dice(int sides, std::initializer_list<int> faces) {
        for (int f : faces)
            rng.push_die(sides, f);
    }
};

} // namespace tharnok::testing
