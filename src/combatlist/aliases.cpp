/*
 * Resolves an alias key to the words of its registry row and tests tokens against them; both token
 * tests go through aliases_of, so a key that no row carries throws InternalError instead of
 * counting as no match.
 */
#include "combatlist/aliases.hpp"

#include "auxiliary/errors.hpp"
#include "auxiliary/num.hpp"
#include "combatlist/commands.hpp"

namespace tharnok {

const std::vector<std::string>& aliases_of(std::string_view key) {
    for (const auto& c : commands())
        if (!c.alias.empty() && c.alias == key) return c.words;
    throw InternalError("unknown command alias key: " + std::string(key));
}

bool matches_alias(std::string_view token, std::string_view key) {
    for (const auto& w : aliases_of(key))
        if (token == w) return true;
    return false;
}

std::string get_prefixed_alias(std::string_view token, std::string_view key) {
    // A bare word gives "": the size test demands at least one character after it.
    for (const auto& w : aliases_of(key))
        if (token.size() > w.size() && token.substr(0, w.size()) == w &&
            is_unsigned_int(token.substr(w.size())))
            return w;
    return "";
}

std::optional<double> parse_damage_multiplier(std::string_view token) {
    if (token.empty() || token[0] != 'x') return std::nullopt;
    return parse_decimal(with_decimal_point(token.substr(1)));
}

} // namespace tharnok
