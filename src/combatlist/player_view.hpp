#pragma once
// What the players may see of an encounter: the round, the light and the shown
// fighters in the overview's order with their state in words. Nothing a player
// could not see at the table: no non-player character's or beast's life points,
// values, weapons, armor, skills, thresholds, wounds or dice.

#include "combatlist/combatlist.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tharnok {

// How non-player characters and beasts are named: by their names, or as
// "Gegner 1", "Gegner 2" … (numbered in slot order, hidden fighters counted, so a
// number stays with its fighter for the whole fight).
enum class EnemyNames { names, numbered };

struct PlayerView {
    struct Fighter {
        std::string name;
        bool pc = false;
        // The combat status in words ("am Boden", "tot" …); empty when there is
        // nothing to tell.
        std::string status;
        // The long action under way with its actions left ("Zauber (noch 3 Aktionen)").
        std::string action;
        // Further public lines of the fighter, one per item (timed conditions with
        // their rounds, a public note, a player character's own life points).
        std::vector<std::string> extras;
        bool next = false; // the first who can act
        bool out = false;  // incapacitated, unconscious, dying or dead: greyed, at the end
        friend bool operator==(const Fighter&, const Fighter&) = default;
    };
    std::int64_t round = 1;
    std::string light;
    std::vector<Fighter> fighters;
    friend bool operator==(const PlayerView&, const PlayerView&) = default;
};

// The view of `list`. Throws as the overview page does when a shown fighter's row
// cannot be built, so a caller keeps the view it showed before.
PlayerView player_view(const combatlist& list, EnemyNames naming);

// A fighter's status, long action and extras, in this order, the empty ones left out.
std::vector<std::string> details(const PlayerView::Fighter& f);
// The heading line: "Kampfrunde 3 · Sicht: normal".
std::string heading(const PlayerView& view);

// The view as a page for the desktop program's player window (every given text escaped).
std::string player_view_html(const PlayerView& view);
// The view as lines of text: the heading, then one line per fighter, the next one
// marked with "> ".
std::string player_view_text(const PlayerView& view);

} // namespace tharnok
