// The shipped data set as a game master meets it: groups that fill up, archetypes that
// carry what their description promises, armor that common weapons can get through.
#include "auxiliary/sections.hpp"
#include "combatlist/combatlist.hpp"

#include <functional>
#include <gtest/gtest.h>

using namespace tharnok;

namespace {

const std::string ROOT = std::string(THARNOK_SOURCE_DIR) + "/";

struct Shipped {
    RuleData data = RuleData::load(DataFolders(ROOT));
    CollectOutput out;
};

} // namespace

// A group's size is settled when it is composed; generating its members only turns
// the names into fighters. So every seed composes, and one seed generates them all.
TEST(ShippedData, EveryGroupGivesTheAskedNumberAtEveryCount) {
    Shipped s;
    const auto groups = get_Kcombatants(DataFolders(ROOT));
    ASSERT_FALSE(groups.empty());
    for (const auto& g : groups) {
        for (std::uint64_t seed = 1; seed <= 50; ++seed) {
            EngineRandom rng(seed);
            Services services{rng, s.out, s.data};
            for (std::int64_t number = 1; number <= 30; ++number) {
                combatlist list(services);
                if (seed == 1) {
                    list.add_group(g, number);
                    ASSERT_EQ(static_cast<std::int64_t>(list.combatants.size()), number) << g << ", " << number;
                } else {
                    ASSERT_EQ(static_cast<std::int64_t>(list.compose_group(g, number).size()), number)
                        << g << ", " << number << " Kämpfer, Startwert " << seed;
                }
            }
            s.out.lines.clear();
        }
    }
}

TEST(ShippedData, FightersCarryWhatTheirDescriptionNames) {
    Shipped s;
    EngineRandom rng(11);
    Services services{rng, s.out, s.data};
    struct Promise {
        std::string archetype;
        std::function<bool(const combatant&)> kept;
    };
    const std::vector<Promise> promises = {
        {"Orkhäuptling", [](const combatant& c) { return c.wep.at(Slot::rightholster).hands == std::optional<std::string>("z"); }},
        {"Piratenkapitän", [](const combatant& c) { return c.wep.at(Slot::leftholster).type == "Parierwaffe"; }},
        {"Wachhauptmann", [](const combatant& c) { return c.wep.at(Slot::leftholster).type == "Schild"; }},
        {"Ritter", [](const combatant& c) { return c.wep.at(Slot::leftholster).type == "Schild"; }},
        {"Stadtwache", [](const combatant& c) { return c.wep.at(Slot::leftholster).type == "Schild"; }},
        {"Kultpriester",
         [](const combatant& c) {
             return c.wep.at(Slot::rightholster).name == "Ritualstab" && c.wep.at(Slot::side).name == "Opferdolch";
         }},
        {"Orkschütze", [](const combatant& c) { return c.wep.at(Slot::side).name == "Handbeil"; }},
    };
    for (const auto& p : promises) {
        for (int i = 0; i < 200; ++i) {
            combatlist list(services);
            const auto slot = list.add_combatant(p.archetype);
            const combatant& c = list.combatants.edit(slot);
            ASSERT_TRUE(p.kept(c)) << p.archetype << ": " << c.desc.value_or("") << "\n" << c.wep.at(Slot::rightholster).name << " / "
                                   << c.wep.at(Slot::leftholster).name;
        }
    }
}

// The best blow of a longsword without a strength bonus is 10 hit points: no zone of
// any archetype, with every extra piece it can draw, reaches that.
TEST(ShippedData, NoArchetypeIsUnhurtableByALongsword) {
    Shipped s;
    const Weapon sword = s.data.weplookup("Langschwert");
    const double best = sword.TP[0].value() * 6 + sword.TP[1].value();
    ASSERT_EQ(best, 10.0);
    for (const auto& n : get_Ecombatants(DataFolders(ROOT))) {
        if (n.front() == '_') continue;
        const std::string shown = E_path + n + ".txt";
        SectionMap f = readin(ROOT + shown, shown);
        for (const auto& main : f["armor"].lines) {
            const Armor a = s.data.armorlookup(f["armor"].text(main, 0));
            for (const auto& zone : HITZONE_CODES) {
                double worst = a.zone(zone).value();
                for (const auto& piece : f["morearmor"].lines)
                    worst += s.data.armorlookup(f["morearmor"].text(piece, 0)).zone(zone).value();
                EXPECT_LT(worst, best) << n << " in " << f["armor"].text(main, 0) << ", Zone " << zone;
            }
        }
    }
}
