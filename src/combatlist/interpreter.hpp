#pragma once
// Internals of the command interpreter shared by its parts: the token cursor and
// the tables of command words (general commands, words after a fighter's slot
// number, commands on a target), which the help texts document.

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

// What the reader of a fighter line has gathered before the command word.
struct FighterLine {
    std::int64_t slot = 0;
    std::string hand = "0"; // "0" (default), "ra", "la", or a beast's attack number
    std::string distance = "N";
    ManeuverList maneuvers;
    bool melee = false;
};

struct CommandContext {
    combatlist& list;
    combatant& fighter;
    Tokens& tokens;
    FighterLine& line;
};

using CommandHandler = void (*)(CommandContext&);

// One command word after a slot number. A null handler is a word whose procedure
// this build lacks: it is answered with the unknown-command message.
struct FighterCommand {
    std::vector<std::string> words;
    CommandHandler run;
    bool pc_allowed; // player characters hold no values; others are refused for them
};

const std::vector<FighterCommand>& fighter_commands();

// A general command: the whole first token is one of its words; `run` reads the
// tokens after it.
struct GeneralCommand {
    std::vector<std::string> words;
    void (*run)(combatlist&, Tokens&);
};
const std::vector<GeneralCommand>& general_commands();

// A command on a target: one of its words glued to the target's slot number ("tp3").
// `run` gets the slot, the fighter there and the tokens after the first.
struct TargetCommand {
    std::vector<std::string> words;
    void (*run)(combatlist&, std::int64_t, combatant&, Tokens&);
    bool pc_allowed;
};
const std::vector<TargetCommand>& target_commands();

// The ranged form of a fighter line: the cursor stands after the distance token,
// which it has not taken yet (ranged_exchange.cpp).
void ranged_line(CommandContext& ctx);

// The refusal for commands that need values a player character does not hold.
void refuse_for_pc(const combatant& c);

} // namespace tharnok
