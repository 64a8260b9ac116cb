// Dispatch of deferred actions to the procedure that carries each kind out.
#include "auxiliary/errors.hpp"
#include "combatant/combatant.hpp"

namespace tharnok {

void combatant::run_deferred(const Onstore& store) {
    if (store.action == "orient") return do_orient();
    if (store.action == "equip_weapon") return _onstore_equip_weapon(store);
    if (store.action == "resolve_ranged") return _onstore_resolve_ranged(store);
    // Kinds whose procedure is not part of this build are reported, never guessed.
    throw InternalError("Unknown onstore action: " + store.action);
}

} // namespace tharnok
