#pragma once
// Fighters set up field by field as generation would leave them, so rule tests do
// not depend on archetype files.

#include "auxiliary/rules.hpp"
#include "combatlist/combatlist.hpp"

#include <string>

namespace tharnok::testing {

inline void fill_common(combatant& c, const std::string& name) {
    c.NSC = true;
    c.name = name;
    c.init_record();
    c.status.initiative = Num(10.0);
    c.status.bladewall = false;
    c.status.bladestorm = false;
    c.inibasis = Num(10.0);
    c.armor = Armor{};
    c.sfs = std::vector<std::string>{};
    c.lep = Num(30.0);
    c.lepmax = Num(30.0);
    c.au = Num(30.0);
    c.aumax = Num(30.0);
    c.pabasis = Num(7.0);
    c.wthresh = std::vector<Num>{Num(5), Num(10), Num(15)};
}

inline Weapon hand_weapon(const std::string& name, Num dice, Num addend) {
    Weapon w;
    w.name = name;
    w.type = name == "-" ? "-" : "Schwerter";
    w.TP = {dice, addend};
    w.WM = NumPair{Num(0), Num(0)};
    w.DK = TextOrList(std::string("N"));
    return w;
}

inline combatant& enlist(combatlist& list, combatant c) {
    std::int64_t slot = list.next_slot();
    combatant& stored = list.combatants.insert_or_assign(slot, std::move(c));
    stored.set_list(&list);
    stored.refresh_actions();
    stored.refresh_ini();
    return stored;
}

// "Ork": a non-player character with attributes 12 (reals), a 1w6+4 sword in the
// right hand, 30 life points and thresholds 5/10/15.
inline combatant& add_npc(combatlist& list, const std::string& name = "Ork") {
    combatant c;
    fill_common(c, name);
    for (Attr a : all_keys<Attr>())
        c.attributes[a] = Num(12.0);
    c.archetype = "ork";
    c.desc = "Ein Ork";
    c.skills = NumMap{};
    c.charmods = NumMap{};
    c.gs = Num(7);
    c.atbasis = Num(7.0);
    c.fkbasis = Num(7.0);
    c.atbias = Num(0.0);
    for (const char* slot : {"rightholster", "leftholster", "left", "side"})
        c.wep[WepKey(std::string(slot))] = hand_weapon("-", Num(0), Num(0));
    c.wep[WepKey(std::string("right"))] = hand_weapon("Schwert", Num(1), Num(4));
    return enlist(list, std::move(c));
}

// "Wolf": a beast; only KO is set, one natural weapon 1w6+3.
inline combatant& add_beast(combatlist& list, const std::string& name = "Wolf") {
    combatant c;
    fill_common(c, name);
    c.beast = true;
    c.attributes[Attr::KO] = Num(11.0);
    c.archetype = "_wolf";
    c.desc = "Ein Wolf";
    c.gs = Num(12.0);
    c.numactions = Num(1);
    for (std::int64_t k = 1; k <= 6; ++k)
        c.combatstatus.attacks[k] = true;
    Weapon bite = hand_weapon("Biss", Num(1), Num(3));
    bite.type = "Natürlich";
    bite.AT = Num(10);
    c.wep[WepKey(std::int64_t{1})] = bite;
    return enlist(list, std::move(c));
}

} // namespace tharnok::testing
