/*
 * Maps command words to fixed keys and tests typed tokens against them, either as a whole word or
 * as a word followed by digits. An unknown key is an internal error, not a failed match.
 */
#include "combatlist/aliases.hpp"

#include "auxiliary/errors.hpp"
#include "auxiliary/num.hpp"

namespace tharnok {

const AliasTable& COMMAND_ALIASES() {
    // Built once on the first call, so the references handed out stay valid.
    static const AliasTable t = {
        {"direktaktion_ausfall", {"q", "aus"}}, {"direktaktion_entwaffnen", {"e"}},
        {"ziehen", {"ziehen", "zie", "z"}},     {"aufstehen", {"aufstehen", "auf"}},
        {"reaktion", {"rk", "reaktion"}},       {"aktion", {"ak", "aktion"}},
    };
    return t;
}

const std::vector<std::string>& aliases_of(std::string_view key) {
    for (const auto& [k, words] : COMMAND_ALIASES())
        if (k == key) return words;
    throw InternalError("unknown command alias key: " + std::string(key));
}

bool matches_alias(std::string_view token, std::string_view key) {
    for (const auto& w : aliases_of(key))
        if (token == w) return true;
    return false;
}

std::string get_prefixed_alias(std::string_view token, std::string_view key) {
    // For "z12" and the key "ziehen", the first two words fail and "z" is returned. A bare "z" has
    // no digits and gives "".
    for (const auto& w : aliases_of(key))
        if (token.size() > w.size() && token.substr(0, w.size()) == w &&
            is_unsigned_int(token.substr(w.size())))
            return w;
    return "";
}

std::optional<double> parse_damage_multiplier(std::string_view token) {
    if (token.empty() || token[0] != 'x') return std::nullopt;
    std::string rest(token.substr(1));
    // A decimal comma becomes a point, so "x1,5" is parsed as 1.5.
    for (auto& ch : rest)
        if (ch == ',') ch = '.';
    return parse_decimal(rest);
}

} // namespace tharnok
