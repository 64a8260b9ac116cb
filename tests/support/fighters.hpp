#pragma once
// Hand-built fighters stored in a test encounter.

#include "support/builder.hpp"
#include "support/fixture.hpp"

namespace tharnok::testing {

// Stores a fighter under a slot of the test encounter and gives it back.
inline combatant& put(combatlist& list, std::int64_t slot, combatant c) {
    // Replaces a fighter already in the slot. The link to the list is set on the stored object,
    // after the move.
    combatant& stored = list.combatants.insert_or_assign(slot, std::move(c));
    stored.set_list(&list);
    return stored;
}

} // namespace tharnok::testing
