/*
 * Checks how the encounter list hands out slots and names, and what survives hiding, clearing,
 * copying and moving it. Most steps are command lines, but states that no command here produces,
 * such as a gap in the slots, are set up on the container directly. A removed fighter is only
 * hidden and goes on occupying its slot and name, whereas "clear" really empties the list.
 */
#include "auxiliary/errors.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using tharnok::testing::Env;

TEST(CombatList, HiddenFightersKeepTheirSlotAndName) {
    Env env;
    env.run("add A 10");
    env.run("add B 10");
    env.run("add C 10");
    env.run("rem2");
    env.run("add B 12");
    EXPECT_EQ(env.list.combatants.size(), 4u);
    // The hidden B still counts as a holder of its name, so the new one gets a suffix, and slot 4
    // rather than the 2 of the hidden one.
    EXPECT_EQ(env.fighter(4).name, "B_1");
    EXPECT_FALSE(env.fighter(2).show);
    env.run("ini2 5"); // a hidden fighter still answers to commands
    EXPECT_EQ(env.fighter(2).status.initiative.str(), "15.0");
}

TEST(CombatList, UniqueNames) {
    Env env;
    env.run("add Wache 10");
    env.run("add Wache 10");
    env.run("add Wache_1 10");
    env.run("add Ork 10");
    env.run("add Ork 10");
    env.run("add Ork 10");
    std::vector<std::string> names;
    for (auto& [slot, c] : env.list.combatants)
        names.push_back(c.name);
    // A suffix is added to the full name as typed, so a typed "Wache_1" that is taken becomes
    // "Wache_1_1", while the third "Ork" moves on to the next number.
    EXPECT_EQ(names, (std::vector<std::string>{"Wache", "Wache_1", "Wache_1_1", "Ork", "Ork_1", "Ork_2"}));
}

TEST(CombatList, ClearKeepsRoundLightAndGround) {
    Env env;
    env.run("add A 10");
    env.run("licht fackel");
    env.run("kr");
    env.list.ground.push_back("Säbel");
    env.run("clear");
    EXPECT_TRUE(env.list.combatants.empty());
    EXPECT_EQ(env.list.round_counter, 2);
    EXPECT_EQ(env.list.light, "fackel");
    EXPECT_EQ(env.list.ground.size(), 1u);
    EXPECT_TRUE(env.list.set);
    env.run("add B 10");
    // With no fighters left, numbering starts again at 1.
    EXPECT_EQ(env.list.combatants.begin()->first, 1);
}

TEST(CombatList, RoundSkipsHiddenFighters) {
    Env env;
    env.run("add A 10");
    env.run("1 lang Ritual 5");
    env.run("rem1");
    EXPECT_EQ(env.run("kr"), "Neue Kamprunde (2)\n");
    // Starting the ritual used one of its five actions; the new round leaves the remaining four of
    // a hidden fighter alone.
    EXPECT_EQ(env.fighter(1).status.ongoing, Num(4));
    EXPECT_EQ(env.run("clear"), "");
    EXPECT_EQ(env.run("kr"), "Neue Kamprunde (3)\n");
}

// A fighter knows the list it belongs to, so copying, moving and assigning a list must each point
// the fighters at their new owner.
TEST(CombatList, CopiesPointToThemselves) {
    Env env;
    env.run("add A 10");
    env.run("add B 12");
    combatlist copy = env.list;
    for (auto& [slot, c] : copy.combatants)
        EXPECT_TRUE(c.belongs_to(&copy));
    combatlist moved = std::move(copy);
    for (auto& [slot, c] : moved.combatants)
        EXPECT_TRUE(c.belongs_to(&moved));
    env.list = moved;
    for (auto& [slot, c] : env.list.combatants)
        EXPECT_TRUE(c.belongs_to(&env.list));
    env.run("ini1 3");
    // The assigned list has fighters of its own: changing one there leaves the source at 10.0.
    EXPECT_EQ(moved.combatants.at(1).status.initiative.str(), "10.0");
}

TEST(CombatList, NewSlotIsAboveTheHighestInUse) {
    Env env;
    env.run("add A 10");
    env.run("add B 10");
    env.list.combatants.erase(1); // as a loaded file with a gap would leave it
    // The gap at 1 is not filled, and the number is not taken from the size either: one fighter
    // plus one would give 2, which B holds.
    env.run("add C 10");
    EXPECT_EQ(env.fighter(2).name, "B");
    EXPECT_EQ(env.fighter(3).name, "C");
}

TEST(CombatList, NoSlotBeyondTheLimit) {
    Env env;
    env.run("add A 10");
    // Copied out first, because erase destroys the fighter in the list.
    combatant moved = env.list.combatants.at(1);
    env.list.combatants.erase(1);
    env.list.combatants.insert_or_assign(combatlist::MAX_SLOT, std::move(moved)); // as a loaded file may leave it
    // The next slot would be one above the highest in use, which is already the limit, so adding
    // fails and the list stays as it was.
    EXPECT_THROW(env.run("add B 10"), Error);
    EXPECT_EQ(env.list.combatants.size(), 1u);
}
