#pragma once
// The command words that more than one place needs (interpreter, help texts,
// control panel): the single place where they are defined.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tharnok {

using AliasTable = std::vector<std::pair<std::string, std::vector<std::string>>>;

const AliasTable& COMMAND_ALIASES();
const std::vector<std::string>& aliases_of(std::string_view key);
bool matches_alias(std::string_view token, std::string_view key);
// The first word of `key` that the token starts with, the rest being digits; "" when none.
std::string get_prefixed_alias(std::string_view token, std::string_view key);
// "x2", "x1,5", "x0.5" -> the multiplier; nullopt otherwise.
std::optional<double> parse_damage_multiplier(std::string_view token);

} // namespace tharnok
