#pragma once
// The command aliases: the words of the registry rows that carry an alias key
// ("ziehen", "direktaktion_ausfall"), looked up by that key.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tharnok {

const std::vector<std::string>& aliases_of(std::string_view key);
bool matches_alias(std::string_view token, std::string_view key);
// The first word of `key` that the token starts with, the rest being digits; "" when none.
std::string get_prefixed_alias(std::string_view token, std::string_view key);
// "x2", "x1,5", "x0.5" -> the multiplier; nullopt otherwise.
std::optional<double> parse_damage_multiplier(std::string_view token);

} // namespace tharnok
