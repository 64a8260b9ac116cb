// The overview page of all shown fighters.
#include "combatlist/combatlist.hpp"

namespace tharnok {

std::string combatlist::get_html_topics() { return ""; }

std::string combatlist::get_status() { return " "; }

} // namespace tharnok
