#include "persistence/savefile.hpp"

namespace tharnok {

void save_combatlist(const std::string&, const combatlist&) {
    throw Error("Speichern ist noch nicht verfügbar.");
}

combatlist load_combatlist(const std::string&, Services&) {
    throw PersistenceError("Laden ist noch nicht verfügbar.");
}

} // namespace tharnok
