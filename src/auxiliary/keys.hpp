#pragma once
// The fixed keys of a fighter's record as types: attributes, modifiers, the action
// budget, wound zones, the overall status, the posture, the weapon slots and the
// arms. Each key set has one name table; the save file, the messages and the reports
// use those names, the code uses the enumerators, so a misspelt key no longer compiles.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tharnok {

// The eight attributes, in the order the reports list them.
enum class Attr { MU, KL, IN, CH, FF, GE, KO, KK, count };
// The modifiers every fighter holds.
enum class Mod { nextmod, ATmod, PAmod, ATrmod, PArmod, ATlmod, PAlmod, PAinimod, lepmod, aumod, count };
// The kinds of the action budget.
enum class Act { actions, reactions, uactions, ureactions, exreactions, exactions, freeactions, count };
// The hit zones that take wounds ("rü" is read as ru before it gets here).
enum class Zone { ko, br, ba, ru, ra, la, rb, lb, count };
// The overall combat status, in rising severity.
enum class Overall {
    normal,
    left_arm_useless,
    right_arm_useless,
    down,     // "am Boden"
    kneeling, // "auf den Knien"
    ongoing,  // a long action runs
    stunned,  // "t. kampfunfähig": for a few rounds
    incapacitated,
    unconscious,
    dying,
    dead,
    count
};
enum class Posture { standing, kneeling, lying, count };
// The kind of a weapon record: close combat (natural weapons too) or ranged.
enum class Reach { close, ranged, count };
// The weapon slots of a non-player character: two sheaths, two hands and the belt.
enum class Slot { rightholster, leftholster, right, left, side, count };
// The arms, as commands and messages name them.
enum class Arm { ra, la, count };
// What the combat summary counts per fighter: rolls made and how many of them
// succeeded, hit points announced, damage points and wounds taken.
enum class Count {
    attacks,
    attack_hits,
    shots,
    shot_hits,
    parades,
    parades_held,
    evasions,
    evasions_held,
    tp_announced,
    sp_taken,
    wounds_taken,
    count
};

// What a budget lookup may spend (check_action).
enum class ActMode { all, allnoex, active, activenoex, passive, passivenoex, free };

template <class E> inline constexpr std::size_t key_count = static_cast<std::size_t>(E::count);

template <class E> struct KeyNames;
template <> struct KeyNames<Attr> {
    static constexpr std::array<std::string_view, key_count<Attr>> names = {"MU", "KL", "IN", "CH",
                                                                            "FF", "GE", "KO", "KK"};
};
template <> struct KeyNames<Mod> {
    static constexpr std::array<std::string_view, key_count<Mod>> names = {
        "nextmod", "ATmod", "PAmod", "ATrmod", "PArmod", "ATlmod", "PAlmod", "PAinimod", "lepmod", "aumod"};
};
template <> struct KeyNames<Act> {
    static constexpr std::array<std::string_view, key_count<Act>> names = {
        "actions", "reactions", "uactions", "ureactions", "exreactions", "exactions", "freeactions"};
};
template <> struct KeyNames<Zone> {
    static constexpr std::array<std::string_view, key_count<Zone>> names = {"ko", "br", "ba", "ru",
                                                                            "ra", "la", "rb", "lb"};
};
template <> struct KeyNames<Overall> {
    static constexpr std::array<std::string_view, key_count<Overall>> names = {
        "normal",          "linker Arm nutzlos", "rechter Arm nutzlos", "am Boden",
        "auf den Knien",   "ongoing",            "t. kampfunfähig",     "kampfunfähig",
        "bewustlos",       "sterbend",           "tot"};
    static constexpr std::array<int, key_count<Overall>> severity = {0, 5, 5, 20, 20, 30, 40, 50, 80, 90, 100};
};
template <> struct KeyNames<Posture> {
    static constexpr std::array<std::string_view, key_count<Posture>> names = {"stehend", "kniend", "liegend"};
};

template <> struct KeyNames<Count> {
    static constexpr std::array<std::string_view, key_count<Count>> names = {
        "angriffe", "angriffe_treffer", "schuesse", "schuesse_treffer", "paraden", "paraden_gelungen",
        "ausweichen", "ausweichen_gelungen", "tp", "sp", "wunden"};
};

template <> struct KeyNames<Reach> {
    static constexpr std::array<std::string_view, key_count<Reach>> names = {"close", "ranged"};
};

template <> struct KeyNames<Slot> {
    static constexpr std::array<std::string_view, key_count<Slot>> names = {"rightholster", "leftholster", "right",
                                                                            "left", "side"};
};

// Each arm's hand slot and the sheath that a draw into it takes first.
template <> struct KeyNames<Arm> {
    static constexpr std::array<std::string_view, key_count<Arm>> names = {"ra", "la"};
    static constexpr std::array<Slot, key_count<Arm>> held = {Slot::right, Slot::left};
    static constexpr std::array<Slot, key_count<Arm>> sheath = {Slot::rightholster, Slot::leftholster};
};

template <class E> constexpr std::string_view key_name(E e) {
    return KeyNames<E>::names[static_cast<std::size_t>(e)];
}
template <class E> std::string key_str(E e) { return std::string(key_name(e)); }

template <class E> constexpr std::optional<E> key_from_name(std::string_view name) {
    for (std::size_t i = 0; i < key_count<E>; ++i)
        if (KeyNames<E>::names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

// Every key of a set, in table order.
template <class E> constexpr std::array<E, key_count<E>> all_keys() {
    std::array<E, key_count<E>> keys{};
    for (std::size_t i = 0; i < key_count<E>; ++i)
        keys[i] = static_cast<E>(i);
    return keys;
}

constexpr int severity(Overall s) { return KeyNames<Overall>::severity[static_cast<std::size_t>(s)]; }

constexpr Slot hand_slot_of(Arm arm) { return KeyNames<Arm>::held[static_cast<std::size_t>(arm)]; }
constexpr Slot sheath_of(Arm arm) { return KeyNames<Arm>::sheath[static_cast<std::size_t>(arm)]; }
// Whether the slot is a hand; every other slot holds a weapon to be drawn.
constexpr bool in_hand(Slot slot) {
    for (Arm arm : all_keys<Arm>())
        if (hand_slot_of(arm) == slot) return true;
    return false;
}

// One value per key of a fixed key set, held in place (no heap).
template <class E, class T> class KeyArray {
public:
    constexpr KeyArray() = default;
    // Every key holding `fill`.
    constexpr explicit KeyArray(T fill) { values_.fill(fill); }
    constexpr T& operator[](E e) { return values_[static_cast<std::size_t>(e)]; }
    constexpr const T& operator[](E e) const { return values_[static_cast<std::size_t>(e)]; }
    static constexpr std::size_t size() { return key_count<E>; }
    // By name, for names that come from outside (a rule table's column, a test's
    // table); std::out_of_range for a name outside the set.
    T& at(std::string_view name) { return values_.at(index_of(name)); }
    const T& at(std::string_view name) const { return values_.at(index_of(name)); }
    // The values in table order; pair them with all_keys<E>() for their names.
    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }
    friend bool operator==(const KeyArray&, const KeyArray&) = default;

private:
    static std::size_t index_of(std::string_view name) {
        auto key = key_from_name<E>(name);
        return key ? static_cast<std::size_t>(*key) : key_count<E>;
    }
    std::array<T, key_count<E>> values_{};
};

} // namespace tharnok
