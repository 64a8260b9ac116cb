#pragma once
// The data checker behind "tharnok-cli --check-data": game masters write their own
// archetype files, and this is how they find their mistakes before the evening.

#include "auxiliary/datafolders.hpp"

#include <string>
#include <vector>

namespace tharnok {

// Reads every rule table, archetype, beast and group file that `folders` finds (the
// file of each name that wins, the one set of rule tables), checks every
// cross-reference and format rule, generates each archetype, beast and group `runs`
// times with random draws, and gives one German line per problem (file, line where there is one, what is wrong). Empty: all is well.
std::vector<std::string> check_data(const DataFolders& folders, int runs = 100);

// Where the files come from: one line for the rule tables' folder, one per folder
// that gives archetypes and beasts or groups (with their names), then a warning for
// each file of the game master's that hides a shipped one.
std::vector<std::string> data_sources(const DataFolders& folders);

} // namespace tharnok
