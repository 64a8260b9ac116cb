#pragma once
// Fighters built by hand, field by field as generation would leave them, so rule
// tests need no archetype files.

#include "auxiliary/ruledata.hpp"
#include "combatant/combatant.hpp"

#include <string>
#include <vector>

namespace tharnok::testing {

// A non-player character with attributes 12.0, empty hands and sheaths, 30 life and
// endurance points and initiative `initiative`.
inline combatant plain_npc(const std::string& name, double initiative, std::vector<std::string> sfs = {}) {
    combatant c;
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
    return c;
}


inline Weapon no_weapon() {
    Weapon w;
    w.name = "-";
    w.type = "-";
    w.WM = NumPair{Num(0.0), Num(0.0)};
    w.hands = "e";
    w.PW = NumPair{Num(-20.0), Num(-20.0)};
    return w;
}

inline Weapon melee(const std::string& name, const std::string& type, const std::string& skill, double at,
                    double pa, const std::string& hands = "e", double pw_at = -20.0, double pw_pa = -20.0) {
    Weapon w = no_weapon();
    w.name = name;
    w.type = type;
    w.skill = skill;
    w.WM = NumPair{Num(at), Num(pa)};
    w.hands = hands;
    w.PW = NumPair{Num(pw_at), Num(pw_pa)};
    return w;
}

inline Weapon ranged(const std::string& name, const std::string& type, const std::string& skill) {
    Weapon w;
    w.name = name;
    w.type = type;
    w.skill = skill;
    w.flag = Reach::ranged;
    w.Reichweiten = std::vector<Num>{Num(5.0), Num(15.0), Num(25.0), Num(40.0), Num(60.0)};
    return w;
}

inline Weapon natural_weapon(const std::string& name, std::int64_t at) {
    Weapon w;
    w.name = name;
    w.type = "nat. Waffe";
    w.WM = NumPair{Num(0.0), Num(0.0)};
    w.hands = "e";
    w.PW = NumPair{Num(-20.0), Num(-20.0)};
    w.AT = Num::integer(at);
    return w;
}

// A non-player character with empty hands and sheaths, no armor weight, no skills.
inline combatant npc(const std::string& name) {
    combatant c;
    c.init_record();
    c.name = name;
    c.status.bladewall = false;
    c.status.bladestorm = false;
    c.archetype = name;
    c.desc = "Ein " + name + ".";
    for (const char* s : {"rightholster", "leftholster", "right", "left", "side"})
        c.wep[std::string(s)] = no_weapon();
    Armor a;
    a.name = std::string("Kleidung");
    c.armor = a;
    c.charmods = NumMap{};
    c.sfs = std::vector<std::string>{};
    c.skills = NumMap{};
    c.lep = c.lepmax = Num(30.0);
    c.au = c.aumax = Num(30.0);
    c.gs = Num(7);
    c.atbasis = Num(7.0);
    c.pabasis = Num(7.0);
    c.fkbasis = Num(7.0);
    c.wthresh = std::vector<Num>{Num(6.0), Num(12.0), Num(18.0)};
    c.atbias = Num(0.0);
    return c;
}

inline combatant beast(const std::string& name, std::vector<Weapon> naturals) {
    combatant c;
    c.init_record();
    c.beast = true;
    c.name = name;
    c.status.bladewall = false;
    c.status.bladestorm = false;
    for (std::int64_t k = 1; k <= 6; ++k)
        c.combatstatus.attacks[k] = true;
    c.archetype = "_" + name;
    c.desc = "Ein " + name + ".";
    std::int64_t n = 1;
    for (auto& w : naturals)
        c.wep[n++] = std::move(w);
    Armor a;
    a.name = std::string("Fell");
    c.armor = a;
    c.sfs = std::vector<std::string>{};
    c.lep = c.lepmax = Num(20.0);
    c.au = c.aumax = Num(40.0);
    c.gs = Num(10.0);
    c.pabasis = Num(5.0);
    c.wthresh = std::vector<Num>{Num(5.0), Num(10.0), Num(15.0)};
    c.numactions = Num(1);
    return c;
}

inline combatant pc(const std::string& name, double ini) {
    combatant c;
    c.init_record();
    c.NSC = false;
    c.name = name;
    c.status.initiative = Num(ini);
    c.status.actionini = Num(ini);
    c.inibasis = Scalar(std::to_string(ini));
    return c;
}

// A weapon-type row: encumbrance modifier, no maneuvers.
inline void weapon_type(RuleData& data, const std::string& type, const std::string& be) {
    data.weaponskilltable[type] = Row{Field(be), Field(std::string())};
}

} // namespace tharnok::testing
