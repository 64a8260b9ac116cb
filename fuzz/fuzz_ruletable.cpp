// The rule-table reader: the first byte chooses one of the six tables, the rest
// replaces it; what loads must give its records, and a fighter must be made from
// it or refused with a message.
#include "harness.hpp"

#include "combatlist/combatlist.hpp"

#include <utility>

using namespace tharnok;
using namespace tharnok::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // The five tables an input leaves alone are read once, with the folder; only the
    // replaced one is read per input and swapped in for its checks. Reading all six
    // again took a quarter of every run.
    static DataFolder folder;
    static RuleTable RuleData::*const tables[] = {&RuleData::skilltable,    &RuleData::armortable,
                                                  &RuleData::weaponstable,  &RuleData::rweaponstable,
                                                  &RuleData::weaponskilltable, &RuleData::sfpreqstable};
    static const std::string file = datapath + "fuzz.txt";
    if (size == 0) return 0;
    folder.write(file, std::string(reinterpret_cast<const char*>(bytes + 1), size - 1));

    RuleTable table;
    if (!answered("load", [&] { table = get_dictionary(folder.file(file)); })) return 0;
    RuleData& data = folder.data;
    RuleTable& slot = data.*tables[bytes[0] % 6];
    std::swap(slot, table);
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
    std::swap(slot, table);
    return 0;
}
