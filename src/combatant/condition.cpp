// Tests of skills and attributes, the life-point condition, orientation and posture.
#include "auxiliary/errors.hpp"
#include "auxiliary/random.hpp"
#include "combatant/combatant.hpp"

namespace tharnok {

namespace {

constexpr int NOT_HELD = -100;
constexpr int LEPMOD_WEIGHT = 3;

Num attribute_of(const combatant& c, const std::string& code) {
    auto it = c.attributes.find(code);
    if (it == c.attributes.end()) throw DataError("Die Eigenschaft " + code + " fehlt bei " + c.name + ".");
    return it->second;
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

Num lepmod_of(const combatant& c) {
    auto it = c.mods.find("lepmod");
    return it == c.mods.end() ? Num(0) : it->second;
}

} // namespace

Num combatant::test_skill(const std::string& skill, Num mod) {
    std::vector<std::string> against;
    Num value;
    if (beast && skill == "Selbstbeherrschung") {
        Num ko = attribute_of(*this, "KO");
        against = {"KO", "KO", "KO"};
        value = ko / Num(2);
    } else if (!beast && skills && skills->count(skill)) {
        value = skills->at(skill);
        for (const auto& field : data().atlookup(skill)) {
            const auto* code = std::get_if<std::string>(&field);
            if (!code) throw DataError("Das Talent " + skill + " hat eine Liste statt einer Eigenschaft.");
            against.push_back(*code);
        }
    } else {
        say("%s beherrscht %s nicht.", {name, skill});
        return Num(NOT_HELD);
    }

    Num points = value - mod + lepmod_of(*this) * Num(LEPMOD_WEIGHT);
    // Points short of zero count against every roll.
    const Num carry = points < Num(0) ? points : Num(0);
    for (const auto& code : against) {
        Num roll = Num(w20(rng()));
        Num excess = roll - attribute_of(*this, code) + carry;
        if (excess > Num(0)) points -= excess;
    }
    if (points > value) points = value;
    print_test_line(*this, skill, mod, points);
    return points;
}

Num combatant::test_attrib(const std::string& attrib, Num mod) {
    Num current = attribute_of(*this, attrib);
    Num result = current - mod + lepmod_of(*this) - Num(w20(rng()));
    print_test_line(*this, attrib, mod, result);
    return result;
}

void combatant::update_lepmod() {
    if (!lep) return;
    const Num now = *lep;
    if (now <= -attribute_of(*this, "KO")) return update_combatstatus("tot");
    if (now <= Num(0)) return update_combatstatus("sterbend");
    if (now <= Num(5)) return update_combatstatus("kampfunfähig");
    if (!lepmax) return;
    const Num ratio = *lepmax / now;
    if (ratio > Num(4))
        mods["lepmod"] = Num(-3);
    else if (ratio > Num(3))
        mods["lepmod"] = Num(-2);
    else if (ratio > Num(2))
        mods["lepmod"] = Num(-1);
}

Num combatant::inibasis_value() const {
    if (inibasis.is_num()) return inibasis.num();
    if (auto v = parse_decimal(inibasis.text())) return Num(*v);
    throw DataError("Die Initiative-Basis von " + name + " ist keine Zahl: " + inibasis.text());
}

void combatant::start_orient() {
    if (check_action("allnoex").empty()) return;
    Num duration = check_sf("Aufmerksamkeit") ? Num(1) : Num(2);
    do_ongoing("Orientieren", duration, Onstore{"orient", {}});
}

void combatant::do_orient() {
    std::string action = check_action("allnoex");
    if (action.empty()) return;
    do_action(action);
    bool success = check_sf("Aufmerksamkeit");
    // The die is rolled even when the ability already decides it.
    Num roll = Num(w20(rng()));
    if (attribute_of(*this, "IN") - roll >= Num(0)) success = true;
    if (!success) return say("%s kann sich nicht orientieren.", {name});
    say("%s orientiert sich erfolgreich.", {name});
    status.initiative = inibasis_value() + (check_sf("Klingentänzer") ? Num(12) : Num(6));
}

void combatant::do_getup(bool fast) {
    const std::string posture = combatstatus.posture;
    if (posture == "stehend") return say("%s steht schon!", {name});
    std::string action = check_action("allnoex");
    if (action.empty()) return;
    if (posture == "kniend") {
        update_posture("stehend");
    } else if (fast) {
        if (test_attrib("GE") >= Num(0))
            update_posture("stehend");
        else
            say("%s konnte nicht aufstehen.", {name});
    } else {
        update_posture("kniend");
    }
    do_action(action);
}

void combatant::do_getdown(bool floor) {
    const std::string posture = combatstatus.posture;
    // Nobody lying goes "down" to the knees: rising to them is getting up slowly.
    if (posture == "liegend") return say("%s liegt schon!", {name});
    std::string action = check_action("free");
    if (action.empty()) return;
    if (posture == "kniend" && !floor) return say("%s kniet schon!", {name});
    update_posture(floor ? "liegend" : "kniend");
    do_action(action);
}

} // namespace tharnok
