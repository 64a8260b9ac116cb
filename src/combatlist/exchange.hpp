#pragma once
// The parameters of a melee exchange as the command reader hands them over.

#include "auxiliary/num.hpp"
#include "combatant/slots.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tharnok {

// Maneuver letters with their announcements, in the order typed. The announcement of
// a letter is that of its first occurrence; a letter given twice counts once.
struct ManeuverList {
    std::vector<std::string> letters;
    std::vector<std::int64_t> announcements{0};
    bool has(const std::string& letter) const;
    std::int64_t announcement(const std::string& letter) const;
    // Removes the first occurrence of the letter and its announcement.
    void remove_first(const std::string& letter);
};

// A fighter of the program attacks.
struct OutgoingAttack {
    std::int64_t fighter = 0;
    ManeuverList attack;
    std::string dk = "N";
    Hand hand; // the default, an arm, or a beast's attack number
};

// A fighter of the program is attacked and reacts.
struct IncomingAttack {
    std::int64_t target = 0;
    ManeuverList attack;
    std::int64_t damage = 0;
    std::int64_t wtmod = 0;
    std::string location = "n";
    std::string counter = "p";
    std::int64_t countervalue = 0;
    std::string dk = "N";
    bool ranged = false;
    std::int64_t ranged_defense_mod = 0;
};

} // namespace tharnok
