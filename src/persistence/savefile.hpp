#pragma once
// The JSON save file of a whole encounter.

#include "auxiliary/errors.hpp"
#include "combatlist/combatlist.hpp"

#include <string>

namespace tharnok {

// A refused save file; the message is German and shown to the user as it stands.
class PersistenceError : public Error {
public:
    using Error::Error;
};

inline const std::string FORMAT_NAME = "tharnok-save";
inline constexpr int FORMAT_VERSION = 1;

// Writes the encounter to `path`; throws Error (or std::exception) with a text on failure.
void save_combatlist(const std::string& path, const combatlist& list);
// Reads an encounter; throws PersistenceError (German message) when refused.
combatlist load_combatlist(const std::string& path, Services& services);

} // namespace tharnok
