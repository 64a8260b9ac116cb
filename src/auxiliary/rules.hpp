#pragma once
// The fixed rule tables: distance classes, hit zones, shot difficulties, light and
// posture penalties and the maneuver letters. Read-only, no state.

#include "auxiliary/keys.hpp"
#include "auxiliary/num.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tharnok {

// A field that is one text or a list of texts (a weapon's DK, a worn armor's name).
using TextOrList = std::variant<std::string, std::vector<std::string>>;

template <typename V> using Table = std::vector<std::pair<std::string, V>>;

// Looks a key up in an ordered table.
template <typename V> const V* table_find(const Table<V>& t, std::string_view key) {
    for (const auto& [k, v] : t)
        if (k == key) return &v;
    return nullptr;
}
template <typename V> std::vector<std::string> table_keys(const Table<V>& t) {
    std::vector<std::string> keys;
    for (const auto& kv : t)
        keys.push_back(kv.first);
    return keys;
}

inline const std::array<std::string, 5> DISTANZKLASSEN = {"H", "N", "S", "P", "X"};
// The range classes of a shot, nearest first.
inline const std::array<std::string, 5> RANGE_CLASSES = {"sn", "n", "m", "w", "ew"};
// The eight zone codes in their usual listing order: the zone key set's names.
inline constexpr const auto& HITZONE_CODES = KeyNames<Zone>::names;

const std::string& hitzone_phrase(int w20); // 1..20; "den Kopf" ...
const Table<int>& sizemods();
const Table<int>& distancemods();
const Table<int>& zonemods();
const Table<int>& named_lightmods();
const Table<int>& lightmods();
const Table<int>& postureatmods();
const Table<int>& posturepamods();

// The maneuver letters of attacks and reactions: the one table that the command
// reader, the exchange, the help texts, the data checker and the control panel all read.
enum class ManeuverKind { attack, reaction };
// How much of a maneuver's announcement counts: none, all of it, or half of it
// rounded half to even.
enum class Share { none, whole, half };
// The roll that a reaction is.
enum class Defence { parade, parade_with_at, evasion, aimed_evasion };
struct Maneuver {
    std::string letter;
    ManeuverKind kind;
    std::string display; // the name offered to the game master
    // The name under which the fighter must hold the SF and the weapon type must list
    // the maneuver (a beast's may differ); empty when the letter checks none itself.
    std::string rule{};
    std::string beast_rule{};
    // Position in the order in which an exchange works the letters through.
    int exchange_rank = 0;

    // Attack: the maneuver needs a reaction left and forfeits the reactions on a hit.
    bool needs_reaction = false;
    // Attack: added to the attack's difficulty, with this share of the announcement.
    int penalty = 0;
    Share penalty_share = Share::none;
    // Attack: the announcement as the attack's line shows it (a sally shows 0).
    bool shows_announcement = true;
    // Attack: made as a passing attack, which checks no ability and no weapon type.
    bool passing = false;
    // The blow, the same whether this program rolls the attack or the game master
    // types it: the damage bonus, the defender's parade made harder, the automatic
    // wounds, damage as SP (past the armor), the multiplier (times `factor`, plus
    // `added_multiplier`), the "*" on the damage announced (wound threshold lowered),
    // and the wound thresholds of a defender hit lowered by 2.
    Share bonus_share = Share::none;
    Share parade_share = Share::none;
    int extra_wounds = 0;
    bool as_sp = false;
    int factor = 1;
    int added_multiplier = 0;
    bool marks_star = false;
    bool lowers_threshold = false;

    // Reaction: "Meisterparade" is checked too when an announcement is given.
    bool master_when_announced = false;
    // Reaction: the defender's own penalty, with this share of the announcement, and
    // the roll.
    int own_penalty = 0;
    Share own_share = Share::none;
    Defence defence = Defence::parade;

    // The help: the letter's form and, when it differs from `display`, its name.
    std::string help_text{};
    std::string help_name{};

    const std::string& rule_for(bool beast) const { return beast && !beast_rule.empty() ? beast_rule : rule; }
    // `share` of an announcement.
    static Num part(Share share, std::int64_t announcement);
};
// Attacks first, then reactions, each in the order they are offered.
const std::vector<Maneuver>& maneuvers();
const Maneuver* find_maneuver(ManeuverKind kind, std::string_view letter);
// The maneuvers of one kind; attacks optionally in the order an exchange works them.
const std::vector<const Maneuver*>& maneuvers_of(ManeuverKind kind, bool exchange_order = false);
const Table<int>& evade_mods();
// Every name a weapon type's maneuver column may list: those the maneuvers check and
// those the abilities and the exchange check by name.
std::vector<std::string> weapon_maneuver_names();

bool is_distance_class(std::string_view s);
bool is_hitzone_code(std::string_view s);
std::string normalize_location(std::string_view loc);
// Dative zone name for wound messages; throws DataError for a non-zone code.
const std::string& loclookup(std::string_view loc);

std::optional<int> get_dk_distance(std::string_view need, const TextOrList& has);
// 0, 6, or nullopt for "nan" (the weapon cannot be used in that class).
std::optional<int> get_dk_atmod(std::string_view need, const TextOrList& has);
inline std::optional<int> get_dk_pamod(std::string_view need, const TextOrList& has) {
    return get_dk_atmod(need, has);
}
std::optional<int> get_dk_evademod(std::string_view has);

std::vector<std::string> intersection(const std::vector<std::string>& a, const std::vector<std::string>& b);

std::string lightmod_help();

} // namespace tharnok
