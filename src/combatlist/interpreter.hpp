#pragma once
// Internals of the command interpreter shared by its parts: the token cursor, what a
// fighter line has gathered before its command word, and the readers that more than
// one command uses. The command words themselves are the rows of commands.hpp.

#include "combatlist/combatlist.hpp"

#include <string>
#include <vector>

namespace tharnok {

// The tokens of one line (cut at every single blank) and the cursor `focus`.
struct Tokens {
    explicit Tokens(const std::string& line);
    std::vector<std::string> tok;
    std::size_t focus = 0;
    bool has_next() const { return focus < tok.size(); }
    std::size_t left() const { return tok.size() - focus; }
    const std::string& peek() const { return tok[focus]; }
    std::string take() { return tok[focus++]; }
};

// What the reader of a fighter line has gathered before the command word, and the word.
struct FighterLine {
    std::int64_t slot = 0;
    Hand hand; // the default, an arm, or a beast's attack number
    std::string distance = "N";
    ManeuverList maneuvers;
    bool melee = false;
    std::string word; // the command word (a skill's name, a maneuver token)
};

struct CommandContext {
    combatlist& list;
    combatant& fighter;
    Tokens& tokens;
    FighterLine& line;
};

// The ranged form of a fighter line: the cursor stands after the distance token,
// which it has not taken yet (ranged_exchange.cpp).
void ranged_line(CommandContext& ctx);

// The melee attack that a fighter line ends in (no command word, a hand or a distance
// class before an unknown word, a maneuver token).
void melee_attack(CommandContext& ctx);

// Whether the word's first character is a letter of the attack maneuver table.
bool is_maneuver_letter(const std::string& word);
// Cuts "w4,f2" into letters and announcements; false when a piece is malformed.
// An empty piece (",," or a trailing ",") is skipped.
bool read_maneuvers(const std::string& word, ManeuverList& fl);

// Cuts "> TARGET" (whom a long action or a shot is meant for) off the end of the
// line; false, with the refusal printed, when the ">" names nobody.
bool take_target(combatlist& cl, Tokens& t, std::optional<std::string>& target);

// A word after the slot number that no row takes: one line naming it, with the
// command word or skill of this fighter it most likely meant (at most two letters
// off, umlauts and their two-letter spellings alike).
void no_such_word(const CommandContext& ctx);

// The refusal for commands that need values a player character does not hold.
void refuse_for_pc(const combatant& c);

} // namespace tharnok
