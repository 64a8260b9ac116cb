#pragma once
// A small encounter for tests: scripted dice, collected output, rule tables that
// each test fills with the rows it needs.

#include "auxiliary/output.hpp"
#include "auxiliary/random.hpp"
#include "auxiliary/ruledata.hpp"
#include "auxiliary/services.hpp"
#include "combatlist/combatlist.hpp"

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
    combatant& fighter(std::int64_t slot) { return list.combatants.at(slot); }
    combatant& add_pc(const std::string& name, const std::string& ini, Scalar extra = Num(0)) {
        return fighter(list.add_combatant("", name, ini, std::move(extra)));
    }
    // A non-player character built by hand, as generation would leave it, with
    // empty hands and sheaths; stored under the next slot.
    combatant& add_npc(const std::string& name, double initiative, std::vector<std::string> sfs = {}) {
        combatant c;
        c.set_list(&list);
        c.NSC = true;
        c.name = name;
        c.init_record();
        for (Attr a : all_keys<Attr>())
            c.attributes[a] = Num(12.0);
        Weapon none;
        none.name = "-";
        none.type = "-";
        none.PW = NumPair{Num(-20.0), Num(-20.0)};
        for (const char* slot : {"rightholster", "leftholster", "right", "left", "side"})
            c.wep[std::string(slot)] = none;
        c.armor = Armor{};
        c.sfs = std::move(sfs);
        c.skills = NumMap{};
        c.charmods = NumMap{};
        c.lep = c.lepmax = Num(30.0);
        c.au = c.aumax = Num(30.0);
        c.gs = Num(7);
        c.atbasis = c.pabasis = c.fkbasis = Num(7.0);
        c.atbias = Num(0.0);
        c.wthresh = std::vector<Num>{Num(7), Num(13.0), Num(20)};
        c.inibasis = Num(initiative);
        c.archetype = name;
        c.desc = "";
        c.status.initiative = Num(initiative);
        c.status.bladewall = false;
        c.status.bladestorm = false;
        c.refresh_actions();
        c.refresh_ini();
        std::int64_t slot = list.next_slot();
        list.combatants.emplace(slot, std::move(c));
        list.reseat();
        list.set = true;
        return fighter(slot);
    }
    void dice(int sides, std::initializer_list<int> faces) {
        for (int f : faces)
            rng.push_die(sides, f);
    }
};

} // namespace tharnok::testing
