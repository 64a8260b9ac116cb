// The players' view of an encounter and its two plain renderings.
#include "combatlist/player_view.hpp"

#include "auxiliary/html.hpp"

#include <algorithm>
#include <array>

namespace tharnok {

namespace {

// The combat status as the players read it. A long action shows on its own line,
// so its fighter's status is what its posture and arms say.
constexpr std::array<std::string_view, key_count<Overall>> STATUS_WORDS = {
    "",          "linker Arm nutzlos", "rechter Arm nutzlos", "am Boden", "auf den Knien", "",
    "",          "kampfunfähig",       "bewusstlos",          "sterbend", "tot"};

// The singular is used for exactly 1, so 1 gives "1 Aktion" while 0 gives "0 Aktionen".
std::string plural(std::int64_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string status_words(const combatant& c) {
    Overall overall = c.combatstatus.overall;
    // Swapped before the stun test and the table lookup, so both work on the posture; the long
    // action itself is told by long_action.
    if (overall == Overall::ongoing) overall = c.posture_status();
    if (overall == Overall::stunned)
        return "vorübergehend kampfunfähig (noch " + std::to_string(c.status.stun.trunc()) + " KR)";
    // The enumerator's value is the index, so STATUS_WORDS must stay in the order of Overall: a
    // value inserted in one but not the other shifts the words after it. Stunned has already
    // returned, since its text needs the rounds left.
    return std::string(STATUS_WORDS[static_cast<std::size_t>(overall)]);
}

std::string long_action(const combatant& c) {
    // Without a long action the text is empty, and details() then leaves the item out.
    if (c.combatstatus.overall != Overall::ongoing) return "";
    return c.status.what + " (noch " + plural(c.status.ongoing.trunc(), "Aktion", "Aktionen") + ")";
}

// The three kinds of action are summed, so 0, 0 and 1 left is enough. A stunned fighter cannot act
// whatever is left; a long action under way does not rule a fighter out.
bool can_act(const combatant& c) {
    return c.combatstatus.overall != Overall::stunned &&
           c.actions[Act::actions] + c.actions[Act::uactions] + c.actions[Act::exactions] > Num(0);
}

} // namespace

PlayerView player_view(const combatlist& list, EnemyNames naming) {
    PlayerView view;
    view.round = list.round_counter;
    view.light = list.light;
    // Enemy numbers by slot, hidden fighters counted.
    std::unordered_map<std::int64_t, std::int64_t> enemy_number;
    std::int64_t enemies = 0;
    // Counts over the whole roster, not the shown slots. With a player character in slot 1, a
    // hidden enemy in 2 and a shown one in 3, the shown one is "Gegner 2", and revealing slot 2
    // later does not renumber it.
    for (const auto& [slot, c] : list.combatants)
        if (c.kind != Kind::pc) enemy_number[slot] = ++enemies;

    // Fetching the slots brings the overview's rows up to date, which can throw; the half-filled
    // view is then lost and the caller gets none.
    for (std::int64_t slot : list.shown_slots()) {
        const combatant& c = list.combatants.at(slot);
        PlayerView::Fighter f;
        f.pc = c.kind == Kind::pc;
        f.name = f.pc || naming == EnemyNames::names ? c.name : "Gegner " + std::to_string(enemy_number[slot]);
        f.status = status_words(c);
        f.action = long_action(c);
        // A condition with 0 rounds is shown by its name alone, without a count.
        if (c.conditions)
            for (const auto& [condition, rounds] : *c.conditions)
                f.extras.push_back(rounds == Num(0) ? condition
                                                    : condition + " (noch " + std::to_string(rounds.trunc()) + " KR)");
        // A player character's own life points, once the game master keeps them.
        if (c.keeps_life())
            f.extras.push_back(std::to_string(round_to_int(*c.lep).int_value()) + " von " +
                               std::to_string(round_to_int(c.lepmax.value_or(*c.lep)).int_value()) + " LeP");
        f.out = severity(c.combatstatus.overall) >= severity(Overall::incapacitated);
        // Provisional: this marks every fighter who can act, and the last loop thins the marks
        // out.
        f.next = !f.out && can_act(c);
        view.fighters.push_back(std::move(f));
    }
    // The partition has to be stable, so that the overview's order survives within both groups. It
    // also has to come before the loop below, which picks by final position.
    std::stable_partition(view.fighters.begin(), view.fighters.end(),
                          [](const PlayerView::Fighter& f) { return !f.out; });
    // Only the first who can act is next.
    bool seen = false;
    // Flags of false, true, true become false, true, false: seen turns true at the second fighter
    // and clears the third. If nobody can act, no one is marked.
    for (auto& f : view.fighters) {
        if (seen) f.next = false;
        seen = seen || f.next;
    }
    return view;
}

// Both renderings take their items from here, so they show the same facts in the same order.
std::vector<std::string> details(const PlayerView::Fighter& f) {
    std::vector<std::string> items;
    if (!f.status.empty()) items.push_back(f.status);
    if (!f.action.empty()) items.push_back(f.action);
    items.insert(items.end(), f.extras.begin(), f.extras.end());
    return items;
}

std::string heading(const PlayerView& view) {
    return "Kampfrunde " + std::to_string(view.round) + ", Sicht: " + view.light;
}

// The heading, names and details are escaped because they carry free text such as the light or a
// fighter's name; the markup is added outside the escaped parts.
std::string player_view_html(const PlayerView& view) {
    std::string page = "<p><font size=\"5\"><b>" + html_escape(heading(view)) + "</b></font></p>";
    page += "<table cellspacing=\"0\" cellpadding=\"6\">";
    for (const auto& f : view.fighters) {
        const std::string colour = f.out ? " color=\"#9a9a9a\"" : "";
        page += "<tr><td><font size=\"6\"" + colour + ">" + (f.next ? "&#9654;" : "") + "</font></td>";
        page += "<td><font size=\"6\"" + colour + ">" + (f.next ? "<b>" : "") + html_escape(f.name) +
                (f.next ? "</b>" : "") + "</font></td>";
        page += "<td><font size=\"5\"" + colour + ">" + html_escape(join(details(f), ", ")) + "</font></td></tr>";
    }
    return page + "</table>";
}

std::string player_view_text(const PlayerView& view) {
    std::string text = heading(view) + "\n";
    for (const auto& f : view.fighters) {
        // The two blanks match the width of "> ", so the names line up. Nothing is escaped here,
        // as the result is plain text.
        text += (f.next ? "> " : "  ") + f.name;
        for (const auto& item : details(f))
            text += " | " + item;
        text += "\n";
    }
    return text;
}

} // namespace tharnok
