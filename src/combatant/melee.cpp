// The melee rolls of one fighter: attack, passing attack, parade, the two evasions
// and the fumble table. Every die is rolled in the order the rules give, because
// scripted dice and recorded sessions depend on it.
#include "auxiliary/errors.hpp"
#include "auxiliary/random.hpp"
#include "auxiliary/rules.hpp"
#include "combatant/combatant.hpp"

namespace tharnok {

namespace {

bool arm_usable(const combatant& c, Hand hand) {
    if (hand == Arm::ra) return c.combatstatus.ra;
    if (hand == Arm::la) return c.combatstatus.la;
    // A beast's attack number: its attack kind must be usable.
    auto n = hand.natural();
    if (!n) return true;
    auto it = c.combatstatus.attacks.find(*n);
    return it == c.combatstatus.attacks.end() || it->second;
}

// Stunned ("t. kampfunfähig") and worse can neither attack nor defend.
bool incapable(const combatant& c) { return severity(c.combatstatus.overall) >= severity(Overall::stunned); }

// Whether the fighter can strike or parry with `hand`; `refusal` printed when not.
bool fit_for(const combatant& c, Hand hand, std::string_view refusal) {
    if (arm_usable(c, hand) && !incapable(c)) return true;
    c.say(refusal, {c.name});
    return false;
}

// The distance penalty of a weapon in class `dk`; none when it cannot be used there.
// A weapon without distance classes (a ranged weapon in hand) has no melee use.
std::optional<Num> dk_penalty(const std::string& dk, const Weapon& w) {
    if (!w.DK) return std::nullopt;
    auto m = get_dk_atmod(dk, *w.DK);
    if (!m) return std::nullopt;
    return Num(*m);
}

// The first maneuver the fighter does not hold, printed; false when one is missing.
bool masters_all(const combatant& c, const std::vector<std::string>& maneuvers) {
    // An empty list passes, so a plain attack or parade is not refused here.
    for (const auto& m : maneuvers) {
        if (!c.check_sf(m)) {
            c.say("%s beherrscht das Manöver %s nicht.", {c.name, m});
            return false;
        }
    }
    return true;
}

} // namespace

Hand combatant::resolve_hand(Hand hand) const {
    if (!hand.is_default()) return hand;
    return kind == Kind::beast ? Hand::natural(1) : Hand(Arm::ra);
}

WepKey combatant::hand_slot(Hand hand) const {
    hand = resolve_hand(hand);
    if (auto arm = hand.arm()) return hand_slot_of(*arm);
    return WepKey(*hand.natural());
}

const Weapon* combatant::hand_weapon(Hand hand) const {
    const Weapon* w = weapon_at(hand_slot(hand));
    if (!w) say("%s hat keine natürliche Waffe mit der Nummer %s.", {name, resolve_hand(hand).str()});
    return w;
}

namespace {

// Whether `w` can parry (and so take a passing attack); the refusal printed when not.
bool can_parry_with(const combatant& c, const Weapon& w) {
    // Stricter than the test in do_attack, which turns away only an empty hand: a weapon of type
    // "-" is refused here as well.
    if (!w.empty_hand() && w.type != "-") return true;
    c.say("%s hat keine parierfähige Waffe in der Hand. Nutze \"ziehen\" oder \"bereit\". Wenn %s Schaden "
          "erhalten soll, bitte über \"tp\" Schaden zuteilen.",
          {c.name, c.name});
    return false;
}

// Whether `w` allows every maneuver; `refusal` (weapon type, maneuver) printed for the
// first it does not.
bool weapon_allows(const combatant& c, const Weapon& w, const std::vector<std::string>& maneuvers,
                   std::string_view refusal) {
    for (const auto& m : maneuvers) {
        if (!c.data().move_check(w.type, m)) {
            c.say(refusal, {w.type, m});
            return false;
        }
    }
    return true;
}

// The distance penalty of an attack with `w`; none (the refusal printed) where it cannot
// be used.
std::optional<Num> attack_penalty(const combatant& c, const std::string& dk, const Weapon& w) {
    auto penalty = dk_penalty(dk, w);
    if (!penalty) c.say("%s kann in dieser Distanzklasse nicht attackieren!", {c.name});
    return penalty;
}

} // namespace

namespace {

// An attack about to be rolled: its hand, the weapon's slot and name (the record may
// go in a fumble), the maneuvers' penalty and the distance class's.
struct Swing {
    Hand hand;
    WepKey slot;
    std::string weapon_name;
    Num mod;
    Num dkmod;
};

// The roll that an attack and a passing attack share once the action is spent: the w20
// against the attack value (a passing attack's: 4 less, plus its weapon's INI), the
// message, a fumble confirmed against the plain value, the modifier carried over
// (`carry` after a miss, none after a passing attack), and a 1 confirmed as a perfect hit.
RollResult attack_roll(combatant& c, const Swing& s, std::optional<Num> passing_ini, Num carry) {
    const bool passing = passing_ini.has_value();
    const Num noted = c.mods[Mod::nextmod];
    const int roll = w20(c.rng());
    const Num value = c.get_atvalue(s.hand);
    const Num effective = passing ? value - s.mod - s.dkmod - Num(4) + *passing_ini : value - s.mod - s.dkmod;
    const Num quality = effective - Num(roll);
    Num next_carry = passing ? Num(0) : carry;
    if (quality >= Num(0) && roll != 20) {
        if (passing)
            c.say("%s attackiert erfolgreich mit dem %s!", {c.name, s.weapon_name});
        else
            c.say("%s attackiert erfolgreich (%i) mit dem %s!", {c.name, quality + c.status.initiative, s.weapon_name});
        next_carry = Num(0);
    } else {
        c.say("%s trifft nicht mit dem %s!", {c.name, s.weapon_name});
        if (roll == 20) {
            const int confirm = w20(c.rng());
            if (value - Num(confirm) - s.mod - s.dkmod < Num(0)) c.blooper(s.slot);
        }
    }
    c.debug_probe("AT", value - noted, noted, effective, Num(roll));
    c.mods[Mod::nextmod] = -next_carry;
    if (roll == 1 && quality >= Num(0)) {
        const int confirm = w20(c.rng());
        // Taken anew: the value now holds the carry-over of this attack.
        if (c.get_atvalue(s.hand) - Num(confirm) - s.mod - s.dkmod >= Num(0)) return RollResult::perfect();
    }
    return RollResult::of_roll(quality, roll);
}

} // namespace

combatant::Strike combatant::do_attack(const std::string& dk, const std::vector<std::string>& maneuvers,
                                       Num mod, Hand hand) {
    hand = resolve_hand(hand);
    const Num carry = mod;
    const std::optional<Act> action = check_action(ActMode::active);
    if (action == Act::exactions) {
        if (kind != Kind::beast) hand = Arm::la;
    } else if (action == Act::uactions) {
        mod += Num(4);
    } else {
        if (!action) return RollResult::nan();
        if (hand == Arm::ra && !combatstatus.ra) hand = Arm::la;
    }
    if (!fit_for(*this, hand, "%s kann aufgrund seines Zustandes nicht attackieren.")) return RollResult::nan();
    if (!masters_all(*this, maneuvers)) return RollResult::decide();
    const Weapon* w = hand_weapon(hand);
    if (!w) return RollResult::decide();
    if (w->empty_hand()) {
        say("%s hat keine Waffe in der Hand. Nutze \"ziehen\" oder \"bereit\".", {name});
        return RollResult::decide();
    }
    if (!weapon_allows(*this, *w, maneuvers, "Mit %s kann  %s nicht ausführen.")) return RollResult::decide();
    const auto penalty = attack_penalty(*this, dk, *w);
    if (!penalty) return RollResult::decide();
    const Swing swing{hand, hand_slot(hand), w->name, mod, *penalty};

    do_action(action);
    return {counted(attack_roll(*this, swing, std::nullopt, carry), Count::attacks, Count::attack_hits),
            swing.slot};
}

combatant::Strike combatant::do_passAttack(const std::string& dk, Num mod, Hand hand) {
    hand = resolve_hand(hand);
    if (hand == Arm::ra && !combatstatus.ra) hand = Arm::la;
    if (!fit_for(*this, hand, "%s kann aufgrund seines Zustandes nicht attackieren.")) return RollResult::nan();
    const Weapon* w = hand_weapon(hand);
    if (!w) return RollResult::decide();
    if (!can_parry_with(*this, *w)) return RollResult::decide();
    const auto penalty = attack_penalty(*this, dk, *w);
    if (!penalty) return RollResult::decide();
    const Swing swing{hand, hand_slot(hand), w->name, mod, *penalty};
    const Num weapon_ini = w->INI;

    // Always a free action, even when none is left.
    do_action(Act::freeactions);
    return {counted(attack_roll(*this, swing, weapon_ini, Num(0)), Count::attacks, Count::attack_hits),
            swing.slot};
}

RollResult combatant::do_parade(const std::string& dk, const std::vector<std::string>& maneuvers, Num mod,
                                Num ownmod, bool at, Hand hand, std::optional<Num> dk_mod_override) {
    const Num carry = ownmod;
    Num difficulty = mod + ownmod;
    hand = resolve_hand(hand);
    if (kind != Kind::beast && check_sk()) hand = Arm::la; // the shield parries
    const std::optional<Act> action = check_action(ActMode::passive);
    if (action == Act::exactions) {
        if (kind != Kind::beast) hand = Arm::la;
    } else if (action == Act::ureactions) {
        if (!check_sf("Defensiver Kampfstil")) difficulty += Num(4);
    } else if (!action) {
        return RollResult::nan();
    }
    if (hand == Arm::ra && !combatstatus.ra && (check_bk() || check_sk() || check_pw())) hand = Arm::la;
    if (!fit_for(*this, hand, "%s kann aufgrund seines Zustandes nicht parieren.")) return RollResult::nan();
    if (!masters_all(*this, maneuvers)) return RollResult::decide();
    const WepKey slot = hand_slot(hand);
    const Weapon* w = hand_weapon(hand);
    if (!w) return RollResult::decide();
    if (!can_parry_with(*this, *w)) return RollResult::decide();
    if (!weapon_allows(*this, *w, maneuvers, "Mit %s kann man %s nicht ausführen.")) return RollResult::decide();
    std::optional<Num> penalty = dk_mod_override;
    if (!penalty) penalty = check_sk() ? std::optional<Num>(Num(0)) : dk_penalty(dk, *w);
    if (!penalty) {
        say("%s kann in dieser Distanzklasse nicht parieren!", {name});
        return RollResult::decide();
    }
    const Num dkmod = *penalty;

    do_action(action);
    const Num noted = mods[Mod::nextmod];
    const int roll = w20(rng());
    const Num value = at ? get_atvalue(hand) : get_pavalue(hand);
    const Num effective = value - difficulty - dkmod;
    const Num quality = effective - Num(roll);
    Num next_carry = carry;
    if (quality >= Num(0) && roll != 20) {
        say("%s pariert erfolgreich!", {name});
        next_carry = -ownmod;
    } else {
        say("%s pariert nicht!", {name});
        if (roll == 20) {
            const int confirm = w20(rng());
            // Confirmed against the attack value, also for an ordinary parade.
            if (get_atvalue(hand) - Num(confirm) - difficulty - dkmod < Num(0)) blooper(slot);
        }
    }
    debug_probe("PA", value - noted, noted, effective, Num(roll));
    mods[Mod::nextmod] = -next_carry;
    if (roll == 1 && quality >= Num(0)) {
        const int confirm = w20(rng());
        if (get_pavalue(hand) - Num(confirm) - difficulty - dkmod >= Num(0)) actions[*action] += Num(1);
    }
    return counted(RollResult::of_roll(quality, roll), Count::parades, Count::parades_held);
}

// Both evasions; `aimed` is the aimed evasion.
static RollResult evade(combatant& c, const std::string& dk, std::vector<std::string> maneuvers, Num mod,
                        Num ownmod, std::optional<Num> dk_mod_override, bool aimed) {
    const Num carry = ownmod;
    Num difficulty = mod + ownmod;
    if (aimed) maneuvers.push_back("Ausweichen I");
    const std::optional<Act> action = c.check_action(aimed ? ActMode::passivenoex : ActMode::free);
    if (!action) return RollResult::nan();
    if (aimed && action == Act::ureactions && !c.check_sf("Defensiver Kampfstil")) difficulty += Num(4);
    if (incapable(c)) {
        c.say("%s kann aufgrund seines Zustandes nicht parieren.", {c.name});
        return RollResult::nan();
    }
    if (!masters_all(c, maneuvers)) return RollResult::decide();
    Num dkmod;
    if (dk_mod_override) {
        dkmod = *dk_mod_override;
    } else {
        auto m = get_dk_evademod(dk);
        if (!m) throw InternalError("evasion in an unknown distance class: " + dk);
        dkmod = Num(aimed ? 2 * *m : *m);
    }

    c.do_action(action);
    c.change_ini(Num(aimed ? -2 : -4));
    const Num noted = c.mods[Mod::nextmod];
    const int roll = w20(c.rng());
    const Num value = c.get_evadevalue();
    const Num effective = value - difficulty - dkmod;
    const Num quality = effective - Num(roll);
    Num next_carry = carry;
    if (quality >= Num(0)) {
        c.say("%s weicht erfolgreich aus!", {c.name});
        next_carry = Num(0);
    } else {
        c.say("%s weicht nicht aus!", {c.name});
    }
    c.debug_probe("AW", value - noted, noted, effective, Num(roll));
    c.mods[Mod::nextmod] = -next_carry;
    return c.counted(RollResult::of(quality), Count::evasions, Count::evasions_held);
}

RollResult combatant::do_free_evade(const std::string& dk, const std::vector<std::string>& maneuvers, Num mod,
                                    Num ownmod, std::optional<Num> dk_mod_override) {
    return evade(*this, dk, maneuvers, mod, ownmod, dk_mod_override, false);
}

RollResult combatant::do_master_evade(const std::string& dk, const std::vector<std::string>& maneuvers,
                                      Num mod, Num ownmod, std::optional<Num> dk_mod_override) {
    return evade(*this, dk, maneuvers, mod, ownmod, dk_mod_override, true);
}

void combatant::blooper(const WepKey& weapon) {
    std::string message = "Patzer! ";
    const int a = w6(rng());
    const int b = w6(rng());
    const int sum = a + b;
    const Weapon* w = weapon_at(weapon);
    if (!w) throw InternalError(name + " has no weapon under " + weapon.str());
    auto self_hit = [this, w](Num factor) {
        const Num damage = roll_weapon_tp(*w) * factor;
        get_tp(damage, "n");
    };
    if (sum == 2) {
        message += "Waffe zerstört!";
        change_ini(Num(-4));
        wep[weapon] = data().weplookup("-");
    } else if (sum <= 5) {
        message += "Sturtz!";
        change_ini(Num(-2));
        update_posture(Posture::lying);
    } else if (sum <= 8) {
        message += "Stolpern!";
        change_ini(Num(-2));
    } else if (sum <= 10) {
        message += "Waffe verloren!";
        change_ini(Num(-2));
        surroundings().put_on_ground(w->name);
        wep[weapon] = data().weplookup("-");
    } else if (sum == 11) {
        message += "Selbst verletzt!";
        change_ini(Num(-3));
        self_hit(Num(1));
    } else {
        message += "Selbst schwer verletzt!";
        change_ini(Num(-4));
        self_hit(Num(2));
    }
    out().line(message);
}

} // namespace tharnok
