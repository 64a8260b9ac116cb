/*
 * Answers rule questions from fixed tables: which modifier belongs to a word or short code, which
 * maneuver a letter stands for, and how far apart two distance classes lie. The tables built here
 * are function-local statics, filled on the first call and constant afterwards, so the references
 * and pointers handed out stay valid until the program ends. Modifier tables are searched from the
 * front with an exact comparison of bytes. A failed search gives null, nullopt, false or -1, while
 * hitzone_phrase and loclookup throw.
 */
#include "auxiliary/rules.hpp"

#include "auxiliary/errors.hpp"

#include <algorithm>
#include <cstdlib>

namespace tharnok {

// Rolls 1 to 6 give the legs and 7 to 12 the arms, odd for left and even for right; 13 to 15 give
// the belly, 16 to 18 the chest, 19 and 20 the head.
const std::string& hitzone_phrase(int w20) {
    static const std::array<std::string, 20> zones = {
        "das linke Bein",  "das rechte Bein", "das linke Bein",  "das rechte Bein", "das linke Bein",
        "das rechte Bein", "den linken Arm",  "den rechten Arm", "den linken Arm",  "den rechten Arm",
        "den linken Arm",  "den rechten Arm", "den Bauch",       "den Bauch",       "den Bauch",
        "die Brust",       "die Brust",       "die Brust",       "den Kopf",        "den Kopf"};
    // Must come before the index below: a roll of 0 would become -1 and, cast to std::size_t, a
    // huge index.
    if (w20 < 1 || w20 > 20) throw InternalError("hit zone roll out of range: " + std::to_string(w20));
    return zones[static_cast<std::size_t>(w20 - 1)];
}

// Each size stands twice, as a word and as a short code, and both entries must carry the same
// number.
const Table<int>& sizemods() {
    static const Table<int> t = {{"winzig", 8}, {"w", 8}, {"sehr klein", 6},  {"sk", 6},
                                 {"klein", 4},  {"k", 4}, {"mittel", 2},      {"m", 2},
                                 {"gross", 0},  {"g", 0}, {"sehr gross", -2}, {"sg", -2}};
    return t;
}

// A short code has its meaning only within its own table: "m" is 4 here but 2 in sizemods.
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

// Kept apart from lightmods because lightmod_help lists exactly these keys; a word added here
// appears in both.
const Table<int>& named_lightmods() {
    static const Table<int> t = {{"normal", 0},        {"sonnenschein", 0},
                                 {"fackel", 3},        {"lagerfeuer", 1},
                                 {"dämmerung", 2},     {"mondlicht", 3},
                                 {"dunst", 2},         {"nebel", 4},
                                 {"dichter nebel", 6}, {"undurchdringlicher nebel", 8},
                                 {"sternenlicht", 5},  {"dunkelheit", 8}};
    return t;
}

const Table<int>& lightmods() {
    static const Table<int> t = [] {
        Table<int> all = named_lightmods();
        // Adds the keys "-8" to "0", each with its own number as the modifier, so "-3" gives -3.
        for (int k = -8; k <= 0; ++k)
            all.emplace_back(std::to_string(k), k);
        // std::to_string(1) gives "1" without a sign, so the keys with a plus are written out.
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
// The same table object serves both, so a changed value in postureatmods changes the parade too.
const Table<int>& posturepamods() { return postureatmods(); }

// A letter is unique only within its kind: "p" is Passierschlag as an attack and Meisterparade as
// a reaction. The ranks also start at 0 in each kind.
const std::vector<Maneuver>& maneuvers() {
    using K = ManeuverKind;
    // letter, kind, display, rule, beast rule, needs a reaction, Meisterparade when
    // announced, exchange rank
    static const std::vector<Maneuver> t = {
        {"w", K::attack, "Wuchtschlag", "Wuchtschlag", "", false, false, 0},
        {"f", K::attack, "Finte", "Finte", "", false, false, 1},
        {"g", K::attack, "Gezielter Stich", "Gezielter Stich", "", false, false, 2},
        {"s", K::attack, "Sturmangriff", "Sturmangriff", "", true, false, 3},
        {"h", K::attack, "Hammerschlag", "Hammerschlag", "", true, false, 11},
        {"p", K::attack, "Passierschlag", "Passierschlag", "", false, false, 6},
        {"t", K::attack, "Todesstoß", "Todesstoss", "", true, false, 4},
        {"e", K::attack, "Entwaffnen", "Entwaffnen", "", false, false, 9},
        {"n", K::attack, "Niederwerfen", "Niederwerfen", "", false, false, 10},
        {"b", K::attack, "Befreiungsschlag", "Befreiungsschlag", "", true, false, 5},
        {"d", K::attack, "Doppelangriff", "Doppelangriff", "Doppelschlag", false, false, 8},
        {"a", K::attack, "Ausfall", "Ausfall", "", false, false, 7},
        {"p", K::reaction, "Meisterparade", "", "", false, true, 0},
        {"e", K::reaction, "Entwaffnen", "Entwaffnen", "", false, false, 1},
        {"a", K::reaction, "Ausweichen", "", "", false, true, 2},
        {"m", K::reaction, "Gezieltes Ausweichen", "", "", false, true, 3},
        {"b", K::reaction, "Binden", "Binden", "", false, false, 4},
        {"g", K::reaction, "Gegenhalten", "Gegenhalten", "", false, false, 5},
        {"w", K::reaction, "Windmühle", "Windmühle", "", false, false, 6},
    };
    return t;
}

// Returns a pointer into the static table, which the caller must not free, or null when the kind
// has no such letter.
const Maneuver* find_maneuver(ManeuverKind kind, std::string_view letter) {
    for (const auto& m : maneuvers())
        if (m.kind == kind && m.letter == letter) return &m;
    return nullptr;
}

std::vector<const Maneuver*> maneuvers_of(ManeuverKind kind, bool exchange_order) {
    std::vector<const Maneuver*> out;
    for (const auto& m : maneuvers())
        if (m.kind == kind) out.push_back(&m);
    // Table order starts w, f, g, s, h; by rank the attacks run w, f, g, s, t, b, p, a, d, e, n,
    // h. For reactions both orders are the same.
    if (exchange_order)
        std::stable_sort(out.begin(), out.end(),
                         [](const Maneuver* a, const Maneuver* b) { return a->exchange_rank < b->exchange_rank; });
    return out;
}

const Table<int>& evade_mods() {
    static const Table<int> t = {{"H", 4}, {"N", 2}, {"S", 1}, {"P", 0}, {"X", 0}};
    return t;
}

// The index in DISTANZKLASSEN, 0 for "H" up to 4 for "X", serves as the scale on which distances
// are measured, so the order of that array matters.
static int dk_position(std::string_view c) {
    for (std::size_t i = 0; i < DISTANZKLASSEN.size(); ++i)
        if (DISTANZKLASSEN[i] == c) return static_cast<int>(i);
    return -1;
}

bool is_distance_class(std::string_view s) { return dk_position(s) >= 0; }

bool is_hitzone_code(std::string_view s) {
    return std::find(HITZONE_CODES.begin(), HITZONE_CODES.end(), s) != HITZONE_CODES.end();
}

// "rü" is the one spelling that differs from its code; is_hitzone_code knows only "ru", so
// normalize first.
std::string normalize_location(std::string_view loc) {
    if (loc == "rü") return "ru";
    return std::string(loc);
}

const std::string& loclookup(std::string_view loc) {
    static const Table<std::string> names = {
        {"ko", "Kopf"},        {"br", "Brust"},      {"ba", "Bauch"},        {"ru", "Rücken"},
        {"ra", "rechten Arm"}, {"la", "linken Arm"}, {"rb", "rechtem Bein"}, {"lb", "linkem Bein"}};
    const std::string* n = table_find(names, normalize_location(loc));
    if (!n) throw DataError("Unbekannte Trefferzone: " + std::string(loc));
    return *n;
}

// Smallest number of steps from the needed class to one that the weapon has. For need "S" (2) and
// has "HN" (0 and 1) the steps are 2 and 1, so the result is 1. A "-" on either side gives 0 and
// is tested first, since "-" is no class and would otherwise end in nullopt.
std::optional<int> get_dk_distance(std::string_view need, const TextOrList& has) {
    if (const auto* s = std::get_if<std::string>(&has); s && *s == "-") return 0;
    if (need == "-") return 0;
    int np = dk_position(need);
    if (np < 0) return std::nullopt;
    std::vector<int> positions;
    for (std::size_t i = 0; i < DISTANZKLASSEN.size(); ++i) {
        const std::string& c = DISTANZKLASSEN[i];
        bool present = false;
        if (const auto* s = std::get_if<std::string>(&has)) {
            // A text is searched for the class letter, so "HN" holds two classes; in a list an
            // entry must equal the class exactly.
            present = s->find(c) != std::string::npos;
        } else {
            const auto& l = std::get<std::vector<std::string>>(has);
            present = std::find(l.begin(), l.end(), c) != l.end();
        }
        if (present) positions.push_back(static_cast<int>(i));
    }
    if (positions.empty()) return std::nullopt;
    // Any start above 4 works, the largest distance between five classes.
    int best = 99;
    for (int p : positions)
        best = std::min(best, std::abs(p - np));
    return best;
}

// Only the exact class or a neighbour is usable: need "P" with has "N" is two steps apart and
// gives nullopt, not a larger penalty.
std::optional<int> get_dk_atmod(std::string_view need, const TextOrList& has) {
    auto d = get_dk_distance(need, has);
    if (!d) return std::nullopt;
    if (*d == 0) return 0;
    if (*d == 1) return 6;
    return std::nullopt;
}

std::optional<int> get_dk_evademod(std::string_view has) {
    const int* v = table_find(evade_mods(), has);
    if (!v) return std::nullopt;
    return *v;
}

// Keeps the order of a and drops repeats: x, y, x against x gives a single x.
std::vector<std::string> intersection(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> out;
    for (const auto& x : a)
        if (std::find(b.begin(), b.end(), x) != b.end() && std::find(out.begin(), out.end(), x) == out.end())
            out.push_back(x);
    return out;
}

// The names come from the table, but the range -8 to +2 is plain text and must be changed together
// with lightmods.
std::string lightmod_help() {
    return fmt("Gültige Lichtverhältnisse: %s. Zahlenformat: ganze Zahl mit optionalem Vorzeichen, z.B. -2, "
               "0, +1 (gültig: -8 bis +2).",
               {join(table_keys(named_lightmods()), ", ")});
}

} // namespace tharnok
