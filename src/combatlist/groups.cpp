// Composing groups from group files.
#include "auxiliary/errors.hpp"
#include "auxiliary/sections.hpp"
#include "combatlist/combatlist.hpp"

namespace tharnok {

std::string too_big_group_message() {
    return "Eine Kampfgruppe hat höchstens " + std::to_string(combatlist::MAX_GROUP_SIZE) + " Kämpfer.";
}

void combatlist::add_group(const std::string& filename, std::int64_t number) {
    for (const auto& name : compose_group(filename, number))
        add_combatant(name);
}

std::vector<std::string> combatlist::compose_group(const std::string& filename, std::int64_t number) {
    // A typed size of millions would build that many names before a single fighter.
    if (number > MAX_GROUP_SIZE) throw Error(too_big_group_message());
    const Located file = services().data.folders.locate(K_path, filename);
    SectionMap f = group_readin(file.path, file.shown);
    Random& rng = services().rng;
    const Section& single = f["single"];
    const Section& fraction = f["fraction"];

    // Every draw happens before the first fighter is generated.
    std::vector<std::int64_t> counts;
    for (const auto& line : single.lines)
        counts.push_back(get_gaussvalue(rng, single, line).trunc());
    std::vector<double> shares;
    for (const auto& line : fraction.lines)
        shares.push_back(get_gaussvalue(rng, fraction, line).value());

    const std::size_t limit = number > 0 ? static_cast<std::size_t>(number) : 0;
    std::vector<std::string> names;
    // Never more names than places: a huge drawn count cannot flood the list.
    auto append = [&](const std::string& name, std::int64_t times) {
        for (std::int64_t i = 0; i < times && names.size() < limit; ++i)
            names.push_back(name);
    };
    for (std::size_t i = 0; i < single.lines.size(); ++i)
        append(single.text(single.lines[i], 0), counts[i]);

    const std::int64_t left = number - static_cast<std::int64_t>(names.size());
    if (left > 0 && !shares.empty()) {
        double total = 0.0;
        for (double s : shares)
            total += s;
        for (std::size_t i = 0; i < fraction.lines.size(); ++i) {
            // Shares that add up to 0 count as equal shares (see docs/DECISIONS.md).
            const double share = total == 0.0 ? 1.0 / static_cast<double>(shares.size()) : shares[i] / total;
            const double c = round_half_even(share * static_cast<double>(left));
            append(fraction.text(fraction.lines[i], 0), Num::real(c).trunc());
        }
    }
    if (names.size() > limit) names.resize(limit);
    return names;
}

} // namespace tharnok
