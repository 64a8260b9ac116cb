#pragma once
// The data checker behind "tharnok-cli --check-data": game masters write their own
// archetype files, and this is how they find their mistakes before the evening.

#include <string>
#include <vector>

namespace tharnok {

// Reads every rule table, archetype, beast and group file below `root` (empty: the
// working directory), checks every cross-reference and format rule, generates each
// archetype, beast and group `runs` times with random draws, and gives one German
// line per problem (file, line where there is one, what is wrong). Empty: all is well.
std::vector<std::string> check_data(const std::string& root = "", int runs = 100);

} // namespace tharnok
