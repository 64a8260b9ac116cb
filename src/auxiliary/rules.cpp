/*
 * Holds the fixed rule tables as function-local statics and answers lookups on them, so each table
 * is built on its first use and then shared read-only for the rest of the run. Callers get
 * references or pointers into these tables, which stay valid because nothing changes a table after
 * it is built. Most lookups are linear searches with exact text comparison, so case and umlauts
 * must match the key. The weapon reach functions build on one another: a class is turned into a
 * position, positions into a distance, and the distance into a modifier. An unusable combination
 * comes back as an empty optional, while a bad roll or an unknown wound zone throws.
 */
#include "auxiliary/rules.hpp"

#include "auxiliary/errors.hpp"

#include <algorithm>
#include <cstdlib>

namespace tharnok {

// The phrases are in the accusative and indexed by roll minus one. Up to 12 odd rolls hit the left
// side and even ones the right: 7 reads index 6, "den linken Arm", and 8 gives "den rechten Arm".
// 13 to 15 are the belly, 16 to 18 the chest, 19 and 20 the head.
const std::string& hitzone_phrase(int w20) {
    static const std::array<std::string, 20> zones = {
        "das linke Bein",  "das rechte Bein", "das linke Bein",  "das rechte Bein", "das linke Bein",
        "das rechte Bein", "den linken Arm",  "den rechten Arm", "den linken Arm",  "den rechten Arm",
        "den linken Arm",  "den rechten Arm", "den Bauch",       "den Bauch",       "den Bauch",
        "die Brust",       "die Brust",       "die Brust",       "den Kopf",        "den Kopf"};
    // Must come before the index is computed: a roll of 0 would otherwise become a huge unsigned
    // index.
    if (w20 < 1 || w20 > 20) throw InternalError("hit zone roll out of range: " + std::to_string(w20));
    return zones[static_cast<std::size_t>(w20 - 1)];
}

// Each size stands twice, by full name and by short code, and both entries must carry the same
// value. Short codes are unique only within their own table: "m" is 2 here but 4 among the
// distances.
const Table<int>& sizemods() {
    static const Table<int> t = {{"winzig", 8}, {"w", 8}, {"sehr klein", 6},  {"sk", 6},
                                 {"klein", 4},  {"k", 4}, {"mittel", 2},      {"m", 2},
                                 {"gross", 0},  {"g", 0}, {"sehr gross", -2}, {"sg", -2}};
    return t;
}

// The short codes are those of RANGE_CLASSES, so a class from that list can be used directly as a
// key here.
const Table<int>& distancemods() {
    static const Table<int> t = {{"sehr nah", -2},    {"sn", -2}, {"nah", 0},  {"n", 0},
                                 {"mittel", 4},       {"m", 4},   {"weit", 8}, {"w", 8},
                                 {"extrem weit", 12}, {"ew", 12}};
    return t;
}

const Table<int>& zonemods() {
    static const Table<int> t = {{"kopf", 10}, {"ko", 10},   {"k", 10},   {"brust", 6}, {"br", 6},
                                 {"bauch", 6}, {"ba", 6},    {"arm", 10}, {"la", 10},   {"ra", 10},
                                 {"a", 10},    {"bein", 8},  {"rb", 8},   {"lb", 8},    {"hand", 16},
                                 {"fuss", 16}, {"auge", 20}, {"herz", 20}};
    return t;
}

const Table<int>& named_lightmods() {
    static const Table<int> t = {{"normal", 0},        {"sonnenschein", 0},
                                 {"fackel", 3},        {"lagerfeuer", 1},
                                 {"dämmerung", 2},     {"mondlicht", 3},
                                 {"dunst", 2},         {"nebel", 4},
                                 {"dichter nebel", 6}, {"undurchdringlicher nebel", 8},
                                 {"sternenlicht", 5},  {"dunkelheit", 8}};
    return t;
}

// The named conditions come first, followed by the numbers as text. Numbers are matched as
// strings, so the sign matters: "+1" is a key, "1" and "+0" are not.
const Table<int>& lightmods() {
    static const Table<int> t = [] {
        Table<int> all = named_lightmods();
        // Yields the keys "-8" to "0". The positive values are added by hand below because
        // std::to_string writes no plus sign.
        for (int k = -8; k <= 0; ++k)
            all.emplace_back(std::to_string(k), k);
        all.emplace_back("+1", 1);
        all.emplace_back("+2", 2);
        return all;
    }();
    return t;
}

const Table<int>& postureatmods() {
    static const Table<int> t = {{"liegend", 3}, {"kniend", 1}, {"stehend", 0}};
    return t;
}
// Parade uses the same posture values as attack; a change to the table above affects both.
const Table<int>& posturepamods() { return postureatmods(); }

// A letter is unique only within its kind: "w", "g", "p", "e", "b" and "a" each stand for one
// attack and one reaction, so a search needs both. The designated initializers must follow the
// order in which Maneuver declares its fields. Penalty and share work together: "g" with an
// announcement of 6 has 4 plus half of 6, that is 7, while "w" with 6 has just the 6.
const std::vector<Maneuver>& maneuvers() {
    using K = ManeuverKind;
    using S = Share;
    using D = Defence;
    static const std::vector<Maneuver> t = {
        {.letter = "w", .kind = K::attack, .display = "Wuchtschlag", .rule = "Wuchtschlag", .exchange_rank = 0,
         .penalty_share = S::whole, .bonus_share = S::whole, .help_text = "\"w\"[Extraschaden]"},
        {.letter = "f", .kind = K::attack, .display = "Finte", .rule = "Finte", .exchange_rank = 1,
         .penalty_share = S::whole, .parade_share = S::whole, .help_text = "\"f\"[Paradeerschwernis]"},
        {.letter = "g", .kind = K::attack, .display = "Gezielter Stich", .rule = "Gezielter Stich",
         .exchange_rank = 2, .penalty = 4, .penalty_share = S::half, .extra_wounds = 1, .as_sp = true,
         .marks_star = true, .lowers_threshold = true, .help_text = "\"g\"[Rüstungsschutz]"},
        {.letter = "s", .kind = K::attack, .display = "Sturmangriff", .rule = "Sturmangriff", .exchange_rank = 3,
         .needs_reaction = true, .penalty = 4, .bonus_share = S::half, .help_text = "\"s\"[Anlauf in Metern]"},
        {.letter = "h", .kind = K::attack, .display = "Hammerschlag", .rule = "Hammerschlag", .exchange_rank = 11,
         .needs_reaction = true, .penalty = 8, .penalty_share = S::whole, .added_multiplier = 2,
         .marks_star = true, .help_text = "\"h\""},
        {.letter = "p", .kind = K::attack, .display = "Passierschlag", .rule = "Passierschlag", .exchange_rank = 6,
         .penalty_share = S::whole, .passing = true, .help_text = "\"p\""},
        {.letter = "t", .kind = K::attack, .display = "Todesstoß", .rule = "Todesstoss", .exchange_rank = 4,
         .needs_reaction = true, .penalty = 8, .penalty_share = S::half, .extra_wounds = 2, .as_sp = true,
         .lowers_threshold = true, .help_text = "\"t\"[Rüstungsschutz]"},
        {.letter = "e", .kind = K::attack, .display = "Entwaffnen", .rule = "Entwaffnen", .exchange_rank = 9,
         .penalty = 8, .penalty_share = S::whole, .factor = 0, .help_text = "\"e\"[Zuschlag auf KK Probe]"},
        {.letter = "n", .kind = K::attack, .display = "Niederwerfen", .rule = "Niederwerfen", .exchange_rank = 10,
         .penalty = 4, .penalty_share = S::whole, .help_text = "\"n\"[Zuschlag auf KK Probe]"},
        {.letter = "b", .kind = K::attack, .display = "Befreiungsschlag", .rule = "Befreiungsschlag",
         .exchange_rank = 5, .needs_reaction = true, .penalty_share = S::whole,
         .help_text = "\"b\"[+4 Pro Mann]", .help_name = "Befreiungschlag"},
        // The double attack and the sally are worked through by the exchange itself.
        {.letter = "d", .kind = K::attack, .display = "Doppelangriff", .rule = "Doppelangriff",
         .beast_rule = "Doppelschlag", .exchange_rank = 8, .help_text = "\"d\""},
        {.letter = "a", .kind = K::attack, .display = "Ausfall", .rule = "Ausfall", .exchange_rank = 7,
         .shows_announcement = false, .help_text = "\"a\"[Anzahl der erzielten Treffer]"},
        {.letter = "p", .kind = K::reaction, .display = "Meisterparade", .exchange_rank = 0,
         .master_when_announced = true, .own_share = S::whole, .help_text = "\"p\"[Eigene Paradeerschwernis]"},
        {.letter = "e", .kind = K::reaction, .display = "Entwaffnen", .rule = "Entwaffnen", .exchange_rank = 1,
         .own_penalty = 8, .own_share = S::whole, .defence = D::evasion,
         .help_text = "\"e\"[Zuschlag auf KK Probe]"},
        {.letter = "a", .kind = K::reaction, .display = "Ausweichen", .exchange_rank = 2,
         .master_when_announced = true, .own_share = S::whole, .defence = D::evasion, .help_text = "\"a\""},
        {.letter = "m", .kind = K::reaction, .display = "Gezieltes Ausweichen", .exchange_rank = 3,
         .master_when_announced = true, .own_share = S::whole, .defence = D::aimed_evasion,
         .help_text = "\t \"m\"[Eigene Ausweichenerschwernis]"},
        // Binding and the windmill take their own penalty in the exchange.
        {.letter = "b", .kind = K::reaction, .display = "Binden", .rule = "Binden", .exchange_rank = 4,
         .help_text = "\"b[Zusätzliche Ansage zu +4]\""},
        {.letter = "g", .kind = K::reaction, .display = "Gegenhalten", .rule = "Gegenhalten", .exchange_rank = 5,
         .own_penalty = 4, .defence = D::parade_with_at, .help_text = "\"g\"[INI + Attackequalität des Gegners]"},
        {.letter = "w", .kind = K::reaction, .display = "Windmühle", .rule = "Windmühle", .exchange_rank = 6,
         .defence = D::parade_with_at, .help_text = "w"},
    };
    return t;
}

// Turns an announcement into the amount that counts. With half to even rounding, half of 5 (2.5)
// gives 2 and half of 7 (3.5) gives 4.
Num Maneuver::part(Share share, std::int64_t announcement) {
    switch (share) {
    case Share::none: return Num(0);
    case Share::whole: return Num::integer(announcement);
    case Share::half: return round_to_int(Num::integer(announcement) / Num(2));
    }
    return Num(0);
}

std::vector<std::string> weapon_maneuver_names() {
    std::vector<std::string> names;
    // Rule names shared by an attack and a reaction, such as "Entwaffnen", are listed once.
    // Passing attacks are skipped because they check no weapon type, so "Passierschlag" does not
    // appear.
    for (const auto& m : maneuvers())
        for (const std::string* n : {&m.rule, &m.beast_rule})
            if (!m.passing && !n->empty() && std::find(names.begin(), names.end(), *n) == names.end())
                names.push_back(*n);
    // Checked by name: the master parade by the exchange, the others by the abilities.
    for (const char* n : {"Meisterparade", "Klingensturm", "Klingenwand", "Umwandeln", "Defensiver Kampfstil"})
        names.push_back(n);
    return names;
}

// Returns null for a letter that this kind does not have, for example "m" as an attack; the caller
// has to test for it.
const Maneuver* find_maneuver(ManeuverKind kind, std::string_view letter) {
    for (const auto& m : maneuvers())
        if (m.kind == kind && m.letter == letter) return &m;
    return nullptr;
}

const std::vector<const Maneuver*>& maneuvers_of(ManeuverKind kind, bool exchange_order) {
    // Attacks and reactions, each as offered and in the exchange's order.
    static const auto lists = [] {
        // Slots 0 and 1 hold the attacks, 2 and 3 the reactions; the even slot keeps the offered
        // order, the odd one is sorted by rank.
        std::array<std::vector<const Maneuver*>, 4> l;
        for (const auto& m : maneuvers()) {
            const std::size_t k = m.kind == ManeuverKind::attack ? 0 : 2;
            l[k].push_back(&m);
            l[k + 1].push_back(&m);
        }
        // Ranks are compared only within one kind, so attacks and reactions both count from 0. For
        // the attacks the sort gives w, f, g, s, t, b, p, a, d, e, n, h.
        for (std::size_t k : {std::size_t{1}, std::size_t{3}})
            std::stable_sort(l[k].begin(), l[k].end(),
                             [](const Maneuver* a, const Maneuver* b) { return a->exchange_rank < b->exchange_rank; });
        return l;
    }();
    return lists[(kind == ManeuverKind::attack ? 0u : 2u) + (exchange_order ? 1u : 0u)];
}

const Table<int>& evade_mods() {
    static const Table<int> t = {{"H", 4}, {"N", 2}, {"S", 1}, {"P", 0}, {"X", 0}};
    return t;
}

// Position in DISTANZKLASSEN, from 0 for "H" to 4 for "X", or -1. The whole text must match, so
// "HN" is not a class here.
static int dk_position(std::string_view c) {
    for (std::size_t i = 0; i < DISTANZKLASSEN.size(); ++i)
        if (DISTANZKLASSEN[i] == c) return static_cast<int>(i);
    return -1;
}

bool is_distance_class(std::string_view s) { return dk_position(s) >= 0; }

bool is_hitzone_code(std::string_view s) {
    return key_from_name<Zone>(s).has_value();
}

// Only the umlaut spelling of the back is rewritten. Any other text passes through unchecked, so
// the result need not be a zone code.
std::string normalize_location(std::string_view loc) {
    if (loc == "rü") return "ru";
    return std::string(loc);
}

const std::string& loclookup(std::string_view loc) {
    static const Table<std::string> names = {
        {"ko", "Kopf"},        {"br", "Brust"},      {"ba", "Bauch"},        {"ru", "Rücken"},
        {"ra", "rechten Arm"}, {"la", "linken Arm"}, {"rb", "rechtem Bein"}, {"lb", "linkem Bein"}};
    const std::string* n = table_find(names, normalize_location(loc));
    // Quotes the code as it was passed in, not the normalized form.
    if (!n) throw DataError("Unbekannte Trefferzone: " + std::string(loc));
    return *n;
}

// Steps between the class needed and the nearest class the weapon covers. A weapon with "NS"
// (positions 1 and 2) needed at "P" (3) is 1 step away. The result is empty when `need` is no
// class or `has` names none.
std::optional<int> get_dk_distance(std::string_view need, const TextOrList& has) {
    // "-" on either side means distance 0. Both tests must precede the position lookup, which
    // knows no "-" and would make the result empty.
    if (const auto* s = std::get_if<std::string>(&has); s && *s == "-") return 0;
    if (need == "-") return 0;
    int np = dk_position(need);
    if (np < 0) return std::nullopt;
    std::vector<int> positions;
    for (std::size_t i = 0; i < DISTANZKLASSEN.size(); ++i) {
        const std::string& c = DISTANZKLASSEN[i];
        bool present = false;
        if (const auto* s = std::get_if<std::string>(&has)) {
            // A text may run several classes together, hence the substring search; in a list each
            // class must be an element of its own.
            present = s->find(c) != std::string::npos;
        } else {
            const auto& l = std::get<std::vector<std::string>>(has);
            present = std::find(l.begin(), l.end(), c) != l.end();
        }
        if (present) positions.push_back(static_cast<int>(i));
    }
    if (positions.empty()) return std::nullopt;
    // Larger than the greatest possible distance of 4, and replaced for certain since `positions`
    // is not empty here.
    int best = 99;
    for (int p : positions)
        best = std::min(best, std::abs(p - np));
    return best;
}

// For a weapon with "N" alone, needing "N" gives 0, "H" or "S" gives 6, and "P", two steps away,
// gives no value.
std::optional<int> get_dk_atmod(std::string_view need, const TextOrList& has) {
    auto d = get_dk_distance(need, has);
    if (!d) return std::nullopt;
    if (*d == 0) return 0;
    if (*d == 1) return 6;
    return std::nullopt;
}

// Takes exactly one class. An unknown one gives an empty result, which differs from the real 0 of
// "P" and "X".
std::optional<int> get_dk_evademod(std::string_view has) {
    const int* v = table_find(evade_mods(), has);
    if (!v) return std::nullopt;
    return *v;
}

// Keeps the order of `a` and drops repeats: {x, y, x} with {x, z} gives {x}.
std::vector<std::string> intersection(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> out;
    for (const auto& x : a)
        if (std::find(b.begin(), b.end(), x) != b.end() && std::find(out.begin(), out.end(), x) == out.end())
            out.push_back(x);
    return out;
}

// Lists the named conditions only, as lightmods() would mix its number keys into them. The range
// in the text has to agree with the numbers lightmods() adds.
std::string lightmod_help() {
    return fmt("Gültige Lichtverhältnisse: %s. Zahlenformat: ganze Zahl mit optionalem Vorzeichen, z.B. -2, "
               "0, +1 (gültig: -8 bis +2).",
               {join(table_keys(named_lightmods()), ", ")});
}

} // namespace tharnok
