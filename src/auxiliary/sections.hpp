#pragma once
// Archetype, beast and group files.

#include <string>
#include <vector>

namespace tharnok {

inline const std::string E_path = "einzelne/";
inline const std::string K_path = "gruppen/";

// Sorted names (without ".txt") of the archetype and beast files, and of the group files.
std::vector<std::string> get_Ecombatants();
std::vector<std::string> get_Kcombatants();

} // namespace tharnok
