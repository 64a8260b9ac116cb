// The shooter's side of a ranged attack: aiming time, range class and the shot.
#include "auxiliary/errors.hpp"
#include "support/builder.hpp"
#include "support/surroundings.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// A bow with the bounds 5, 15, 30, 60, 100 m; the ranged value of its holder is
// 7.0 + the skill.
Weapon bow(double laden, const std::string& type = "Bogen") {
    // The texts are the weapon's name, its weapon type and the skill that shoots it. The skill
    // stays "Bogen" whatever type the caller asks for, so a crossbow from this helper still uses
    // the bow skill.
    Weapon w = ranged("Kurzbogen", type, "Bogen");
    // Each number is the first distance of the next class: 4 m is very near, 5 m already near, and
    // from 100 m on nothing can be hit.
    w.Reichweiten = std::vector<Num>{Num(5.0), Num(15.0), Num(30.0), Num(60.0), Num(100.0)};
    w.TPplus = std::vector<Num>{Num(1), Num(0), Num(0), Num(-1), Num(-2)};
    w.Laden = Num(laden);
    // A shooter with a KK below 11 has the target counted one range class further away.
    w.minKK = Num(11);
    return w;
}

// Each call of shooter() builds a new hunter. Tests that loop clear env.fighters after each case,
// so that the next hunter starts without the spent action or carry-over of the last one.
struct Shooting : ::testing::Test {
    FakeSurroundings env;
    combatant& shooter(std::vector<std::string> sfs = {}, double laden = 1.0, double skill = 10.0,
                       const std::string& type = "Bogen") {
        weapon_type(env.data, "Bogen", "0");
        weapon_type(env.data, "Armbrust", "0");
        combatant& c = Build::npc("Jäger").ini(10.0).sfs(std::move(sfs)).into(env);
        c.wep[Slot::right] = bow(laden, type);
        c.skills.mut()["Bogen"] = Num(skill);
        return c;
    }
};

// The base is laden + 1. Quick loading takes 1 off for a bow but a quarter for a crossbow: (3.0 +
// 1) * 0.75 = 3.0. The head adds its full difficulty of 10, a third of it with Scharfschütze, or 1
// with Meisterschütze. A fast shot saves 1 and costs a modifier of 2, which either of these two
// abilities cancels.
TEST_F(Shooting, AimingTime) {
    struct Case {
        double laden;
        const char* type;
        std::vector<std::string> sfs;
        Scalar zone;
        int call;
        bool fast;
        const char* time;
        const char* mod;
    };
    const std::vector<std::string> none, sharp{"Scharfschütze"}, master{"Meisterschütze"}, quick{"Schnelladen"};
    // With laden 0.0 the time reaches -1.0: 0.0 + 1 - 1 for quick loading is 0.0, and the 1 of the
    // fast shot comes off after the bound. In the last row -5.0 + 1 is raised to the integer 0, so
    // adding 6 for the chest prints "6" and not "6.0".
    const std::vector<Case> cases = {
        {2.0, "Bogen", none, Num(0), 0, false, "3.0", "0"},
        {2.0, "Bogen", none, "ko", 0, false, "13.0", "0"},
        {2.0, "Bogen", sharp, "kopf", 0, false, "6.0", "0"}, // 3 + round(3.33)
        {2.0, "Bogen", master, "ko", 0, false, "4.0", "0"},
        {2.0, "Bogen", none, "0", 5, false, "5.5", "0"},  // half the call, not rounded
        {2.0, "Bogen", sharp, Num(0), 5, false, "4.0", "0"}, // round(2.5) - 2 = 0, raised to 1
        {2.0, "Bogen", master, Num(0), 5, false, "4.0", "0"},
        {2.0, "Bogen", sharp, Num(0), 12, false, "7.0", "0"}, // round(6) - 2
        {3.0, "Armbrust", quick, Num(0), 0, false, "3.0", "0"},
        {2.0, "Armbrust", quick, Num(0), 0, false, "2.25", "0"},
        {2.0, "Bogen", quick, Num(0), 0, false, "2.0", "0"},
        {1.0, "Bogen", none, Num(0), 0, true, "1.0", "2"},
        {1.0, "Bogen", master, Num(0), 0, true, "1.0", "0"},
        {1.0, "Bogen", sharp, Num(0), 0, true, "1.0", "0"},
        {0.0, "Bogen", quick, Num(0), 0, true, "-1.0", "2"},
        // Only the loading time is bounded below; a zone counts from the bound.
        {-5.0, "Bogen", none, "br", 0, false, "6", "0"},
    };
    for (const auto& k : cases) {
        combatant& c = shooter(k.sfs, k.laden, 10.0, k.type);
        auto aim = c.start_rangedAttack(k.zone, Num(k.call), k.fast);
        // ASSERT ends the test here, because the next lines read through aim, which holds nothing
        // after a refusal.
        ASSERT_TRUE(aim) << k.time;
        EXPECT_EQ(aim->time.str(), k.time) << k.laden << " " << k.zone.str() << " " << k.call;
        EXPECT_EQ(aim->mod.str(), k.mod) << k.time;
        EXPECT_EQ(c.actions[Act::actions], Num(1)) << "the aiming spends nothing";
        env.fighters.clear();
    }
}

// A successful start prints nothing, which is why the last take() holds the weapon message alone.
TEST_F(Shooting, AimingNeedsAnAttackActionAndARangedWeapon) {
    combatant& c = shooter();
    c.actions[Act::actions] = Num(0);
    EXPECT_FALSE(c.start_rangedAttack(Num(0), Num(0), false));
    EXPECT_EQ(env.out.take(), "Jäger hat keine passenden Angriffsaktionen mehr!\n");
    // One of the uactions is enough to aim, although the ordinary actions are still at 0.
    c.actions[Act::uactions] = Num(1);
    EXPECT_TRUE(c.start_rangedAttack(Num(0), Num(0), false));
    // The uaction from above is unspent, so this refusal comes from the sabre alone.
    c.wep[Slot::right] = melee("Säbel", "Säbel", "Säbel", 0.0, 0.0);
    EXPECT_FALSE(c.start_rangedAttack(Num(0), Num(0), false));
    EXPECT_EQ(env.out.take(), "Jäger hat keine Fernkampfwaffe in der rechten Hand.\n");
}

// A distance on a bound belongs to the farther class, as the pairs 4 and 5 or 59 and 60 show. One
// missing point of KK shifts the result by one class, so 60 m goes from "ew" to "nan", out of
// range.
TEST_F(Shooting, RangeClassesAndTheStrengthBelowMinKK) {
    combatant& c = shooter();
    const WepKey right = Slot::right;
    for (auto [metres, strong, weak] :
         std::vector<std::tuple<int, const char*, const char*>>{{0, "sn", "n"},
                                                                {4, "sn", "n"},
                                                                {5, "n", "m"},
                                                                {14, "n", "m"},
                                                                {15, "m", "w"},
                                                                {30, "w", "ew"},
                                                                {59, "w", "ew"},
                                                                {60, "ew", "nan"},
                                                                {99, "ew", "nan"},
                                                                {100, "nan", "nan"}}) {
        c.attributes[Attr::KK] = Num(11.0);
        EXPECT_EQ(c.get_distance(right, Num(metres)), strong) << metres;
        c.attributes[Attr::KK] = Num(10.0);
        EXPECT_EQ(c.get_distance(right, Num(metres)), weak) << metres;
    }
    // KK is still 10.0 from the loop. Without a minKK there is nothing to fall below, so 4 m is
    // very near again.
    c.wep[right].minKK.reset();
    EXPECT_EQ(c.get_distance(right, Num(4)), "sn");
    // A list with a single bound is reported as faulty data, even though 4 m lies below that
    // bound.
    c.wep[right].Reichweiten = std::vector<Num>{Num(5.0)};
    EXPECT_THROW(c.get_distance(right, Num(4)), DataError);
}

// The result "not a number" tells a shot that never took place from a miss, which returns a margin
// below zero.
TEST_F(Shooting, OutOfRangeSpendsNothingAndKeepsTheCarryOver) {
    combatant& c = shooter();
    c.mods[Mod::nextmod] = Num(-3);
    // A copy of the whole budget, so the comparison after the shot covers every kind of action in
    // it.
    const Actions budget = c.actions;
    EXPECT_TRUE(c.do_rangedAttack(Num(100), "m", Num(0), Num(0), Num(0)).is_nan());
    EXPECT_EQ(env.out.take(), "Das Ziel liegt ausserhalb der Reichweite.\n");
    EXPECT_EQ(c.actions, budget);
    EXPECT_EQ(c.mods[Mod::nextmod], Num(-3));
    EXPECT_EQ(env.rng.left(), 0u);
}

// The effective value is 17 less range, size, zone, call and modifier. The row with "br" gives 17
// - 0 - 2 - 6 - 3 + 2 = 8: the modifier is a difficulty too, so -2 makes the shot easier. The hand
// costs 16, hence 17 - 16 - 1 = 0.
TEST_F(Shooting, DifficultiesOfRangeSizeZoneCallAndModifier) {
    // Value 17.0; the effective value shows on the debug line.
    struct Case {
        int distance;
        const char* size;
        Scalar zone;
        int call;
        int mod;
        const char* effective;
    };
    // The zone "0" as text means no zone, like the number: 17 - 12 - 8 = -3 has no zone part in
    // it. A value below 0 is still rolled against.
    for (const Case& k : std::vector<Case>{
             {0, "m", Num(0), 0, 0, "15"},    // no distance: no range difficulty
             {4, "g", Num(0), 0, 0, "19"},    // very near -2, large 0
             {20, "sg", Num(0), 0, 0, "15"},  // medium 4, very large -2
             {40, "k", Num(0), 0, 0, "5"},    // far 8, small 4
             {70, "w", "0", 0, 0, "-3"},     // extremely far 12, tiny 8
             {10, "m", "br", 3, -2, "8"},     // near 0, 2, chest 6, call 3, mod -2
             {10, "g", "hand", 0, 1, "0"},
         }) {
        combatant& c = shooter();
        env.debug = true;
        env.dice(20, {10});
        c.do_rangedAttack(Num(k.distance), k.size, k.zone, Num(k.call), Num(k.mod));
        const std::string out = env.out.take();
        // The words around the number make the match exact, so an expected 5 cannot be found in
        // "effektiv 15".
        EXPECT_NE(out.find(std::string("effektiv ") + k.effective + ", Wurf 10)"), std::string::npos)
            << k.distance << " " << k.size << "\n"
            << out;
        env.fighters.clear();
    }
}

// Three shots by one fighter, since each leaves a carry-over for the next: a miss sets nextmod to
// minus the sum of zone and call, a hit sets it to 0.
TEST_F(Shooting, HitAndMissMessagesCarryOverAndDebugLine) {
    combatant& c = shooter();
    env.debug = true;
    c.mods[Mod::nextmod] = Num(-2);
    env.dice(20, {14});
    RollResult r = c.do_rangedAttack(Num(0), "g", "br", Num(3), Num(0)); // 15.0 - 6 - 3
    // The margin is the effective value minus the die: 6 - 14 = -8.0.
    EXPECT_EQ(r, RollResult::of(Num(-8.0)));
    EXPECT_EQ(env.out.take(), "Jäger trifft nicht mit dem Kurzbogen!\n"
                              "(DEBUG: FK 17, nextmod -2, effektiv 6, Wurf 14)\n");
    // The new carry-over replaces the old -2 and is not added to it: -(6 + 3) = -9, not -11.
    EXPECT_EQ(c.mods[Mod::nextmod], Num(-9));
    EXPECT_EQ(c.actions[Act::actions], Num(0));
    EXPECT_EQ(c.status.actionini, Num(0));

    c.actions[Act::actions] = Num(1);
    env.dice(20, {1, 8}); // 17.0 - 9 - 6 - 3 = -1.0: a 1 still misses, no confirmation roll
    EXPECT_EQ(c.do_rangedAttack(Num(0), "g", "br", Num(3), Num(0)), RollResult::of(Num(-2.0)));
    EXPECT_EQ(env.rng.left(), 1u);
    // Drops the 8 that was never drawn. Otherwise the third shot would read it ahead of its own 2.
    env.rng = ScriptedRandom();
    env.out.take();

    c.actions[Act::actions] = Num(1);
    env.dice(20, {2});
    // The modifier of -9 makes up for the carry-over: 17 - 9 - 6 - 3 + 9 = 8, and 8 - 2 = 6.0.
    EXPECT_EQ(c.do_rangedAttack(Num(0), "g", "br", Num(3), Num(-9)), RollResult::of(Num(6.0)));
    EXPECT_EQ(env.out.take(), "Jäger attackiert erfolgreich  mit dem Kurzbogen!\n"
                              "(DEBUG: FK 17, nextmod -9, effektiv 8, Wurf 2)\n");
    EXPECT_EQ(c.mods[Mod::nextmod], Num(0));
}

// With no call, the carry-over of a miss is minus the zone difficulty alone. Meisterschütze halves
// that difficulty, Scharfschütze leaves two thirds, rounded: the chest's 6 gives 3 and 4, the
// hand's 16 gives 8 and 10.67, so 11.
TEST_F(Shooting, ZoneDifficultyOfTheShooterAbilities) {
    struct Case {
        const char* zone;
        int master, sharp;
    };
    for (const Case& k : std::vector<Case>{
             {"kopf", 5, 7}, {"a", 5, 7}, {"br", 3, 4}, {"ba", 3, 4}, {"bein", 4, 5}, {"hand", 8, 11},
             {"fuss", 8, 11}, {"auge", 10, 13}, {"herz", 10, 13}}) {
        for (auto [sf, used] : {std::pair{"Meisterschütze", k.master}, std::pair{"Scharfschütze", k.sharp}}) {
            combatant& c = shooter({sf});
            env.dice(20, {19}); // a miss carries the zone difficulty over
            c.do_rangedAttack(Num(0), "g", k.zone, Num(0), Num(0));
            EXPECT_EQ(c.mods[Mod::nextmod], Num(-used)) << k.zone << " " << sf;
            env.fighters.clear();
        }
    }
}

// A 20, or a 1 that hits, draws a second die against the same effective value. After a 20, a 10
// against 10 averts the fumble and an 11 does not. After a 1, a 12 against 12 is perfect, while 13
// leaves the plain margin 12 - 1 = 11.0. A 20 misses even at 22, where the margin would be 2, and
// returns -1.
TEST_F(Shooting, RollsOfOneAndTwenty) {
    struct Case {
        double skill;
        std::vector<int> dice;
        RollResult result;
        bool fumble;
    };
    for (const Case& k : std::vector<Case>{
             {15.0, {20, 20}, RollResult::of(Num(-1)), false}, // effective 22: 22 - 20 >= 0
             {3.0, {20, 10}, RollResult::of(Num(-10.0)), false},
             {3.0, {20, 11}, RollResult::of(Num(-10.0)), true}, // effective 10
             {5.0, {1, 12}, RollResult::perfect(), false},
             {5.0, {1, 13}, RollResult::of(Num(11.0)), false},
         }) {
        env.rng = ScriptedRandom();
        combatant& c = shooter({}, 1.0, k.skill);
        for (int face : k.dice)
            env.rng.push_die(20, face);
        // The fumble draws two six-sided dice. Stumbling costs 2 points of initiative, hence 8.0
        // instead of 10.0 below.
        if (k.fumble) env.dice(6, {3, 4}); // 7: stumbling
        EXPECT_EQ(c.do_rangedAttack(Num(0), "g", Num(0), Num(0), Num(0)), k.result) << k.skill;
        const std::string out = env.out.take();
        EXPECT_EQ(out.find("Patzer! Stolpern!\n") != std::string::npos, k.fumble) << out;
        EXPECT_EQ(c.status.initiative, Num(k.fumble ? 8.0 : 10.0)) << out;
        EXPECT_EQ(env.rng.left(), 0u) << k.skill;
        env.fighters.clear();
    }
}

// The end of the aiming does not resolve the shot itself. It hands the Shot on unchanged and the
// fake surroundings record it, so no dice are needed here.
TEST_F(Shooting, TheEndOfTheAimingAsksItsSurroundingsForTheShot) {
    combatant& c = shooter();
    const Shot shot{.fighter = 4, .distance = Num(20), .size = "g", .call = Num(2), .hitzone = "br", .mod = Num(-1)};
    c.do_ongoing("Fernkampf", Num(1), shot);
    EXPECT_EQ(env.shots, std::vector<Shot>{shot});
    EXPECT_FALSE(c.status.onstore);
}

// The weapon is checked again at the shot and not just when the aiming starts, so a hand emptied
// in between leads to no roll and costs no action.
TEST_F(Shooting, ShotWithoutARangedWeaponIsRefused) {
    combatant& c = shooter();
    c.wep[Slot::right] = no_weapon();
    EXPECT_TRUE(c.do_rangedAttack(Num(10), "m", Num(0), Num(0), Num(0)).is_nan());
    EXPECT_EQ(env.out.take(), "Jäger hat keine Fernkampfwaffe in der rechten Hand.\n");
    EXPECT_EQ(c.actions[Act::actions], Num(1));
}

} // namespace
