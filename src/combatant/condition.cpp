// Tests of skills and attributes, the life-point condition, orientation and posture.
#include "auxiliary/errors.hpp"
#include "auxiliary/random.hpp"
#include "combatant/combatant.hpp"

namespace tharnok {

namespace {

// Returned when the skill is not held, before any die is rolled. It lies far below zero, so a
// caller that asks only for a result under 0, as get_sp does, takes it as a failed test.
constexpr int NOT_HELD = -100;
// A skill test rolls three dice, so lepmod weighs threefold there and once in test_attrib: at -2 a
// skill test loses 6 points, an attribute test 2.
constexpr int LEPMOD_WEIGHT = 3;

// An attribute named by a rule table (the skill table's columns).
Attr attribute_named(const combatant& c, const std::string& code) {
    auto a = key_from_name<Attr>(code);
    if (!a) throw DataError("Die Eigenschaft " + code + " fehlt bei " + c.name + ".");
    return *a;
}

// "MU Probe+3. Geschafft (4)." The modifier is shown only when set: a harder test
// with a plus sign and as a whole number, an easier one as it prints.
void print_test_line(const combatant& c, const std::string& what, Num mod, Num result) {
    std::string text = fmt("%s Probe", {what});
    if (mod > Num(0))
        text += "+" + std::to_string(mod.trunc());
    else if (mod < Num(0))
        text += mod.str();
    text += ". ";
    text += result >= Num(0) ? fmt("Geschafft (%i).", {result}) : fmt("Misslungen (%i).", {result});
    c.out().line(text);
}

} // namespace

// Rolls one w20 against each of the skill's attributes and pays what a roll exceeds its attribute
// by out of the points. With value 7, mod 3 and lepmod 0 there are 4 points; rolls of 14, 5 and 12
// against 12, 13 and 11 cost 2, 0 and 1, which leaves 1. A result of 0 still passes.
Num combatant::test_skill(const std::string& skill, Num mod) {
    std::vector<Attr> against;
    Num value;
    // A beast is tested on KO three times, with half of KO as its skill value. Any other skill
    // asked of a beast ends in NOT_HELD.
    if (kind == Kind::beast && skill == "Selbstbeherrschung") {
        Num ko = attributes[Attr::KO];
        against = {Attr::KO, Attr::KO, Attr::KO};
        value = ko / Num(2);
    } else if (kind != Kind::beast && skills && skills->count(skill)) {
        value = skills->at(skill);
        for (const auto& field : data().atlookup(skill)) {
            const auto* code = std::get_if<std::string>(&field);
            if (!code) throw DataError("Das Talent " + skill + " hat eine Liste statt einer Eigenschaft.");
            against.push_back(attribute_named(*this, *code));
        }
    } else {
        say("%s beherrscht %s nicht.", {name, skill});
        return Num(NOT_HELD);
    }

    Num points = value - mod + mods[Mod::lepmod] * Num(LEPMOD_WEIGHT);
    // Points short of zero count against every roll.
    const Num carry = points < Num(0) ? points : Num(0);
    for (Attr code : against) {
        Num roll = Num(w20(rng()));
        Num excess = roll - attributes[code] + carry;
        if (excess > Num(0)) points -= excess;
    }
    // A negative mod can lift the points above the skill value, but the result never exceeds it:
    // value 4 with mod -3 starts at 7 points and still reports at most 4.
    if (points > value) points = value;
    print_test_line(*this, skill, mod, points);
    return points;
}

// The result is the margin left after one w20, and 0 passes: 13 with mod 2, lepmod -1 and a roll
// of 10 gives 0.
Num combatant::test_attrib(Attr attrib, Num mod) {
    Num current = attributes[attrib];
    Num result = current - mod + mods[Mod::lepmod] - Num(w20(rng()));
    print_test_line(*this, key_str(attrib), mod, result);
    return result;
}

// Runs from the worst state to the mildest and stops at the first that fits, so the order of the
// tests matters. With KO 12, -12 life points mean dead and -11 dying.
void combatant::update_lepmod() {
    if (!lep) return;
    const Num now = *lep;
    if (now <= -attributes[Attr::KO]) return update_combatstatus(Overall::dead);
    if (now <= Num(0)) return update_combatstatus(Overall::dying);
    if (now <= Num(5)) return update_combatstatus(Overall::incapacitated);
    if (!lepmax) return;
    // More than 5 life points remain here, so the division cannot meet zero. With lepmax 30, 9
    // points give 3.33 and a lepmod of -2, while 7 points give 4.29 and -3.
    const Num ratio = *lepmax / now;
    if (ratio > Num(4))
        mods[Mod::lepmod] = Num(-3);
    else if (ratio > Num(3))
        mods[Mod::lepmod] = Num(-2);
    else if (ratio > Num(2))
        mods[Mod::lepmod] = Num(-1);
}

// The base may be held as typed text, so arithmetic on it has to come through here; text that is
// no number throws.
Num combatant::inibasis_value() const {
    if (inibasis.is_num()) return inibasis.num();
    if (auto v = parse_decimal(inibasis.text())) return Num(*v);
    throw DataError("Die Initiative-Basis von " + name + " ist keine Zahl: " + inibasis.text());
}

// Only checks that an action is available. It is spent later, when run_deferred reaches do_orient.
void combatant::start_orient() {
    if (!check_action(ActMode::allnoex)) return;
    Num duration = check_sf("Aufmerksamkeit") ? Num(1) : Num(2);
    do_ongoing("Orientieren", duration, Orient{});
}

void combatant::do_orient() {
    std::optional<Act> action = check_action(ActMode::allnoex);
    if (!action) return;
    // The action is spent before the outcome is known, so a failed attempt costs it too.
    do_action(action);
    bool success = check_sf("Aufmerksamkeit");
    // The die is rolled even when the ability already decides it.
    Num roll = Num(w20(rng()));
    if (attributes[Attr::IN] - roll >= Num(0)) success = true;
    if (!success) return say("%s kann sich nicht orientieren.", {name});
    say("%s orientiert sich erfolgreich.", {name});
    // 12 and 6 are the highest totals inidice can roll with and without this ability.
    status.initiative = inibasis_value() + (check_sf("Klingentänzer") ? Num(12) : Num(6));
}

// Getting up slowly from lying leads only to the knees, so standing takes a second call. The fast
// way tries it in one, on a GE test, and costs the action even when that fails.
void combatant::do_getup(bool fast) {
    const Posture posture = combatstatus.posture;
    if (posture == Posture::standing) return say("%s steht schon!", {name});
    std::optional<Act> action = check_action(ActMode::allnoex);
    if (!action) return;
    if (posture == Posture::kneeling) {
        update_posture(Posture::standing);
    } else if (fast) {
        if (test_attrib(Attr::GE) >= Num(0))
            update_posture(Posture::standing);
        else
            say("%s konnte nicht aufstehen.", {name});
    } else {
        update_posture(Posture::kneeling);
    }
    do_action(action);
}

void combatant::do_getdown(bool floor) {
    const Posture posture = combatstatus.posture;
    // Nobody lying goes "down" to the knees: rising to them is getting up slowly.
    if (posture == Posture::lying) return say("%s liegt schon!", {name});
    std::optional<Act> action = check_action(ActMode::free);
    if (!action) return;
    // This refusal comes before do_action, so nothing is spent.
    if (posture == Posture::kneeling && !floor) return say("%s kniet schon!", {name});
    update_posture(floor ? Posture::lying : Posture::kneeling);
    do_action(action);
}

} // namespace tharnok
