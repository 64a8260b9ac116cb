#pragma once
// The two records that the whole program passes around, built fresh from the rule
// tables at every lookup. Presence of each optional key follows the variant
// (melee, ranged, natural weapon), and the save file writes them under these keys.

#include "auxiliary/keys.hpp"
#include "auxiliary/num.hpp"
#include "auxiliary/rules.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tharnok {

using NumPair = std::array<Num, 2>;

struct Weapon {
    std::string name;
    std::string type;
    NumPair TP{Num(0), Num(0)};  // dice count, addend
    std::optional<NumPair> WM;   // attack, parade modifiers (melee, natural)
    std::optional<NumPair> TPKK; // "TP/KK": strength threshold, step (melee)
    Num INI{0};
    std::optional<TextOrList> DK;                // distance classes (melee, natural)
    std::optional<Num> BF;                       // breakage factor (melee, natural)
    std::optional<std::string> hands;            // "e" or "z" (melee, natural)
    std::optional<NumPair> PW;                   // parrying-weapon modifiers (melee, natural)
    Num star{0};                                 // "*": wound-threshold mark
    Reach flag = Reach::close;
    std::optional<std::vector<Num>> Reichweiten; // five range bounds (ranged)
    std::optional<std::vector<Num>> TPplus;      // "TP+": five damage steps (ranged)
    std::optional<Num> Laden;                    // loading time (ranged)
    std::optional<Num> minKK;                    // minimum strength (ranged)
    std::optional<Num> AT;                       // attack value (natural)
    std::optional<std::string> skill;            // skill used with it, set by archetypes

    bool is_ranged() const { return flag == Reach::ranged; }
    bool empty_hand() const { return name == "-"; }
    friend bool operator==(const Weapon&, const Weapon&) = default;
};

struct Armor {
    TextOrList name = std::string();
    KeyArray<Zone, Num> zones{Num(0.0)}; // protection per hit zone
    Num RS{0.0};                          // overall protection
    Num BE{0.0};                          // encumbrance

    // Zone protection by hit-zone code ("rü" accepted), or RS for "n".
    Num zone(std::string_view code) const;
    friend bool operator==(const Armor&, const Armor&) = default;
};

// The zones in the order of the armor table's columns 1 to 8 (the back before the
// belly, unlike the zone key set).
inline constexpr std::array<Zone, key_count<Zone>> ARMOR_COLUMNS = {
    Zone::ko, Zone::br, Zone::ru, Zone::ba, Zone::ra, Zone::la, Zone::rb, Zone::lb};

} // namespace tharnok
