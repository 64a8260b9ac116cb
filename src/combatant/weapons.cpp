// Weapons in hand (drawing, the deferred draw, disarming), knock-down, and the
// abilities blade storm, blade wall and rage, and the exchange of reactions and
// actions ("uat", "upa").
#include "auxiliary/errors.hpp"
#include "auxiliary/random.hpp"
#include "combatant/combatant.hpp"

namespace tharnok {

namespace {

const Weapon& slot_of(const combatant& c, Slot slot) {
    const Weapon* w = c.weapon_at(slot);
    if (!w) throw InternalError(c.name + " has no weapon slot " + key_str(slot));
    return *w;
}

// The slot for writing: the weapon table becomes the fighter's own.
Weapon& slot_ref(combatant& c, Slot slot) {
    // Called for its check alone: a missing slot throws before the writable access below.
    slot_of(c, slot);
    return c.wep[slot];
}

// Moves the weapon of `from` into `to`. What the hand held goes back where the new
// weapon came from, so that drawing into a full hand loses nothing.
const Weapon& equip(combatant& c, Slot to, Slot from) {
    // Both references are used together, so fetching the second slot must not move the record
    // behind the first.
    Weapon& hand = slot_ref(c, to);
    Weapon& source = slot_ref(c, from);
    Weapon held = std::move(hand);
    hand = std::move(source);
    // An empty hand leaves a fresh "-" record behind, so the source slot still exists and reads as
    // empty. The returned reference is the drawn weapon, from which callers take the INI.
    source = held.empty_hand() ? c.data().weplookup("-") : std::move(held);
    return hand;
}

} // namespace

const Weapon& combatant::right_hand() const {
    // Natural weapons sort by number, so a beast's first entry is its lowest-numbered one. A beast
    // with no weapons at all throws, as does a fighter without the right slot.
    const Weapon* w = kind == Kind::beast ? (wep.empty() ? nullptr : &wep.begin()->second) : weapon_at(Slot::right);
    if (!w) throw InternalError(name + " has no right hand");
    return *w;
}

void combatant::do_weapondraw(Num actions_needed, Arm arm) {
    if (kind == Kind::pc) return;
    if (kind == Kind::beast) return say("%s ist ein Tier und hat keine Waffe zum Ziehen.", {name});
    const Slot slot = hand_slot_of(arm);
    if (arm == Arm::la) {
        const Weapon& r = slot_of(*this, Slot::right);
        if (r.hands && *r.hands == "z") return say("%s hat schon eine Zweihandwaffe in der Hand.", {name});
    }
    // The arm's own sheath is tried first and Slot::side second; the draw is refused only when
    // both are empty.
    Slot source = sheath_of(arm);
    if (slot_of(*this, source).empty_hand()) source = Slot::side;
    if (slot_of(*this, source).empty_hand()) return say("%s hat keine Waffe zum ziehen.", {name});

    // Quick draw takes 1 off the cost. A draw for 1 thus drops to 0 and uses a free action; with
    // none left, the 1 is put back and the draw costs a normal action. A draw for 2 drops to 1 and
    // happens at once.
    if (check_sf("Schnellziehen")) actions_needed -= Num(1);
    if (actions_needed < Num(1)) {
        if (actions[Act::freeactions] > Num(0)) {
            equip(*this, slot, source);
            do_action(Act::freeactions);
            return;
        }
        actions_needed += Num(1);
    }
    // Checked before any weapon moves, so a refused draw leaves both slots as they were.
    const std::optional<Act> action = check_action(ActMode::allnoex);
    if (!action) return say("%s hat keine Aktion mehr um eine Waffe zu ziehen.", {name});
    if (actions_needed == Num(1)) {
        const Num ini = equip(*this, slot, source).INI;
        do_action(action);
        change_ini(ini);
        say("%s zieht seine Waffe.", {name});
    } else if (actions_needed > Num(1)) {
        // Nothing moves yet: only the two slots are handed over, and _onstore_equip_weapon makes
        // the exchange and the initiative change.
        do_ongoing("Waffe ziehen", actions_needed,
                   EquipWeapon{.to = slot, .from = source});
    }
    // 0 actions here (quick draw asked for 0, no free action left): nothing is drawn.
}

void combatant::_onstore_equip_weapon(const EquipWeapon& draw) {
    // The target must be a hand and the source must not be one, which do_weapondraw ensures by
    // drawing from a sheath or the side.
    if (kind == Kind::beast || !in_hand(draw.to) || in_hand(draw.from))
        throw InternalError("invalid deferred weapon draw for " + name);
    change_ini(equip(*this, draw.to, draw.from).INI);
}

void combatant::force_weapondrop(Num mod, Slot weapon) {
    if (kind == Kind::beast) return say("%s ist ein Tier und kann nicht entwaffnet werden.", {name});
    // An empty hand has nothing to lose; "-" must never reach the ground.
    if (slot_of(*this, weapon).empty_hand()) return say("%s hat keine Waffe in der Hand.", {name});
    // A result of 0 or more keeps the weapon. The caller's modifier comes on top of a fixed 8, so
    // a mod of 2 tests with 10.
    if (test_attrib(Attr::KK, Num(8) + mod) >= Num(0)) return say("%s behält die Waffe in der Hand.", {name});
    Weapon& w = slot_ref(*this, weapon);
    // The name must be passed on before the next assignment, because w refers to the slot itself
    // and is overwritten there.
    surroundings().put_on_ground(w.name);
    w = data().weplookup("-");
    say("%s wird entwaffnet.", {name});
}

void combatant::force_knockdown(Num mod, Num damage) {
    const Num kk = attributes[Attr::KK];
    // Only damage beyond KK makes the test harder: with KK 12, damage 15 and mod 2, the test runs
    // with 5.
    if (damage > kk) mod += damage - kk;
    // Initiative drops either way: by one die if the fighter stays up, by two if it falls.
    if (test_attrib(Attr::KK, mod) >= Num(0)) {
        say("%s bleibt stehen.", {name});
        change_ini(-Num(w6(rng())));
    } else {
        update_posture(Posture::lying);
        const int a = w6(rng());
        const int b = w6(rng());
        change_ini(-Num(a + b));
    }
}

namespace {

// Blade storm and blade wall: held and allowed by the weapon in the right hand, the
// maneuver costs one more of `kind` and sets `flag`.
void take_blade_maneuver(combatant& c, const std::string& maneuver, Act kind, std::optional<bool>& flag) {
    // Both refusals come before any change, so a failed attempt leaves the counter and the flag
    // alone.
    if (!c.check_sf(maneuver)) return c.say("%s beherrscht das Manöver %s nicht.", {c.name, maneuver});
    const std::string& type = c.right_hand().type;
    if (!c.data().move_check(type, maneuver)) return c.say("Mit %s kann %s nicht ausführen.", {type, maneuver});
    // The counter goes up by one, and the flag makes get_atvalue or get_pavalue put the value
    // through bladehalf: one more attack or parade, each at about half value plus 2.
    c.actions[kind] += Num(1);
    flag = true;
}

} // namespace

void combatant::do_bladestorm() { take_blade_maneuver(*this, "Klingensturm", Act::actions, status.bladestorm); }

void combatant::do_bladewall() { take_blade_maneuver(*this, "Klingenwand", Act::reactions, status.bladewall); }

void combatant::do_rage() {
    if (!check_sf("Raserei")) return say("%s besitzt nicht die Sonderfertigkeit Raserei", {name});
    status.initiative = status.initiative * Num(3);
    // A fighter without a gs value keeps none; only an existing one is tripled.
    if (gs) gs = *gs * Num(3);
}

void combatant::do_exchangeForAt() {
    // A pc skips every check, so its counters change whatever they hold.
    if (kind != Kind::pc) {
        const std::string& type = right_hand().type;
        if (!data().move_check(type, "Umwandeln")) return say("Mit %s kann man nicht Umwandeln.", {type});
        if (actions[Act::reactions] < Num(1)) return say("%s hat keine Aktion mehr zum Umwandeln.", {name});
        // Besides the reaction to convert, an action must still be left, unless the fighter has
        // "Kampfgespür".
        if (!(actions[Act::actions] > Num(0)) && !check_sf("Kampfgespür"))
            return say("%s kann ohne Kampfgespür nicht mehr umwandeln.", {name});
    }
    actions[Act::reactions] -= Num(1);
    // The converted parade is booked under uactions, apart from the regular actions, and any
    // exreactions are lost.
    actions[Act::uactions] += Num(1);
    actions[Act::exreactions] = Num(0);
    say("%s wandelt eine Parade in eine Attacke um.", {name});
}

void combatant::do_exchangeForPa() {
    if (kind != Kind::pc) {
        const std::string& type = right_hand().type;
        // A weapon type that does not allow "Umwandeln" may still pass through "Defensiver
        // Kampfstil", but then both the type and the fighter must have it.
        if (!data().move_check(type, "Umwandeln")) {
            if (!data().move_check(type, "Defensiver Kampfstil"))
                return say("Mit %s kann man weder Umwandeln noch Defensiven Kampfstil ausführen.", {type});
            if (!check_sf("Defensiver Kampfstil"))
                return say("%s beherrscht das Manöver Defensiver Kampfstil nicht.", {name});
        }
        if (actions[Act::actions] < Num(1)) return say("%s hat keine Rektion mehr zum Umwandeln.", {name});
        // The mirror of the rule in do_exchangeForAt: with no reaction left, only "Kampfgespür"
        // permits the exchange.
        if (!(actions[Act::reactions] > Num(0)) && !check_sf("Kampfgespür"))
            return say("%s kann ohne Kampfgespür nicht mehr umwandeln.", {name});
    }
    // The gained parade goes to ureactions, while the attack given up is spent through do_action
    // like any other action.
    actions[Act::ureactions] += Num(1);
    do_action(Act::actions);
    say("%s wandelt eine Attacke in eine Parade um.", {name});
}

} // namespace tharnok
