/*
 * Turns the texts shown in the panel's controls into one-line text commands. PanelChoices::get
 * builds the shared lists of names and codes once, and the functions that are handed a shown name
 * look up its code there. Maneuvers take a longer path: PendingManeuvers gathers them, take_part
 * renders them as text, and the caller passes that text to melee_line or attack_line. Since
 * take_part also empties the pending list, its result has to be kept for the line being composed.
 */
#include "main/control_lines.hpp"

#include "combatlist/help.hpp"

#include <algorithm>

namespace tharnok {

// The lambda runs on the first call only, and every later call returns the same object. The lists
// are copies, so a later change to the tables they came from would not show here.
const PanelChoices& PanelChoices::get() {
    static const PanelChoices c = [] {
        PanelChoices p;
        // Name and letter are pushed together, so index i means the same maneuver in both lists.
        // PendingManeuvers::add depends on that.
        for (const Maneuver* m : maneuvers_of(ManeuverKind::attack)) {
            p.attackmaneuvers.push_back(m->display);
            p.attackkeys.push_back(m->letter);
        }
        // This entry has to stay first, because attack_line takes the first position to mean no
        // defense. The empty key keeps both lists equally long.
        p.defensemaneuvers.push_back("nichts");
        p.defensekeys.push_back("");
        for (const Maneuver* m : maneuvers_of(ManeuverKind::reaction)) {
            p.defensemaneuvers.push_back(m->display);
            p.defensekeys.push_back(m->letter);
        }
        p.distance_classes.assign(DISTANZKLASSEN.begin(), DISTANZKLASSEN.end());
        p.sizes = sizeinfo();
        p.zones = hitzoneinfo();
        // The lookup goes by the zone's code, not its name.
        for (const auto& zone : p.zones)
            if (table_find(zonemods(), zone.second)) p.shot_zones.push_back(zone);
        p.light_keys = table_keys(lightmods());
        // misc_line finds the code by the whole label, brackets included, so a label changed here
        // must change wherever it is passed in. A code may hold a blank of its own, as "ru knie"
        // does.
        p.misc_dict = {{"Aktion", "ak"},
                       {"Reaktion", "rk"},
                       {"Umwandeln für AT", "uat"},
                       {"Umwandeln für PA", "upa"},
                       {"DK Verringern [Fintenansage]", "dk-"},
                       {"DK verlängern", "dk+"},
                       {"Klingenwand", "kw"},
                       {"Klingensturm", "ks"},
                       {"Raserei", "ras"},
                       {"Orientieren", "o"},
                       {"Aufstehen", "auf"},
                       {"Hinlegen", "ru"},
                       {"Hinknien", "ru knie"},
                       {"Waffe ziehen [Aktionen]", "z"},
                       {"Informationen", "info"},
                       {"Werte", "c"},
                       {"Sonderfertigkeiten", "sfs"},
                       {"Waffen", "w"},
                       {"Rüstung", "rü"}};
        p.misc_target_dict = {
            {"Entwaffnen aus Parade [KK mod]", "e"}, {"Initiative ändern [Wert]", "ini"}, {"Entfernen", "rem"}};
        return p;
    }();
    return c;
}

// slot_of takes these entries apart again, so the number must come first with a blank right after
// it. Blanks inside the name do no harm, as only the first one counts.
std::vector<std::string> fighter_entries(const combatlist& list) {
    std::vector<std::string> entries;
    entries.reserve(list.combatants.size());
    for (const auto& e : list.combatants.entries())
        entries.push_back(std::to_string(e.slot) + " " + e.fighter->name);
    return entries;
}

std::string slot_of(const std::string& entry) { return entry.substr(0, entry.find(' ')); }

std::string code_of(const Table<std::string>& table, const std::string& name) {
    const std::string* code = table_find(table, name);
    return code ? *code : std::string();
}

void PendingManeuvers::add(const std::string& maneuver_name, const std::string& mod) {
    const auto& c = PanelChoices::get();
    const auto it = std::find(c.attackmaneuvers.begin(), c.attackmaneuvers.end(), maneuver_name);
    // An unknown name leaves both vectors untouched, which keeps them equally long as take_part
    // needs.
    if (it == c.attackmaneuvers.end()) return;
    letters.push_back(c.attackkeys[static_cast<std::size_t>(it - c.attackmaneuvers.begin())]);
    mods.push_back(mod);
}

void PendingManeuvers::clear() {
    letters.clear();
    mods.clear();
}

std::string PendingManeuvers::take_part(bool wuchtschlag, const std::string& wucht_mod, bool finte,
                                        const std::string& finte_mod) {
    // Ticked boxes join the same vectors as the added maneuvers, so they come last in the text.
    if (wuchtschlag) {
        letters.push_back("w");
        mods.push_back(wucht_mod);
    }
    if (finte) {
        letters.push_back("f");
        mods.push_back(finte_mod);
    }
    std::string part;
    // One pending "x" with "2" plus a ticked wuchtschlag with "4" gives " x2,w4".
    for (std::size_t i = 0; i < letters.size(); ++i)
        part += (i == 0 ? " " : ",") + letters[i] + mods[i];
    clear();
    return part;
}

// The maneuver part brings its own leading blank, so none is added before it: "3", "neben", "N"
// and " w4" give "3 la N w4".
std::string melee_line(const std::string& fighter, const std::string& hand, const std::string& dk,
                       const std::string& maneuver_part) {
    std::string hand_part;
    if (hand == "neben")
        hand_part = " la";
    else if (!hand.empty() && hand != "haupt")
        hand_part = " " + hand;
    return fighter + hand_part + " " + dk + maneuver_part;
}

std::string shot_line(const std::string& fighter, const std::string& distance, const std::string& size_name,
                      const std::string& zone_name, const std::string& mod, bool quick) {
    const auto& c = PanelChoices::get();
    std::string line = fighter + " " + distance + " " + code_of(c.sizes, size_name);
    // Zone "0" is left out here, whereas attack_line writes "n" for it.
    if (zone_name != "0" && !zone_name.empty()) line += " " + code_of(c.zones, zone_name);
    if (!mod.empty()) line += " " + mod;
    if (quick) line += " s";
    return line;
}

std::string long_action_line(const std::string& fighter, const std::string& what, const std::string& duration) {
    return fighter + " lang " + what + " " + duration;
}

// "3" with "Waffe ziehen [Aktionen]" and "2" gives "3 z 2".
std::string misc_line(const std::string& fighter, const std::string& action_label, const std::string& detail) {
    std::string line = fighter + " " + code_of(PanelChoices::get().misc_dict, action_label);
    if (!detail.empty()) line += " " + detail;
    return line;
}

// Target "2", "N", " w4", "12", zone "0" and "nichts" give "a2 N w4 12 n".
std::string attack_line(const std::string& target, const std::string& dk, const std::string& maneuver_part,
                        const std::string& tp, const std::string& zone_name, const std::string& defense_name,
                        const std::string& defense_mod) {
    const auto& c = PanelChoices::get();
    const std::string zone = zone_name == "0" ? "n" : code_of(c.zones, zone_name);
    std::string line = "a" + target + " " + dk + maneuver_part + " " + tp + " " + zone;
    const auto it = std::find(c.defensemaneuvers.begin(), c.defensemaneuvers.end(), defense_name);
    // No choice at all counts as "nichts", the list's first entry.
    if (it != c.defensemaneuvers.end() && it != c.defensemaneuvers.begin())
        line += " " + c.defensekeys[static_cast<std::size_t>(it - c.defensemaneuvers.begin())] + defense_mod;
    return line;
}

// The target follows the prefix without a blank: "Initiative ändern [Wert]", "3" and "15" give
// "ini3 15".
std::string effect_line(const std::string& effect_label, const std::string& target, const std::string& detail) {
    std::string line = code_of(PanelChoices::get().misc_target_dict, effect_label) + target;
    if (!detail.empty()) line += " " + detail;
    return line;
}

std::string damage_line(const std::string& tp_or_sp, const std::string& target, const std::string& amount,
                        const std::string& zone_name) {
    std::string line = tp_or_sp + target + " " + amount;
    if (zone_name != "0" && !zone_name.empty()) line += " " + code_of(PanelChoices::get().zones, zone_name);
    return line;
}

// Both "nichts" and an empty text mean no extra, so "Ork" and "12" then give "add Ork 12".
std::string add_line(const std::string& name, const std::string& ini, const std::string& extra) {
    std::string line = "add " + name + " " + ini;
    if (extra != "nichts" && !extra.empty()) line += " " + extra;
    return line;
}

// The entry goes in as given, without a code lookup.
std::string light_line(const std::string& entry) { return "l " + entry; }

} // namespace tharnok
