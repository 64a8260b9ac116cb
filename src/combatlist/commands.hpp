#pragma once
// The command registry: one row per command word, or per form that stands where a
// word would (a skill's name, a maneuver token, the distance of a shot). A row holds
// the words, the procedure, whether a player character may use it and its help entry.
// The interpreter tries the rows of a form in their order; the aliases and the help
// texts are read from the same rows, so a command word cannot be in one and missing
// from the other.

#include "combatlist/interpreter.hpp"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tharnok {

// The procedure of a row; which of these it is says where the word stands in a line.
// A general command: the whole first token is one of its words; it reads the tokens
// after it.
using GeneralRun = void (*)(combatlist&, Tokens&);
// A word after a fighter's slot number ("3 ak").
using FighterRun = void (*)(CommandContext&);
// A word glued to a target's slot number ("tp3"): the slot, the fighter there and the
// tokens after the first.
using TargetRun = void (*)(combatlist&, std::int64_t, combatant&, Tokens&);
// None: a word that the front ends take before the interpreter ("back"), in the help only.
using CommandRun = std::variant<std::monostate, GeneralRun, FighterRun, TargetRun>;

// In the order of the alternatives of `CommandRun`.
enum class Form { front_end, general, after_slot, on_target };

// How a row after a slot number matches the command word.
enum class Match {
    word,     // the word is one of the row's words
    skill,    // the word is a key of the fighter's skill table
    maneuver, // the word's first character is an attack maneuver letter
    distance, // a number in the place of the distance class: a shot (tried before any word)
};

// "%s" in a help key and text stands for the row's words, each in double quotes and
// joined by " / " (`quoted`), or each followed by "#" as well (`prefixed`).
enum class WordList { none, quoted, prefixed };

// One entry of a help topic ("aktive befehle").
struct CommandHelp {
    std::string topic;
    std::string key;
    std::string text;
    WordList list = WordList::none;
};

struct Command {
    std::vector<std::string> words{};
    CommandRun run{};
    // Player characters hold no values; a row that needs them is refused for one.
    bool for_pc = true;
    Match match = Match::word;
    // The key under which `aliases_of` names these words; empty for none.
    std::string alias{};
    // Usually one entry; none for the words the help leaves out ("help", "debug").
    std::vector<CommandHelp> help{};

    Form form() const { return static_cast<Form>(run.index()); }
    bool has_word(std::string_view w) const;
};

// Every row: general commands, words after a slot number, commands on a target, the
// front ends' word, each form in the order the interpreter tries it.
const std::vector<Command>& commands();
// The rows of one form, in their order.
const std::vector<const Command*>& commands_of(Form form);
// The row of `form` that has the word `w`; null when none.
const Command* find_command(Form form, std::string_view w);
// The row that the command word after `fighter`'s slot number runs: the first that
// takes it (a word, a skill of this fighter, a maneuver token); null when none does.
const Command* command_after_slot(const combatant& fighter, const std::string& word);
// The row of a shot (a number after the slot).
const Command& shot_command();

} // namespace tharnok
