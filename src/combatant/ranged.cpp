// Ranged actions of one fighter: the aiming (how many actions a shot takes), the
// range class of a distance, and the shot itself.
#include "auxiliary/errors.hpp"
#include "auxiliary/random.hpp"
#include "auxiliary/rules.hpp"
#include "combatant/combatant.hpp"

namespace tharnok {

namespace {

// Both the text "0" and the number 0 mean that no zone is aimed at. Callers ask this first,
// because zone_difficulty throws on a number.
bool no_zone(const Scalar& hitzone) { return hitzone.is("0") || (hitzone.is_num() && hitzone.num() == Num(0)); }

int zone_difficulty(const Scalar& hitzone) {
    const int* z = hitzone.is_text() ? table_find(zonemods(), hitzone.text()) : nullptr;
    if (!z) throw InternalError("unknown hit zone of a shot: " + hitzone.str());
    return *z;
}

// A ranged weapon record from an edited file may lack what a shot needs.
const std::vector<Num>& range_bounds(const Weapon& w) {
    // Guarantees one bound per range class, so get_distance can index the list without its own
    // check. Extra entries are ignored.
    if (!w.Reichweiten || w.Reichweiten->size() < RANGE_CLASSES.size())
        throw DataError(fmt("Die Fernkampfwaffe \"%s\" hat keine fünf Reichweiten.", {w.name}));
    return *w.Reichweiten;
}

// Whoever could not attack in melee (the weapon arm useless, stunned or worse) cannot
// shoot either; nothing is spent.
bool fit_to_shoot(const combatant& c) {
    // The right arm decides, since ranged_weapon takes its weapon from the right hand.
    if (c.combatstatus.ra && severity(c.combatstatus.overall) < severity(Overall::stunned)) return true;
    c.say("%s kann aufgrund seines Zustandes nicht schießen.", {c.name});
    return false;
}

Num loading_time(const Weapon& w) {
    if (!w.Laden) throw DataError(fmt("Die Fernkampfwaffe \"%s\" hat keine Ladezeit.", {w.name}));
    return *w.Laden;
}

} // namespace

const Weapon* combatant::ranged_weapon() const {
    const Weapon* w = weapon_at(Slot::right);
    if (w && w->is_ranged()) return w;
    say("%s hat keine Fernkampfwaffe in der rechten Hand.", {name});
    return nullptr;
}

// Works out the aim without rolling a die or spending an action. With Laden 3, zone difficulty 4,
// call 2 and no special ability, the time is 3 + 1 + 4 + 1 = 9; `fast` makes it 8 and sets the
// returned modifier to 2.
std::optional<combatant::Aim> combatant::start_rangedAttack(const Scalar& hitzone, Num call, bool fast) {
    const Weapon* w = ranged_weapon();
    if (!w) return std::nullopt;
    if (!check_action(ActMode::activenoex)) return std::nullopt;
    if (!fit_to_shoot(*this)) return std::nullopt;
    const bool master = check_sf("Meisterschütze");
    const bool sharp = check_sf("Scharfschütze");
    Num time = loading_time(*w) + Num(1);
    Num mod = Num(0);
    // Shortens loading alone, so it comes before the zone and the call are added. A time of 4
    // becomes 3 either way: 4 * 0.75 for an "Armbrust", 4 - 1 for other types.
    if (check_sf("Schnelladen")) {
        if (w->type == "Armbrust")
            time = time * Num(0.75);
        else
            time = time - Num(1);
    }
    if (time < Num(0)) time = Num(0);
    if (!no_zone(hitzone)) {
        // For a difficulty of 6 a master adds 1, a sharpshooter 6 / 1.5 / 2 = 2, and others the
        // full 6.
        const Num z = Num(zone_difficulty(hitzone));
        if (master)
            time = time + Num(1);
        else if (sharp)
            time = time + round_to_int(z / Num(1.5) / Num(2));
        else
            time = time + z;
    }
    if (call != Num(0)) {
        if (master) {
            time = time + Num(1);
        } else if (sharp) {
            // At least 1 is added: a call of 8 gives 4 - 2 = 2, a call of 4 gives 0 and is raised
            // to 1.
            Num steps = round_to_int(call / Num(2)) - Num(2);
            time = time + (steps < Num(1) ? Num(1) : steps);
        } else {
            time = time + call / Num(2);
        }
    }
    if (fast) {
        time = time - Num(1);
        if (!master && !sharp) mod = mod + Num(2);
    }
    return Aim{time, mod};
}

// Counts the bounds that the distance has reached. A distance equal to a bound belongs to the next
// class: with bounds 5, 10, 15 a distance of 10 gives index 2. Past the last bound the result is
// "nan", which do_rangedAttack treats as out of range.
std::string combatant::get_distance(const WepKey& weapon, Num distance) const {
    const Weapon* w = weapon_at(weapon);
    if (!w) throw InternalError(fmt("%s hat keine Waffe unter \"%s\".", {name, weapon.str()}));
    const std::vector<Num>& bounds = range_bounds(*w);
    std::size_t cls = 0;
    while (cls < RANGE_CLASSES.size() && !(distance < bounds[cls]))
        ++cls;
    // Too little KK moves the shot one class further out, so a target in the last class becomes
    // unreachable.
    if (w->minKK && attributes[Attr::KK] < *w->minKK) ++cls;
    return cls < RANGE_CLASSES.size() ? RANGE_CLASSES[cls] : "nan";
}

// Each refusal returns before the die is rolled and the action spent, so a refused shot leaves
// dice, actions and nextmod as they were. A distance of 0 or an empty size leaves out that
// penalty.
RollResult combatant::do_rangedAttack(Num distance, const std::string& size, const Scalar& hitzone, Num call,
                                      Num mod) {
    const Weapon* w = ranged_weapon();
    if (!w) return RollResult::nan();
    const std::optional<Act> action = check_action(ActMode::activenoex);
    if (!action) return RollResult::nan();
    if (!fit_to_shoot(*this)) return RollResult::nan();
    Num range_diff = Num(0), size_diff = Num(0), zone_diff = Num(0), call_diff = Num(0), carry = Num(0);
    if (distance != Num(0)) {
        const std::string cls = get_distance(Slot::right, distance);
        if (cls == "nan") {
            out().line("Das Ziel liegt ausserhalb der Reichweite.");
            return RollResult::nan();
        }
        // Dereferenced without a test: each name in RANGE_CLASSES needs an entry in
        // distancemods().
        range_diff = Num(*table_find(distancemods(), cls));
    }
    if (!size.empty()) {
        const int* s = table_find(sizemods(), size);
        if (!s) throw InternalError("unknown target size of a shot: " + size);
        size_diff = Num(*s);
    }
    if (!no_zone(hitzone)) {
        const Num z = Num(zone_difficulty(hitzone));
        if (check_sf("Meisterschütze"))
            zone_diff = round_to_int(z / Num(2));
        else if (check_sf("Scharfschütze"))
            zone_diff = round_to_int(z / Num(1.5));
        else
            zone_diff = z;
        // `carry` gathers the zone and call penalties, the part that a miss passes on to nextmod.
        // Range, size and `mod` stay out of it.
        carry = carry + zone_diff;
    }
    if (call != Num(0)) {
        call_diff = call;
        carry = carry + call_diff;
    }
    const Num noted = mods[Mod::nextmod];
    const Num value = get_rangevalue(Arm::ra);
    // With value 18, range 4, size 2, zone 4 and call 2 the effective value is 6. A roll of 5 hits
    // with quality 1; a 9 misses and leaves nextmod at -6.
    const Num effective = value - range_diff - size_diff - zone_diff - call_diff - mod;
    const int roll = w20(rng());
    const Num quality = effective - Num(roll);
    const std::string weapon_name = w->name;
    do_action(action);
    if (quality >= Num(0) && roll != 20) {
        say("%s attackiert erfolgreich  mit dem %s!", {name, weapon_name});
        mods[Mod::nextmod] = Num(0);
    } else {
        say("%s trifft nicht mit dem %s!", {name, weapon_name});
        // The second die is drawn just after a 20, which keeps the dice order. With an effective
        // value of 12, a 13 or more brings the fumble.
        if (roll == 20 && effective - Num(w20(rng())) < Num(0)) blooper(Slot::right);
        mods[Mod::nextmod] = -carry;
    }
    debug_probe("FK", value - noted, noted, effective, Num(roll));
    if (roll == 1 && quality >= Num(0)) {
        // Confirmed against the same effective value as the shot, so the nextmod written above has
        // no influence here.
        if (effective - Num(w20(rng())) >= Num(0)) return counted(RollResult::perfect(), Count::shots, Count::shot_hits);
    }
    return counted(RollResult::of_roll(quality, roll), Count::shots, Count::shot_hits);
}

void combatant::_onstore_resolve_ranged(const Shot& shot) { surroundings().resolve_ranged(shot); }

} // namespace tharnok
