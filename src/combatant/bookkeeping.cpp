// The game master's bookkeeping on a fighter: a note, timed conditions, a player
// character's life points, and the counts of the combat summary.
#include "auxiliary/errors.hpp"
#include "combatant/combatant.hpp"

namespace tharnok {

void combatant::set_note(const std::string& text) {
    if (text.empty()) {
        // Clearing prints a message only when a note was held, so a second clearing stays silent.
        if (note) say("Die Notiz von %s ist gelöscht.", {name});
        note.reset();
        return;
    }
    note = text;
    say("Notiz für %s: %s", {name, text});
}

void combatant::toggle_condition(const std::string& condition, std::optional<std::int64_t> rounds) {
    // Rounds that are given set or replace the count: a condition held at 3 and called with 5
    // becomes 5. Only a call without rounds ends it here.
    if (!rounds && conditions && conditions->count(condition)) {
        conditions->erase(condition);
        // An empty map does not equal an absent one when records are compared, so the map goes
        // with its last entry.
        if (conditions->empty()) conditions.reset();
        say("%s endet für %s.", {condition, name});
        return;
    }
    if (!conditions) conditions.emplace();
    (*conditions)[condition] = Num::integer(rounds.value_or(0));
    if (rounds)
        say("%s: %s für %i Kampfrunde(n).", {name, condition, Num::integer(*rounds)});
    else
        say("%s: %s, bis es beendet wird.", {name, condition});
}

void combatant::count_down_conditions() {
    if (!conditions) return;
    // The ended names are gathered first, because erasing the current entry inside the range loop
    // would invalidate its iterator.
    std::vector<std::string> ended;
    for (auto& [condition, rounds] : *conditions) {
        // A stored 0 means no time limit; counted down, it would turn to -1 and never meet the
        // test for 0 below. A 2 becomes 1, then 0 on the next call, and ends.
        if (rounds == Num(0)) continue;
        rounds -= Num(1);
        if (rounds == Num(0)) ended.push_back(condition);
    }
    for (const auto& condition : ended) {
        conditions->erase(condition);
        say("%s endet für %s.", {condition, name});
    }
    if (conditions->empty()) conditions.reset();
}

std::string combatant::conditions_text() const {
    std::string text;
    if (!conditions) return text;
    for (const auto& [condition, rounds] : *conditions) {
        if (!text.empty()) text += ", ";
        text += condition;
        if (rounds != Num(0)) text += "(" + std::to_string(rounds.trunc()) + ")";
    }
    return text;
}

void combatant::set_pc_values(Num lep_value, Num rs, Num ko) {
    lep = lep_value;
    lepmax = lep_value;
    attributes[Attr::KO] = ko;
    Armor a;
    a.name = std::string("Rüstung");
    for (Zone z : all_keys<Zone>())
        a.zones[z] = rs;
    a.RS = rs;
    armor = a;
    // get_wthresh() takes no arguments, so the new KO has to be in the record before this call.
    // The message below reads three thresholds from its result.
    wthresh = get_wthresh();
    const std::vector<Num>& t = *wthresh;
    say("%s: %i LeP, RS %i, KO %i, Wundschwellen %i/%i/%i.", {name, lep_value, rs, ko, t[0], t[1], t[2]});
    update_lepmod();
}

void combatant::count(Count what, Num by) {
    if (!tally) tally.emplace();
    (*tally)[what] += by;
}

RollResult combatant::counted(RollResult result, Count made, Count held) {
    // A result that is neither of quality nor perfect passes through without touching the tally.
    // Otherwise `made` goes up by one, and `held` as well on success.
    if (result.is_quality() || result.is_perfect()) {
        count(made);
        if (result.success()) count(held);
    }
    return result;
}

std::string combatant::tally_line() const {
    const Tally t = tally.value_or(Tally{});
    auto n = [&](Count c) { return std::to_string(t[c].trunc()); };
    return name + ": Angriffe " + n(Count::attacks) + " (" + n(Count::attack_hits) + " getroffen), Schüsse " +
           n(Count::shots) + " (" + n(Count::shot_hits) + " getroffen), Paraden " + n(Count::parades) + " (" +
           n(Count::parades_held) + " gelungen), Ausweichen " + n(Count::evasions) + " (" +
           n(Count::evasions_held) + " gelungen), angesagte TP " + n(Count::tp_announced) + ", erlittene SP " +
           n(Count::sp_taken) + ", Wunden " + n(Count::wounds_taken) + ".";
}

} // namespace tharnok
