// Composing groups from group files.
#include "auxiliary/errors.hpp"
#include "combatlist/combatlist.hpp"

namespace tharnok {

void combatlist::add_group(const std::string& filename, std::int64_t) {
    throw DataError("Gruppen können noch nicht geladen werden: " + filename);
}

} // namespace tharnok
