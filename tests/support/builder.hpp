#pragma once
// The one way tests build a fighter by hand: field by field as generation would leave
// it, so rule tests need no archetype files. A test starts from a kind of fighter
// (`Build::npc`, `Build::beast`, `Build::pc`) or from one of the fighters the tests
// share (`Build::ork`, `Build::wolf`, `Build::biter`, `Build::mercenary`), says what it needs beyond
// that, and stores it where it fights:
//
//     combatant& c = Build::npc("Wache").ini(12.0).sfs({"Linkhand"}).right(sword).into(env.list);
//
// `into` stands the fighter in a combat list or a fake surroundings with its actions
// and initiative as a newly added fighter has them.

#include "auxiliary/ruledata.hpp"
#include "combatant/combatant.hpp"
#include "combatlist/combatlist.hpp"
#include "support/surroundings.hpp"

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tharnok::testing {

// ---- weapons: every one complete enough for the save file ----

// The empty hand or sheath "-".
inline Weapon no_weapon() {
    Weapon w;
    w.name = "-";
    w.type = "-";
    w.WM = NumPair{Num(0.0), Num(0.0)};
    w.DK = TextOrList(std::string("H"));
    w.BF = Num(0.0);
    w.hands = "e";
    w.PW = NumPair{Num(-20.0), Num(-20.0)};
    return w;
}

// A close-combat weapon of 1w6+4 for distance class N; `skill` empty: none named.
inline Weapon melee(const std::string& name, const std::string& type, const std::string& skill,
                    double at = 0.0, double pa = 0.0, const std::string& hands = "e", double pw_at = -20.0,
                    double pw_pa = -20.0) {
    Weapon w = no_weapon();
    w.name = name;
    w.type = type;
    if (!skill.empty()) w.skill = skill;
    w.TP = {Num(1), Num(4)};
    w.WM = NumPair{Num(at), Num(pa)};
    w.DK = TextOrList(std::string("N"));
    w.BF = Num(1.0);
    w.hands = hands;
    w.PW = NumPair{Num(pw_at), Num(pw_pa)};
    return w;
}

// A ranged weapon of 1w6+4: bounds 5, 15, 25, 40, 60 m, TP+ 1/1/0/0/-1, loading time
// 2, minimum strength 12.
inline Weapon ranged(const std::string& name, const std::string& type, const std::string& skill) {
    Weapon w;
    w.name = name;
    w.type = type;
    w.skill = skill;
    w.flag = Reach::ranged;
    w.TP = {Num(1), Num(4.0)};
    w.Reichweiten = std::vector<Num>{Num(5.0), Num(15.0), Num(25.0), Num(40.0), Num(60.0)};
    w.TPplus = std::vector<Num>{Num(1.0), Num(1.0), Num(0.0), Num(0.0), Num(-1.0)};
    w.Laden = Num(2.0);
    w.minKK = Num(12.0);
    return w;
}

// A beast's natural weapon of 1w6+3 with its own attack value.
inline Weapon natural_weapon(const std::string& name, std::int64_t at) {
    Weapon w = melee(name, "nat. Waffe", "");
    w.TP = {Num(1), Num(3)};
    w.BF = Num(-20);
    w.AT = Num::integer(at);
    return w;
}

// A weapon-type row: encumbrance modifier, no maneuvers.
inline void weapon_type(RuleData& data, const std::string& type, const std::string& be) {
    data.weaponskilltable[type] = Row{Field(be), Field(std::string())};
}

// ---- fighters ----

class Build {
public:
    // A non-player character: attributes 12.0, empty hands and sheaths, clothes of no
    // protection, no skills and no SF, 30 life and endurance points, AT, PA and FK base
    // 7.0, wound thresholds 7/13/20, initiative 10.0.
    static Build npc(const std::string& name) {
        Build b;
        combatant& c = b.c_;
        c.init_record();
        c.name = name;
        for (Attr a : all_keys<Attr>())
            c.attributes[a] = Num(12.0);
        for (Slot slot : all_keys<Slot>())
            c.wep[slot] = no_weapon();
        Armor clothes;
        clothes.name = std::string("Kleidung");
        c.armor = clothes;
        c.sfs = std::vector<std::string>{};
        c.skills = NumMap{};
        c.charmods = NumMap{};
        c.lep = c.lepmax = Num(30.0);
        c.au = c.aumax = Num(30.0);
        c.gs = Num(7);
        c.atbasis = c.pabasis = c.fkbasis = Num(7.0);
        c.atbias = Num(0.0);
        b.thresholds(7, 13, 20);
        c.archetype = name;
        c.desc = "Ein " + name + ".";
        c.status.bladewall = false;
        c.status.bladestorm = false;
        return std::move(b.ini(10.0));
    }

    // A beast with its natural weapons numbered from 1, every attack kind usable: KO
    // 11.0, a fur of no protection, 20 life and 40 endurance points, PA base 5.0,
    // wound thresholds 5/10/15, one action, initiative 10.0.
    static Build beast(const std::string& name, std::vector<Weapon> naturals) {
        Build b;
        combatant& c = b.c_;
        c.init_record();
        c.kind = Kind::beast;
        c.name = name;
        c.attributes[Attr::KO] = Num(11.0);
        for (std::int64_t k = 1; k <= 6; ++k)
            c.combatstatus.attacks[k] = true;
        std::int64_t n = 1;
        for (auto& w : naturals)
            c.wep[WepKey(n++)] = std::move(w);
        Armor fur;
        fur.name = std::string("Fell");
        c.armor = fur;
        c.sfs = std::vector<std::string>{};
        c.lep = c.lepmax = Num(20.0);
        c.au = c.aumax = Num(40.0);
        c.gs = Num(10.0);
        c.pabasis = Num(5.0);
        b.thresholds(5, 10, 15);
        c.numactions = Num(1);
        c.archetype = "_" + name;
        c.desc = "Ein " + name + ".";
        c.status.bladewall = false;
        c.status.bladestorm = false;
        return std::move(b.ini(10.0));
    }

    // A player character as "add NAME INI" makes one: only its name and initiative.
    static Build pc(const std::string& name, double ini) {
        Build b;
        combatant& c = b.c_;
        c.init_record();
        c.kind = Kind::pc;
        c.name = name;
        std::ostringstream typed;
        typed << ini;
        c.status.initiative = Num(ini);
        c.inibasis = Scalar(typed.str());
        return b;
    }

    // ---- the fighters the tests share ----

    // "Ork": a 1w6+4 sword of no named skill in the right hand, thresholds 5/10/15.
    static Build ork(const std::string& name = "Ork") {
        return std::move(npc(name)
                             .right(melee("Schwert", "Schwerter", ""))
                             .thresholds(5, 10, 15)
                             .with([](combatant& c) {
                                 c.archetype = "ork";
                                 c.desc = "Ein Ork";
                             }));
    }

    // "Wolf": one bite of 1w6+3 with attack 10; 30 life points, PA base 7.0, GS 12.
    static Build wolf(const std::string& name = "Wolf") {
        return std::move(beast(name, {natural_weapon("Biss", 10)}).with([](combatant& c) {
            c.lep = c.lepmax = Num(30.0);
            c.au = c.aumax = Num(30.0);
            c.pabasis = Num(7.0);
            c.gs = Num(12.0);
            c.archetype = "_wolf";
            c.desc = "Ein Wolf";
        }));
    }

    // A beast with `bites` natural weapons "Biss 1", "Biss 2" … of attack 11, 12 …
    static Build biter(const std::string& name, int bites) {
        std::vector<Weapon> naturals;
        for (int i = 1; i <= bites; ++i)
            naturals.push_back(natural_weapon("Biss " + std::to_string(i), 10 + i));
        return beast(name, std::move(naturals));
    }

    // A mercenary with all of it: sword in hand, dagger in the left sheath, bow at the
    // side, leather armor, skills, SF and a characteristic modifier, initiative 14.0.
    static Build mercenary(const std::string& name) {
        Weapon sword = melee("Schwert", "Schwert", "Schwerter", 0.0, -1.0);
        sword.TPKK = NumPair{Num(11.0), Num(4.0)};
        Weapon dagger = melee("Dolch", "Dolch", "Dolche", 0.0, -1.0);
        dagger.TPKK = NumPair{Num(11.0), Num(4.0)};
        Armor leather;
        leather.name = std::vector<std::string>{"Lederharnisch", "Lederhelm"};
        leather.zones[Zone::ko] = Num(1.0);
        leather.zones[Zone::br] = Num(3.0);
        leather.RS = Num(2.5);
        leather.BE = Num(2.0);
        Build b = npc(name);
        b.right(std::move(sword))
            .weapon(Slot::leftholster, std::move(dagger))
            .weapon(Slot::side, ranged("Kurzbogen", "Bogen", "Bogen"))
            .armor(std::move(leather))
            .sfs({"Linkhand", "Kampfgespür"})
            .skills({{"Schwerter", Num(12.0)}, {"Bogen", Num(9.0)}, {"Sinnenschärfe", Num(6.0)}})
            .thresholds(7, 13, 20)
            .with([](combatant& c) {
                for (const auto& [a, v] : {std::pair{Attr::MU, 13.0}, {Attr::CH, 10.0}, {Attr::IN, 12.0},
                                           {Attr::KL, 11.0}, {Attr::KK, 14.0}, {Attr::KO, 13.0},
                                           {Attr::GE, 12.0}, {Attr::FF, 11.0}})
                    c.attributes[a] = Num(v);
                c.archetype = "soeldner";
                c.desc = "Ein Söldner mit Schwert und Bogen";
                c.charmods = NumMap{{"Mut", Num(1.0)}};
                c.au = c.aumax = Num(32.5);
                c.atbasis = Num(8.0);
                c.atbias = Num(-1.0);
                c.inibasis = Num(11.0);
                c.status.initiative = Num(14.0);
            });
        return b;
    }

    // ---- what a test needs beyond its starting point ----

    // Initiative and its base.
    Build& ini(double value) {
        c_.inibasis = Num(value);
        c_.status.initiative = Num(value);
        return *this;
    }
    Build& sfs(std::vector<std::string> names) {
        c_.sfs = std::move(names);
        return *this;
    }
    Build& skills(NumMap values) {
        c_.skills = std::move(values);
        return *this;
    }
    Build& weapon(Slot slot, Weapon w) {
        c_.wep[slot] = std::move(w);
        return *this;
    }
    Build& right(Weapon w) { return weapon(Slot::right, std::move(w)); }
    Build& left(Weapon w) { return weapon(Slot::left, std::move(w)); }
    Build& armor(Armor a) {
        c_.armor = std::move(a);
        return *this;
    }
    Build& thresholds(double first, double second, double third) {
        c_.wthresh = std::vector<Num>{Num(first), Num(second), Num(third)};
        return *this;
    }
    // Anything else, on the record itself.
    template <class F> Build& with(F&& change) {
        change(c_);
        return *this;
    }

    // ---- the fighter ----

    // Stores the fighter under `slot` of `list`, as adding one does.
    combatant& into(combatlist& list, std::int64_t slot) const {
        combatant& stored = list.combatants.insert_or_assign(slot, c_);
        stored.set_list(&list);
        new_in_round(stored);
        list.set = true;
        return stored;
    }
    // Under the next free slot.
    combatant& into(combatlist& list) const { return into(list, list.next_slot()); }
    combatant& into(FakeSurroundings& around) const {
        combatant& here = around.fighters.emplace_back(c_);
        here.set_list(&around);
        new_in_round(here);
        return here;
    }

private:
    Build() = default;
    // The actions and the initiative a newly added fighter starts with.
    static void new_in_round(combatant& c) {
        c.refresh_actions();
        c.refresh_ini();
    }
    combatant c_;
};

} // namespace tharnok::testing
