#pragma once
// The command lines the control panel composes, from the texts its controls show.
// Nothing is checked here: the interpreter answers whatever is composed.

#include "auxiliary/rules.hpp"
#include "combatlist/combatlist.hpp"

#include <string>
#include <vector>

namespace tharnok {

// The choices of the panel's lists, all from the core's tables.
struct PanelChoices {
    // Names and letters of the attack maneuvers, in the table's order.
    std::vector<std::string> attackmaneuvers, attackkeys;
    // "nichts" with the empty letter, then the defense maneuvers.
    std::vector<std::string> defensemaneuvers, defensekeys;
    std::vector<std::string> distance_classes;
    // Name -> code, in the order the help texts list them.
    Table<std::string> sizes, zones;
    // The zones a shot can be aimed at: those of `zones` that the ranged line reads. The
    // back is not among them, since no shot is aimed at it.
    Table<std::string> shot_zones;
    std::vector<std::string> light_keys;
    // Label -> command code of the other-action row, label -> prefix of the effect row.
    Table<std::string> misc_dict, misc_target_dict;

    static const PanelChoices& get();
};

// The entries of the fighter lists: "3 Söldner_1" for every slot held, in slot order.
std::vector<std::string> fighter_entries(const combatlist& list);
// The slot number a fighter list's entry begins with ("3 Söldner_1" -> "3"); an entry
// without a blank as it stands.
std::string slot_of(const std::string& entry);

// The code of a name in a name -> code table; the empty text for a name not in it (a
// list with nothing chosen).
std::string code_of(const Table<std::string>& table, const std::string& name);

// The pending maneuvers of the melee or the attack row: letters, and beside each the
// announcement typed for it.
struct PendingManeuvers {
    std::vector<std::string> letters;
    std::vector<std::string> mods;

    // "Add": the letter of the chosen maneuver name; nothing when none is chosen.
    void add(const std::string& maneuver_name, const std::string& mod);
    void clear();
    // The maneuver part of the line once the ticked boxes are appended ("w" before
    // "f"): empty, or a blank followed by letter+text entries joined by ",". The
    // list itself is emptied.
    std::string take_part(bool wuchtschlag, const std::string& wucht_mod, bool finte, const std::string& finte_mod);
};

std::string melee_line(const std::string& fighter, const std::string& hand, const std::string& dk,
                       const std::string& maneuver_part);
// The shot row's line ("Schuß"), which the interpreter reads as the ranged form of a
// fighter line.
std::string shot_line(const std::string& fighter, const std::string& distance, const std::string& size_name,
                      const std::string& zone_name, const std::string& mod, bool quick);
std::string long_action_line(const std::string& fighter, const std::string& what, const std::string& duration);
std::string misc_line(const std::string& fighter, const std::string& action_label, const std::string& detail);
// The zone "0" is a hit without a zone: "n".
std::string attack_line(const std::string& target, const std::string& dk, const std::string& maneuver_part,
                        const std::string& tp, const std::string& zone_name, const std::string& defense_name,
                        const std::string& defense_mod);
std::string effect_line(const std::string& effect_label, const std::string& target, const std::string& detail);
std::string damage_line(const std::string& tp_or_sp, const std::string& target, const std::string& amount,
                        const std::string& zone_name);
std::string add_line(const std::string& name, const std::string& ini, const std::string& extra);
std::string light_line(const std::string& entry);

} // namespace tharnok
