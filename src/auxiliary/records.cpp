/*
 * Resolves a location code to an armor value: hit zones first, then RS or BE, otherwise a
 * DataError.
 */
#include "auxiliary/records.hpp"

#include "auxiliary/errors.hpp"

namespace tharnok {

Num Armor::zone(std::string_view code) const {
    const std::string c = normalize_location(code);
    if (auto z = key_from_name<Zone>(c)) return zones[*z];
    if (c == "n" || c == "RS") return RS;
    if (c == "BE") return BE;
    throw DataError("Unbekannte Rüstungszone: " + c);
}

} // namespace tharnok
