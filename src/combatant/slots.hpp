#pragma once
// Where a fighter's weapons lie and which of them a roll takes: the key of a weapon
// in the record (a slot of a non-player character or a beast's natural weapon by
// number) and the hand a command names. The slot and arm names come from their key
// sets in auxiliary/keys.hpp; nothing here spells them again.

#include "auxiliary/keys.hpp"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tharnok {

// The key of a weapon in a fighter's record: a slot of a non-player character
// (`Slot::right` ...), or a beast's natural weapon by its number (1, 2, 3 ...).
// Natural weapons sort first, by number, then the slots in table order.
class WepKey {
public:
    constexpr WepKey(Slot slot) : key_(slot) {} // NOLINT(google-explicit-constructor): a slot is a key
    constexpr explicit WepKey(std::int64_t natural) : key_(natural) {}

    constexpr std::optional<Slot> slot() const {
        if (const Slot* s = std::get_if<Slot>(&key_)) return *s;
        return std::nullopt;
    }
    constexpr std::optional<std::int64_t> natural() const {
        if (const std::int64_t* n = std::get_if<std::int64_t>(&key_)) return *n;
        return std::nullopt;
    }
    // The key as the save file and the messages write it: "right", "2".
    std::string str() const {
        if (auto n = natural()) return std::to_string(*n);
        return key_str(*slot());
    }
    friend constexpr bool operator==(const WepKey&, const WepKey&) = default;
    friend constexpr auto operator<=>(const WepKey&, const WepKey&) = default;

private:
    std::variant<std::int64_t, Slot> key_;
};

// The hand a roll is made with, as a command names it: the default hand (the right
// arm; a beast's first natural weapon), an arm, or a beast's natural weapon by number.
class Hand {
public:
    constexpr Hand() = default; // the default hand
    constexpr Hand(Arm arm) : which_(arm) {} // NOLINT(google-explicit-constructor): an arm is a hand
    static constexpr Hand natural(std::int64_t number) {
        Hand h;
        h.which_ = number;
        return h;
    }

    constexpr bool is_default() const { return std::holds_alternative<std::monostate>(which_); }
    constexpr std::optional<Arm> arm() const {
        if (const Arm* a = std::get_if<Arm>(&which_)) return *a;
        return std::nullopt;
    }
    constexpr std::optional<std::int64_t> natural() const {
        if (const std::int64_t* n = std::get_if<std::int64_t>(&which_)) return *n;
        return std::nullopt;
    }
    // The hand as a command gives it: "ra", "la", "2"; "0" for the default.
    std::string str() const {
        if (auto a = arm()) return key_str(*a);
        return std::to_string(natural().value_or(0));
    }
    friend constexpr bool operator==(const Hand&, const Hand&) = default;

private:
    std::variant<std::monostate, Arm, std::int64_t> which_;
};

} // namespace tharnok
