// The combat list's part of a fight: readying every non-player character and the
// melee exchange between a fighter of the program and the game master's side.
#include "combatlist/combatlist.hpp"

namespace tharnok {

void combatlist::all_ready() {
    for (auto& [slot, c] : combatants) {
        if (!c.show || c.beast || !c.NSC) continue;
        c.do_weapondraw(Num(0), "ra");
        const Weapon* left_sheath = c.weapon_at(std::string("leftholster"));
        if (left_sheath && !left_sheath->empty_hand()) c.do_weapondraw(Num(0), "la");
    }
    start_round();
}

} // namespace tharnok
