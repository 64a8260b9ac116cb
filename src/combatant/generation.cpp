// Drawing non-player characters and beasts from their files.
#include "auxiliary/errors.hpp"
#include "combatant/combatant.hpp"

namespace tharnok {

void combatant::generate(const std::string& filename) {
    throw DataError("Archetypen können noch nicht geladen werden: " + filename);
}

} // namespace tharnok
