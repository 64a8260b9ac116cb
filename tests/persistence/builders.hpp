/*
 * Gives tests fighters with fixed values and a few helpers for files in a temporary folder.
 * add_nsc() and add_beast() each fill a local combatant, starting with fill_common() and drawing
 * on the weapon builders, then move it into place(). Only there does the fighter get its list and
 * have its actions and initiative refreshed, so fields belong in before that call. Both hand back
 * a reference to the stored fighter, which a test can go on changing.
 */
#pragma once
// Fighters filled by hand the way generation leaves them, and file helpers.

#include "combatlist/combatlist.hpp"
#include "support/tempdir.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tharnok::testing::savefile {

// Leaves skill and AT unset; a caller that needs them adds them to the returned weapon.
inline Weapon melee(const std::string& name, const std::string& type) {
    Weapon w;
    w.name = name;
    w.type = type;
    w.TP = {Num(1), Num(4)};
    w.WM = NumPair{Num(0.0), Num(-1.0)};
    w.TPKK = NumPair{Num(11.0), Num(4.0)};
    w.INI = Num(0.0);
    w.DK = std::string("N");
    w.BF = Num(1.0);
    w.hands = "e";
    w.PW = NumPair{Num(-20.0), Num(-20.0)};
    w.star = Num(0);
    w.flag = Reach::close;
    return w;
}

// An empty hand or sheath is a full weapon record named "-", not a missing entry. Starting from
// melee() keeps its other fields filled, and only TP and DK differ.
inline Weapon no_weapon() {
    Weapon w = melee("-", "-");
    w.TP = {Num(0), Num(0)};
    w.DK = std::string("H");
    return w;
}

inline Weapon bow() {
    Weapon w;
    w.name = "Kurzbogen";
    w.type = "Bogen";
    w.TP = {Num(1), Num(4.0)};
    w.INI = Num(0.0);
    w.star = Num(0.0);
    w.flag = Reach::ranged;
    // Reichweiten and TPplus hold five entries each.
    w.Reichweiten = std::vector<Num>{Num(5.0), Num(15.0), Num(25.0), Num(40.0), Num(60.0)};
    w.TPplus = std::vector<Num>{Num(1.0), Num(1.0), Num(0.0), Num(0.0), Num(-1.0)};
    w.Laden = Num(2.0);
    w.minKK = Num(12.0);
    w.skill = "Bogen";
    return w;
}

inline void fill_common(combatant& c) {
    c.init_record();
    c.status.bladewall = false;
    c.status.bladestorm = false;
}

// Stores a hand-built fighter under `slot` and gives its first budget, as creation does.
inline combatant& place(combatlist& list, std::int64_t slot, combatant c) {
    // A fighter already in the slot is replaced. From here on only `stored` may be used, since `c`
    // has been moved from.
    auto& stored = list.combatants.insert_or_assign(slot, std::move(c));
    stored.set_list(&list);
    stored.refresh_actions();
    stored.refresh_ini();
    list.set = true;
    return stored;
}

inline combatant& add_nsc(combatlist& list, std::int64_t slot, const std::string& name) {
    combatant c;
    fill_common(c);
    c.NSC = true;
    c.name = name;
    c.archetype = "soeldner";
    c.desc = "Ein Söldner mit Schwert und Bogen";
    // The list's element type comes from the first entry, the only one that spells out std::pair;
    // the bare braces after it could not be deduced alone.
    for (const auto& [k, v] : {std::pair{Attr::MU, 13.0},
                               {Attr::CH, 10.0},
                               {Attr::IN, 12.0},
                               {Attr::KL, 11.0},
                               {Attr::KK, 14.0},
                               {Attr::KO, 13.0},
                               {Attr::GE, 12.0},
                               {Attr::FF, 11.0}})
        c.attributes[k] = Num(v);
    c.wep[WepKey(std::string("right"))] = melee("Schwert", "Schwert");
    c.wep[WepKey(std::string("right"))].skill = "Schwerter";
    c.wep[WepKey(std::string("left"))] = no_weapon();
    c.wep[WepKey(std::string("rightholster"))] = no_weapon();
    c.wep[WepKey(std::string("leftholster"))] = melee("Dolch", "Dolch");
    // A sheathed weapon needs its skill as well: loading refuses one that can be drawn into a hand
    // but names none.
    c.wep[WepKey(std::string("leftholster"))].skill = "Dolche";
    c.wep[WepKey(std::string("side"))] = bow();
    Armor a;
    a.name = std::vector<std::string>{"Lederharnisch", "Lederhelm"};
    a.zones[Zone::ko] = Num(1.0);
    a.zones[Zone::br] = Num(3.0);
    // Set by hand, not worked out from the zones above.
    a.RS = Num(2.5);
    a.BE = Num(2.0);
    c.armor = a;
    c.charmods = NumMap{{"Mut", Num(1.0)}};
    c.sfs = std::vector<std::string>{"Linkhand", "Kampfgespür"};
    c.skills = NumMap{{"Schwerter", Num(12.0)}, {"Bogen", Num(9.0)}, {"Sinnenschärfe", Num(6.0)}};
    c.lep = Num(30.0);
    c.lepmax = Num(30.0);
    c.au = Num(32.5);
    c.aumax = Num(32.5);
    c.gs = Num(7);
    c.atbasis = Num(8.0);
    c.pabasis = Num(7.0);
    c.fkbasis = Num(7.0);
    c.wthresh = std::vector<Num>{Num(7.0), Num(13.0), Num(20.0)};
    c.atbias = Num(-1.0);
    c.inibasis = Num(11.0);
    c.status.initiative = Num(14.0);
    return place(list, slot, std::move(c));
}

inline combatant& add_beast(combatlist& list, std::int64_t slot, const std::string& name, int weapons) {
    combatant c;
    fill_common(c);
    c.NSC = true;
    c.beast = true;
    c.name = name;
    c.archetype = "_wolf";
    c.desc = "Ein hungriger Wolf";
    c.attributes[Attr::KO] = Num(11.0);
    // All six entries are set, however many weapons the beast gets.
    for (std::int64_t i = 1; i <= 6; ++i)
        c.combatstatus.attacks[i] = true;
    // Weapons are numbered from 1, and a count of 0 adds none.
    for (int i = 1; i <= weapons; ++i) {
        Weapon w = melee("Biss " + std::to_string(i), "nat. Waffe");
        // Drops the value melee() filled in, so a bite carries no TPKK.
        w.TPKK.reset();
        w.WM = NumPair{Num(0), Num(0)};
        w.BF = Num(-20);
        w.PW = NumPair{Num(-20), Num(-20)};
        w.INI = Num(0);
        // Differs per weapon, so tests can tell them apart: "Biss 1" gets 11, "Biss 2" gets 12.
        w.AT = Num(10 + i);
        // Natural weapons have integer keys, unlike the named places add_nsc() uses.
        c.wep[WepKey(std::int64_t{i})] = w;
    }
    Armor a;
    a.name = std::string("Fell");
    a.RS = Num(1.0);
    c.armor = a;
    c.sfs = std::vector<std::string>{};
    c.lep = Num(22.0);
    c.lepmax = Num(22.0);
    c.au = Num(40.0);
    c.aumax = Num(40.0);
    c.gs = Num(12.5);
    c.pabasis = Num(5.0);
    c.wthresh = std::vector<Num>{Num(6.0), Num(11.0), Num(17.0)};
    c.numactions = Num(2);
    c.inibasis = Num(12.0);
    c.status.initiative = Num(13.0);
    return place(list, slot, std::move(c));
}

// Only joins the path; nothing is created on disk.
inline std::string in_dir(const testing::TempDir& dir, const std::string& name) {
    return (dir.path() / name).string();
}

inline std::string read_bytes(const std::string& path) { return read_file(path); }

inline void write_bytes(const std::string& path, const std::string& text) {
    // Binary mode keeps line ends as given on every platform. An existing file is emptied first,
    // and an empty text still leaves a file of zero bytes.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace tharnok::testing::savefile
