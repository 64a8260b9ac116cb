// Dispatch of deferred actions to the procedure that carries each kind out.
#include "combatant/combatant.hpp"

namespace tharnok {

void combatant::run_deferred(const Onstore& store) {
    struct Run {
        combatant& c;
        void operator()(const EquipWeapon& draw) const { c._onstore_equip_weapon(draw); }
        void operator()(const Orient&) const { c.do_orient(); }
        void operator()(const Shot& shot) const { c._onstore_resolve_ranged(shot); }
    };
    std::visit(Run{*this}, store);
}

} // namespace tharnok
