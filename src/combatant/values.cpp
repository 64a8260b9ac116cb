// Combat values: attack, parade, evasion and ranged value, computed from the record
// at the moment of a roll. Every term keeps its kind (whole number or real) and the
// terms are added in the rules' order, because the results are printed.
#include "auxiliary/errors.hpp"
#include "combatant/combatant.hpp"

#include <cmath>

namespace tharnok {

namespace {

// A real is rounded up and turned into a whole number; a value that is already whole passes
// through untouched. The change of kind matters because the kind shows in the printed result.
Num ceil_int(Num x) { return x.is_int() ? x : Num::integer(Num(std::ceil(x.value())).trunc()); }
Num floor_int(Num x) { return x.is_int() ? x : Num::integer(Num(std::floor(x.value())).trunc()); }
Num trunc_int(Num x) { return Num::integer(x.trunc()); }

Num opt(const std::optional<Num>& v) { return v ? *v : Num(0); }

// A record without the pair counts as 0. The callers read index 0 for attack and index 1 for
// parade.
Num pair_at(const std::optional<NumPair>& p, std::size_t i) { return p ? (*p)[i] : Num(0); }

// A missing key is an internal error and not the same as an empty hand, which is a record that
// exists and answers empty_hand().
const Weapon& slot(const combatant& c, const WepKey& key) {
    const Weapon* w = c.weapon_at(key);
    if (!w) throw InternalError(fmt("%s hat keine Waffe unter \"%s\".", {c.name, key.str()}));
    return *w;
}
const Weapon& right(const combatant& c) { return slot(c, Slot::right); }
const Weapon& left(const combatant& c) { return slot(c, Slot::left); }

// A weapon with no hands text counts as two-handed, as does one whose text lacks an 'e'.
bool two_handed(const Weapon& w) { return !w.hands || w.hands->find('e') == std::string::npos; }

// The skill value of `skill_name` for weapon `w`; the data files must keep them consistent.
Num skill_named(const combatant& c, const Weapon& w, const std::string& skill_name) {
    if (c.skills) {
        auto it = c.skills->find(skill_name);
        if (it != c.skills->end()) return it->second;
    }
    // A skill the fighter lacks stops the computation; it does not count as 0.
    throw DataError(fmt("Die Waffe \"%s\" von %s braucht die Fertigkeit \"%s\", die %s nicht hat.",
                        {w.name, c.name, skill_name, c.name}));
}

Num weapon_skill(const combatant& c, const Weapon& w) {
    if (!w.skill) throw DataError(fmt("Die Waffe \"%s\" von %s nennt keine Fertigkeit.", {w.name, c.name}));
    return skill_named(c, w, *w.skill);
}

bool has_mainweapon(const combatant& c) { return c.skills && c.skills->count("Hauptwaffe") > 0; }

// The encumbrance modifier of the weapon's type (column 1 of the weapon-type table).
Num type_be(const combatant& c, const Weapon& w) {
    const auto& table = c.data().weaponskilltable;
    auto it = table.find(w.type);
    if (it == table.end())
        throw DataError(fmt("Der Waffentyp \"%s\" der Waffe \"%s\" von %s fehlt in der Waffentyp-Tabelle.",
                            {w.type, w.name, c.name}));
    const Row& row = it->second;
    // The cell must hold text that parses as a decimal. An empty row, a cell of another type and
    // unreadable text all end in the same DataError.
    const std::string* text = row.empty() ? nullptr : std::get_if<std::string>(&row[0]);
    auto v = text ? parse_decimal(*text) : std::nullopt;
    if (!v)
        throw DataError(fmt("Der Waffentyp \"%s\" der Waffe \"%s\" von %s hat keine gültige Behinderung.",
                            {w.type, w.name, c.name}));
    return Num(*v);
}

Num armor_be(const combatant& c) { return c.armor ? c.armor->BE : Num(0.0); }

Num encumbrance(const combatant& c, const Weapon& w) { return armor_be(c) + type_be(c, w); }

// Keeps encumbrance from becoming a bonus when a negative type modifier outweighs the armor: an
// encumbrance of -2 would give an attack term of 1, which is cut to 0.
Num not_above_zero(Num term) { return term > Num(0) ? Num(0) : term; }

// Attack takes the half rounded down and parade the half rounded up, so together they carry the
// whole: an encumbrance of 5 gives -2 here and -3 in pa_be.
Num at_be(const combatant& c, const Weapon& w) {
    return not_above_zero(Num(0) - floor_int(round_to_int(encumbrance(c, w)) / Num(2)));
}
Num pa_be(const combatant& c, const Weapon& w) {
    return not_above_zero(Num(0) - ceil_int(round_to_int(encumbrance(c, w)) / Num(2)));
}
// Ranged attacks bear the full encumbrance, neither halved nor rounded.
Num fk_be(const combatant& c, const Weapon& w) { return not_above_zero(Num(0) - encumbrance(c, w)); }

// Callers subtract the returned value. A posture absent from the table is an internal error, not a
// penalty of 0.
Num posture_penalty(const combatant& c, const Table<int>& table) {
    const int* v = table_find(table, key_name(c.combatstatus.posture));
    if (!v) throw InternalError("unknown posture: " + key_str(c.combatstatus.posture));
    return Num(*v);
}

// A beast's natural weapon by its number.
const Weapon& natural(const combatant& c, Hand hand) {
    // The default hand carries no number and would throw here, so get_atvalue resolves the hand
    // before it gets this far.
    auto n = hand.natural();
    if (!n) throw InternalError(fmt("%s ist ein Tier und kämpft nicht mit \"%s\".", {c.name, hand.str()}));
    return slot(c, WepKey(*n));
}

// A value of 16 becomes 10. Since the 2 is added after halving, a value of 2 even rises to 3.
Num bladehalf(Num value) { return round_to_int(value / Num(2)) + Num(2); }

} // namespace

const Weapon* combatant::weapon_at(const WepKey& key) const {
    auto it = wep.find(key);
    return it == wep.end() ? nullptr : &it->second;
}

Num combatant::get_lightmods() const {
    Num penalty = Num(surroundings().light_modifier());
    // "Nachtsicht" takes precedence: a penalty of 8 is halved to 4 and then capped at 2, while
    // "Dämmerungssicht" alone would leave 4.
    if (check_sf("Nachtsicht")) {
        penalty = round_to_int(penalty / Num(2));
        if (penalty > Num(2)) penalty = Num(2);
    } else if (check_sf("Dämmerungssicht")) {
        penalty = round_to_int(penalty / Num(2));
    }
    Num mitigation = Num(0);
    // Within one source "lichtmod" hides "lightmod", so only one of the two counts. The amounts
    // found in mods and in charmods are added together.
    if (const Num* m = mods.find_open("lichtmod"))
        mitigation = *m;
    else if (const Num* l = mods.find_open("lightmod"))
        mitigation = *l;
    if (charmods) {
        if (charmods->count("lichtmod"))
            mitigation = mitigation + charmods->at("lichtmod");
        else if (charmods->count("lightmod"))
            mitigation = mitigation + charmods->at("lightmod");
    }
    Num result = penalty - mitigation;
    // Mitigation can cancel the penalty but not turn it into a bonus: a penalty of 2 with a
    // mitigation of 3 gives 0, not -1.
    return result > Num(0) ? result : Num(0);
}

Num combatant::get_pwatmod() const { return pair_at(left(*this).PW, 0); }

// A second PW entry of 2 gives 1, or 4 with "Parierwaffen II".
Num combatant::get_pwpamod() const {
    Num v = pair_at(left(*this).PW, 1) - Num(1);
    if (check_sf("Parierwaffen II")) v = v + Num(3);
    return v;
}

Num combatant::get_skatmod() const { return pair_at(left(*this).WM, 0); }

Num combatant::get_skpamod() const {
    Num v = pair_at(left(*this).WM, 1);
    // These bonuses add up: all three abilities together give 5.
    if (check_sf("Linkhand")) v = v + Num(1);
    if (check_sf("Schildkampf I")) v = v + Num(2);
    if (check_sf("Schildkampf II")) v = v + Num(2);
    // The default hand is not moved to the shield, so this is the right hand's value.
    Num right_pa = get_pavalue(Hand(), true);
    // A right-hand value of 15 adds 1 and one of 18 adds 2. It was asked for with unmod set, so
    // posture, light and the other general modifiers do not enter the bonus; the outer get_pavalue
    // call applies them.
    if (right_pa > Num(14)) v = v + trunc_int((right_pa - Num(12)) / Num(3));
    return v;
}

Num combatant::get_atvalue(Hand hand) const {
    // The branches below compare against an arm or read a natural weapon's number, so the default
    // hand must be resolved first.
    hand = resolve_hand(hand);
    Num value;
    if (kind == Kind::beast) {
        const Weapon& w = natural(*this, hand);
        // A lost or destroyed natural weapon is a no-weapon record without AT.
        if (w.empty_hand()) return Num(0);
        value = opt(w.AT);
    } else {
        value = opt(atbasis);
    }
    if (kind != Kind::beast && hand == Arm::ra) {
        const Weapon& w = right(*this);
        if (w.empty_hand()) return Num(0);
        Num skill = has_mainweapon(*this) ? skills->at("Hauptwaffe") : weapon_skill(*this, w);
        // Attack adds the bias and rounds up, parade subtracts it and rounds down, so the two
        // shares make up the whole skill: skill 11 with bias 2 gives 7 here and 4 in get_pavalue.
        skill = ceil_int((skill + opt(atbias)) / Num(2));
        Num be = at_be(*this, w);
        // A two-handed weapon also takes the left arm's modifier, and the chain then skips
        // whatever the left slot would contribute.
        if (two_handed(w))
            value = value + mods[Mod::ATlmod];
        else if (check_pw())
            value = value + get_pwatmod();
        else if (check_sk())
            value = value + get_skatmod();
        value = value + pair_at(w.WM, 0) + skill + be;
        // The position decides what is halved: the terms so far are, while ATrmod and the general
        // modifiers below count in full.
        if (status.bladestorm.value_or(false)) value = bladehalf(value);
        value = value + mods[Mod::ATrmod];
    } else if (kind != Kind::beast && hand == Arm::la) {
        const Weapon& w = left(*this);
        if (w.empty_hand()) return Num(0);
        Num be = at_be(*this, w);
        Num skill = ceil_int(weapon_skill(*this, w) / Num(2));
        value = value + pair_at(w.WM, 0) + skill + be;
        // Unlike ATrmod on the right, this modifier is added before the blade storm halving and is
        // halved with the rest.
        value = value + mods[Mod::ATlmod];
        if (status.bladestorm.value_or(false)) value = bladehalf(value);
    } else if (kind != Kind::beast) {
        throw InternalError(fmt("%s hat keine Hand \"%s\".", {name, hand.str()}));
    }
    value = value + mods[Mod::ATmod] + mods[Mod::lepmod] + mods[Mod::aumod] + mods[Mod::nextmod];
    value = value - posture_penalty(*this, postureatmods()) - get_lightmods();
    return value;
}

Num combatant::get_pavalue(Hand hand, bool unmod) const {
    // This must run before the default hand becomes the right arm. get_skpamod passes the default
    // hand to get the right hand's value; if that were redirected to the shield too, the two
    // methods would call each other without end.
    if (hand == Arm::ra && check_sk()) hand = Arm::la; // a shield carrier parries with the shield
    if (hand.is_default() && kind != Kind::beast) hand = Arm::ra;
    Num value = opt(pabasis);
    // A beast parries with its base value, whatever natural weapon it uses.
    if (kind != Kind::beast && hand == Arm::ra) {
        const Weapon& w = right(*this);
        if (w.empty_hand()) return Num(0);
        Num skill;
        Num weapon_term = Num(0);
        if (has_mainweapon(*this)) {
            skill = skills->at("Hauptwaffe");
            weapon_term = pair_at(w.WM, 1);
        } else {
            skill = weapon_skill(*this, w);
        }
        skill = floor_int((skill - opt(atbias)) / Num(2));
        Num be = pa_be(*this, w);
        if (two_handed(w))
            value = value + mods[Mod::PAlmod];
        else if (check_pw())
            value = value + get_pwpamod();
        value = value + weapon_term + skill + be;
        if (status.bladewall.value_or(false)) value = bladehalf(value);
        value = value + mods[Mod::PArmod];
    } else if (kind != Kind::beast && hand == Arm::la) {
        const Weapon& w = left(*this);
        if (w.empty_hand()) return Num(0);
        Num skill, be, weapon_term;
        // With a shield, get_skpamod stands in for the skill share. It already contains the
        // shield's WM parade entry, so weapon_term stays 0 to avoid counting it twice, and no
        // encumbrance is charged.
        if (!check_sk()) {
            be = pa_be(*this, w);
            skill = floor_int(weapon_skill(*this, w) / Num(2));
            weapon_term = pair_at(w.WM, 1);
        } else {
            skill = get_skpamod();
            be = Num(0);
            weapon_term = Num(0);
        }
        value = value + weapon_term + skill + be;
        if (status.bladewall.value_or(false)) value = bladehalf(value);
        value = value + mods[Mod::PAlmod];
    } else if (kind != Kind::beast) {
        throw InternalError(fmt("%s hat keine Hand \"%s\".", {name, hand.str()}));
    }
    // unmod leaves out only these general terms; the hand's own modifier and the blade wall
    // halving are already in the value.
    if (!unmod) {
        value = value + mods[Mod::PAmod] + mods[Mod::lepmod] + mods[Mod::aumod] +
                mods[Mod::nextmod] + mods[Mod::PAinimod];
        value = value - posture_penalty(*this, posturepamods()) - get_lightmods();
    }
    return value;
}

Num combatant::get_evadevalue() const {
    Num value = opt(pabasis) + mods[Mod::PAmod] + mods[Mod::lepmod] + mods[Mod::aumod] +
                mods[Mod::nextmod] + mods[Mod::PAinimod];
    // Evasion bears the armor's full encumbrance, with no weapon-type share and no halving.
    value = value - armor_be(*this) - posture_penalty(*this, posturepamods()) - get_lightmods();
    // Only the highest step counts, so a fighter with all three gets 9, not 18.
    if (check_sf("Ausweichen III"))
        value = value + Num(9);
    else if (check_sf("Ausweichen II"))
        value = value + Num(6);
    else if (check_sf("Ausweichen I"))
        value = value + Num(3);
    if (skills) {
        auto it = skills->find("Akrobatik");
        // A skill of 12 adds 1 and one of 15 adds 2; 11 or less adds nothing.
        if (it != skills->end() && it->second > Num(11))
            value = value + trunc_int((it->second - Num(9)) / Num(3));
    }
    return value;
}

Num combatant::get_rangevalue(Arm arm) const {
    Num value = opt(fkbasis) + mods[Mod::ATmod] + mods[Mod::lepmod] + mods[Mod::aumod] +
                mods[Mod::nextmod] - get_lightmods();
    const bool r = arm == Arm::ra;
    const Weapon& w = slot(*this, hand_slot_of(arm));
    // An empty hand gives a plain 0, whatever modifiers were summed above.
    if (w.empty_hand()) return Num(0);
    // One lookup per statement: a weapon lacking both skill and type names the skill.
    Num skill = weapon_skill(*this, w);
    Num be = fk_be(*this, w);
    // The skill enters whole, not halved as in melee, and the arm's attack modifier serves for
    // shots as well.
    value = value + mods[r ? Mod::ATrmod : Mod::ATlmod] + skill + be;
    if (check_sf("Entfernungssinn")) value = value + Num(2);
    return value;
}

} // namespace tharnok
