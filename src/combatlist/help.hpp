#pragma once
// The texts of the command "help": ten topics, each a table of entries, built from the
// tables that the interpreter dispatches on, so that no command word, maneuver letter,
// hit zone, target size, distance class or light condition can be in one and missing
// from the other.

#include "auxiliary/output.hpp"
#include "auxiliary/rules.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tharnok {

struct HelpEntry {
    std::string key;
    std::string text;
    // The command words (or maneuver letters) that this entry documents; empty for
    // entries that describe a form rather than a word (a skill test, a shot).
    std::vector<std::string> words;
};

struct HelpTopic {
    std::string name;
    std::vector<HelpEntry> entries;
};

// The ten topics in their order of definition. Throws InternalError when a help
// table and the table it documents disagree.
const std::vector<HelpTopic>& infodict();
const HelpTopic* find_help_topic(std::string_view name);

// Target sizes and hit zones, name -> code, in their order of definition (the
// control panel offers them in this order).
const Table<std::string>& sizeinfo();
const Table<std::string>& hitzoneinfo();

// The words of a command alias, each in double quotes, joined by " / "; the
// prefixed form writes "#" after each closing quote.
std::string format_aliases(std::string_view key);
std::string format_prefixed_aliases(std::string_view key);

// The topic list when `what` is empty, else the sorted entries of topic `what`.
void printhelp(Output& out, const std::string& what);

} // namespace tharnok
