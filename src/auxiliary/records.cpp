/*
 * Finds the field of an armor record for a zone code, after normalize_location has brought the
 * code to one form; an unknown code throws DataError.
 */
#include "auxiliary/records.hpp"

#include "auxiliary/errors.hpp"

namespace tharnok {

Num& Armor::zone_ref(std::string_view code) {
    std::string c = normalize_location(code);
    if (c == "ko") return ko;
    if (c == "br") return br;
    if (c == "ru") return ru;
    if (c == "ba") return ba;
    if (c == "ra") return ra;
    if (c == "la") return la;
    if (c == "rb") return rb;
    if (c == "lb") return lb;
    if (c == "n" || c == "RS") return RS;
    if (c == "BE") return BE;
    throw DataError("Unbekannte Rüstungszone: " + c);
}

// Dropping const lets both accessors share one lookup; zone_ref itself changes nothing, and the
// value is returned as a copy.
Num Armor::zone(std::string_view code) const { return const_cast<Armor*>(this)->zone_ref(code); }

} // namespace tharnok
