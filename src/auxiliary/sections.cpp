#include "auxiliary/sections.hpp"

namespace tharnok {

std::vector<std::string> get_Ecombatants() { return {}; }
std::vector<std::string> get_Kcombatants() { return {}; }

} // namespace tharnok
