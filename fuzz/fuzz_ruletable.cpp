// The rule-table reader: the first byte chooses one of the six tables, the rest
// replaces it; what loads must give its records, and a fighter must be made from
// it or refused with a message.
#include "harness.hpp"

#include "combatlist/combatlist.hpp"

using namespace tharnok;
using namespace tharnok::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static DataFolder folder;
    static const std::string tables[] = {skillfile,   armorfile,       weaponsfile,
                                         rweaponsfile, weaponskillfile, sfpreqsfile};
    static std::string originals[6];
    static bool read = false;
    if (!read) {
        for (int i = 0; i < 6; ++i) {
            std::ifstream in(folder.file(datapath + tables[i]), std::ios::binary);
            originals[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        read = true;
    }
    if (size == 0) return 0;
    const int which = bytes[0] % 6;
    folder.write(datapath + tables[which], std::string(reinterpret_cast<const char*>(bytes + 1), size - 1));

    RuleData data;
    if (answered("load", [&] { data = RuleData::load(folder.root()); })) {
        for (const auto& entry : data.armortable)
            answered("armor", [&] { (void)data.armorlookup(entry.first); });
        for (const auto& entry : data.weaponstable)
            answered("weapon", [&] { (void)data.weplookup(entry.first); });
        for (const auto& entry : data.rweaponstable)
            answered("ranged weapon", [&] { (void)data.rweplookup(entry.first); });
        for (const auto& entry : data.skilltable)
            answered("skill", [&] { (void)data.atlookup(entry.first); });
        EngineRandom rng(1);
        CollectOutput out;
        Services services{rng, out, data};
        combatlist list(services);
        for (const char* name : {"Söldner", "Bogenschütze", "_Wolf"})
            answered(name, [&] { list.add_combatant(name); });
        answered("overview", [&] { (void)list.get_status(); });
    }
    folder.write(datapath + tables[which], originals[which]);
    return 0;
}
