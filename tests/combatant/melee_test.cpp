// Melee rolls with scripted dice: attack, passing attack, parade, evasions, fumbles.
#include "support/builder.hpp"
#include "support/surroundings.hpp"
#include "support/tempdir.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// Each test gets its own env, so dice, output, fighters and ground start fresh. Expectations rest
// on wache(): skill 10.0 lifts the attack value 5 above atbasis, so 7.0 gives 12.0, and tests that
// set atbasis shift the value by the same amount.
struct Melee : ::testing::Test {
    FakeSurroundings env;
    Melee() { env.data = RuleData::load(DataFolders(FIXTURE_DATA)); }

    // "Wache": sword in the right hand (AT 12.0, PA 12.0), initiative 10.0.
    combatant& wache(std::vector<std::string> sfs = {}) {
        combatant& c = Build::npc("Wache").ini(10.0).sfs(std::move(sfs)).into(env);
        give(c, Slot::right, "Schwert");
        c.skills = NumMap{{"Schwerter", Num(10.0)}, {"Dolche", Num(10.0)}, {"Schilde", Num(10.0)}};
        return c;
    }
    // Sets the weapon's skill by hand, because the attack and parade values depend on it. The
    // names must match the keys that wache() puts into c.skills; any other weapon keeps the skill
    // that weplookup returned.
    void give(combatant& c, Slot slot, const std::string& weapon) {
        Weapon w = env.data.weplookup(weapon);
        if (weapon == "Schwert" || weapon == "Zweihänder") w.skill = "Schwerter";
        if (weapon == "Dolch") w.skill = "Dolche";
        if (weapon == "Holzschild") w.skill = "Schilde";
        c.wep[slot] = w;
    }
    // The distance class is set to "H", so tests attack with do_attack("H"). The bite sits under
    // the number 1 rather than under a hand slot.
    combatant& wolf() {
        Weapon bite = natural_weapon("Biss", 12);
        bite.DK = TextOrList(std::string("H"));
        return Build::beast("Wolf", {bite}).into(env);
    }
    // Returns the text written since the last call and empties the buffer, so each expectation
    // sees only its own lines. A bare said() throws earlier lines away.
    std::string said() { return env.out.take(); }
};

} // namespace

TEST_F(Melee, AttackQualityAroundTheValue) {
    struct Case {
        double atbasis;
        // The first number is the attack roll, a second one the confirmation roll.
        std::vector<int> rolls;
        RollResult result;
        std::string lines;
    };
    // Attack value 12.0 with atbasis 7.0; the success line adds the initiative 10.0.
    const std::vector<Case> cases = {
        {7.0, {12}, RollResult::of(Num(0.0)), "Wache attackiert erfolgreich (10) mit dem Schwert!\n"},
        {7.0, {13}, RollResult::of(Num(-1.0)), "Wache trifft nicht mit dem Schwert!\n"},
        // A 20 always fails, a confirmation die follows (no fumble when it passes).
        {18.0, {20, 3}, RollResult::of(Num(-1)), "Wache trifft nicht mit dem Schwert!\n"},
        // Effective value 0: a 1 fails, no confirmation die.
        {-5.0, {1}, RollResult::of(Num(-1.0)), "Wache trifft nicht mit dem Schwert!\n"},
        {7.0, {1, 12}, RollResult::perfect(), "Wache attackiert erfolgreich (21) mit dem Schwert!\n"},
        {7.0, {1, 13}, RollResult::of(Num(11.0)), "Wache attackiert erfolgreich (21) mit dem Schwert!\n"},
    };
    // The quality is value minus roll: 12 - 12 = 0 just hits, 12 - 13 = -1 misses. With atbasis
    // 18.0 the value is 23, so a 20 would leave 3, but the result is forced to -1. After a 1, a
    // confirmation of 12 still holds and gives perfect, while 13 leaves the plain 12 - 1 = 11;
    // both print 11 + 10 = 21.
    for (const auto& k : cases) {
        env.fighters.clear();
        combatant& c = wache();
        c.atbasis = Num(k.atbasis);
        for (int r : k.rolls)
            env.dice(20, {r});
        EXPECT_EQ(c.do_attack().roll, k.result) << k.rolls[0];
        EXPECT_EQ(said(), k.lines);
        // Nothing left in the queue shows that the confirmation die was really drawn in the cases
        // that list one.
        EXPECT_EQ(env.rng.left(), 0u);
        // A hit and a miss cost the same single action.
        EXPECT_EQ(c.actions[Act::actions], Num(0));
    }
}

TEST_F(Melee, CarryOverEntersTheRollButNotTheConfirmation) {
    combatant& c = wache();
    env.debug = true;
    // Two attacks follow, and each spends one action.
    c.actions[Act::actions] = Num(2);
    env.dice(20, {15});
    // 12 - 3 - 15 = -6: the announced difficulty of 3 already counts against this roll, and
    // because the attack misses it stays behind as nextmod -3 for the next one.
    EXPECT_EQ(c.do_attack("N", {}, Num(3)).roll, RollResult::of(Num(-6.0)));
    EXPECT_EQ(c.mods[Mod::nextmod], Num(-3));
    said();
    // Value 9.0 with nextmod -3, difficulty 4: effective 5, roll 1 gives 4. The
    // confirmation reads the value with the new nextmod 0: 12 - 8 - 4 = 0 holds.
    env.dice(20, {1, 8});
    EXPECT_EQ(c.do_attack("N", {}, Num(4)).roll, RollResult::perfect());
    EXPECT_EQ(said(), "Wache attackiert erfolgreich (14) mit dem Schwert!\n"
                      "(DEBUG: AT 12, nextmod -3, effektiv 5, Wurf 1)\n");
    EXPECT_EQ(c.mods[Mod::nextmod], Num(0));
}

TEST_F(Melee, ConvertedActionRaisesTheDifficultyNotTheCarryOver) {
    combatant& c = wache();
    c.actions[Act::actions] = Num(0);
    c.actions[Act::uactions] = Num(1);
    env.dice(20, {4}); // 12 - (5 + 4) - 4 = -1
    EXPECT_EQ(c.do_attack("N", {}, Num(5)).roll, RollResult::of(Num(-1.0)));
    // Only the announced 5 is carried over. The surcharge of 4 for the converted action lowers
    // this roll but would wrongly make nextmod -9 if it were carried too.
    EXPECT_EQ(c.mods[Mod::nextmod], Num(-5));
    EXPECT_EQ(c.actions[Act::uactions], Num(0));
}

TEST_F(Melee, HandSwitches) {
    // Only an extra action left: the left hand attacks, whatever the command named.
    combatant& c = wache();
    give(c, Slot::left, "Dolch");
    c.actions[Act::actions] = Num(0);
    c.actions[Act::exactions] = Num(1);
    // A 19 misses against 12.0 without asking for a confirmation die, so one queued die is enough,
    // and the miss line names the weapon that was used.
    env.dice(20, {19});
    const combatant::Strike s = c.do_attack("H", {}, Num(0), Arm::ra);
    EXPECT_EQ(s.roll.kind(), RollResult::Kind::quality);
    EXPECT_EQ(s.weapon, WepKey(Slot::left)); // whose damage a hit deals
    EXPECT_EQ(said(), "Wache trifft nicht mit dem Dolch!\n");
    EXPECT_EQ(c.actions[Act::exactions], Num(0));

    // A useless right arm moves the attack to the left hand; a beast keeps its number.
    env.fighters.clear();
    combatant& d = wache();
    give(d, Slot::left, "Dolch");
    d.combatstatus.ra = false;
    env.dice(20, {19});
    EXPECT_EQ(d.do_attack("H").weapon, WepKey(Slot::left));
    EXPECT_EQ(said(), "Wache trifft nicht mit dem Dolch!\n");

    combatant& w = wolf();
    w.combatstatus.ra = false;
    env.dice(20, {19});
    EXPECT_EQ(w.do_attack("H").weapon, WepKey(std::int64_t{1}));
    EXPECT_EQ(said(), "Wolf trifft nicht mit dem Biss!\n");
}

// No dice are queued here, since each refusal must come before the first roll. Faults in the
// command (unknown maneuver, empty hand, unsuitable weapon, wrong distance) return decide; a
// missing action or a forbidding condition returns nan.
TEST_F(Melee, RefusalsBeforeTheRollSpendNothing) {
    struct Case {
        std::string dk;
        std::vector<std::string> maneuvers;
        std::vector<std::string> sfs;
        bool empty_hand;
        RollResult result;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"N", {"Finte"}, {}, false, RollResult::decide(), "Wache beherrscht das Manöver Finte nicht.\n"},
        {"N", {}, {}, true, RollResult::decide(),
         "Wache hat keine Waffe in der Hand. Nutze \"ziehen\" oder \"bereit\".\n"},
        {"N", {"Todesstoss"}, {"Todesstoss"}, false, RollResult::decide(),
         "Mit Schwert kann  Todesstoss nicht ausführen.\n"},
        {"P", {}, {}, false, RollResult::decide(), "Wache kann in dieser Distanzklasse nicht attackieren!\n"},
    };
    for (const auto& k : cases) {
        env.fighters.clear();
        combatant& c = wache(k.sfs);
        if (k.empty_hand) c.wep[Slot::right] = env.data.weplookup("-");
        // Copies the whole budget, so spending from any counter shows up, not just from actions.
        const Actions before = c.actions;
        EXPECT_EQ(c.do_attack(k.dk, k.maneuvers).roll, k.result);
        EXPECT_EQ(said(), k.line);
        EXPECT_EQ(c.actions, before);
    }
    // No action, or a condition that forbids it: nothing happens.
    env.fighters.clear();
    combatant& c = wache();
    c.actions[Act::actions] = Num(0);
    EXPECT_EQ(c.do_attack().roll, RollResult::nan());
    EXPECT_EQ(said(), "Wache hat keine Angriffsaktionen mehr!\n");
    // The action is given back so that the next refusal can only come from the stunned state.
    c.actions[Act::actions] = Num(1);
    c.combatstatus.overall = Overall::stunned;
    EXPECT_EQ(c.do_attack().roll, RollResult::nan());
    EXPECT_EQ(said(), "Wache kann aufgrund seines Zustandes nicht attackieren.\n");
    EXPECT_EQ(c.actions[Act::actions], Num(1));
}

TEST_F(Melee, ShieldParriesInEveryDistanceClass) {
    for (const std::string dk : {"H", "N", "S", "P", "X"}) {
        env.fighters.clear();
        combatant& c = wache();
        give(c, Slot::left, "Holzschild");
        // Stops the test if the shield in the left hand is not recognised, because the parades
        // below depend on it.
        ASSERT_TRUE(c.check_sk());
        // The expected value is read from the left arm before the parade, so the test shows which
        // hand parried without fixing the shield's numbers.
        const Num value = c.get_pavalue(Arm::la);
        env.dice(20, {5});
        EXPECT_EQ(c.do_parade(dk), RollResult::of(value - Num(5))) << dk;
        EXPECT_EQ(said(), "Wache pariert erfolgreich!\n");
    }
    // Without the shield, the sword cannot parry two classes away.
    env.fighters.clear();
    combatant& c = wache();
    EXPECT_EQ(c.do_parade("X"), RollResult::decide());
    EXPECT_EQ(said(), "Wache kann in dieser Distanzklasse nicht parieren!\n");
}

TEST_F(Melee, ParadeWithAnExtraActionUsesTheLeftHand) {
    combatant& c = wache();
    give(c, Slot::left, "Dolch");
    // With no regular reaction left, the extra action has to pay, and that moves the parade from
    // the sword to the dagger.
    c.actions[Act::reactions] = Num(0);
    c.actions[Act::exactions] = Num(1);
    const Num value = c.get_pavalue(Arm::la);
    env.dice(20, {3});
    EXPECT_EQ(c.do_parade("H"), RollResult::of(value - Num(3)));
}

TEST_F(Melee, ParadeCarryOverAndConfirmedOne) {
    struct Case {
        int roll;
        Num nextmod;
    };
    // The announced 4 becomes a bonus for the next roll after a success and a penalty after a
    // failure. Against 12.0, a 2 succeeds and a 19 fails whether or not the 4 is subtracted.
    for (const auto& k : std::vector<Case>{{2, Num(4)}, {19, Num(-4)}}) {
        env.fighters.clear();
        combatant& c = wache();
        env.dice(20, {k.roll});
        c.do_parade("N", {}, Num(0), Num(4));
        EXPECT_EQ(c.mods[Mod::nextmod], k.nextmod) << k.roll;
    }
    // A 1 confirmed against the parade value gives the reaction back.
    env.fighters.clear();
    combatant& c = wache();
    // 10 is within the parade value of 12, so the reaction is returned and the same guard can
    // parry again below; 13 is not, and the reaction stays spent. Unlike an attack, a confirmed 1
    // still returns the plain quality 12 - 1 = 11.
    env.dice(20, {1, 10});
    EXPECT_EQ(c.do_parade(), RollResult::of(Num(11.0)));
    EXPECT_EQ(c.actions[Act::reactions], Num(1));
    env.dice(20, {1, 13});
    c.do_parade();
    EXPECT_EQ(c.actions[Act::reactions], Num(0));
}

TEST_F(Melee, ParadeTwentyIsConfirmedAgainstTheAttackValue) {
    combatant& c = wache();
    // The two values are pulled apart on purpose: a confirmation roll of 6 fails against 5.0 but
    // would pass against 12.0, so a fumble proves which value was used.
    c.atbasis = Num(0.0); // attack value 5.0, parade value 12.0
    // 20 fails; 5 - 6 < 0 confirms the fumble: 2w6 = 7, "Stolpern!".
    env.dice(20, {20, 6});
    env.dice(6, {3, 4});
    EXPECT_EQ(c.do_parade(), RollResult::of(Num(-8.0)));
    EXPECT_EQ(said(), "Wache pariert nicht!\nPatzer! Stolpern!\n");
    EXPECT_EQ(c.status.initiative, Num(8.0));
}

TEST_F(Melee, FreeEvasionFallbackChainAndInitiative) {
    struct Case {
        NumMap budget;
        std::string spent;
    };
    // Each budget but the last holds the expected counter and the next one in the chain, so the
    // order of preference is tested pair by pair.
    const std::vector<Case> cases = {
        {{{"freeactions", Num(1)}, {"actions", Num(1)}}, "freeactions"},
        {{{"actions", Num(1)}, {"uactions", Num(1)}}, "actions"},
        {{{"uactions", Num(1)}, {"reactions", Num(1)}}, "uactions"},
        {{{"reactions", Num(1)}, {"ureactions", Num(1)}}, "reactions"},
        {{{"ureactions", Num(1)}}, "ureactions"},
    };
    for (const auto& k : cases) {
        env.fighters.clear();
        combatant& c = wache();
        // Clears the starting budget first; otherwise a counter the case does not name could pay
        // for the evasion.
        for (auto& n : c.actions)
            n = Num(0);
        for (const auto& [key, n] : k.budget)
            c.actions.at(key) = n;
        env.dice(20, {20}); // fails; no special effect
        // 7.0 - 2 for class N - 20 = -15. The initiative drops by 4 even though the evasion fails.
        EXPECT_EQ(c.do_free_evade(), RollResult::of(Num(-15.0)));
        EXPECT_EQ(said(), "Wache weicht nicht aus!\n");
        EXPECT_EQ(c.actions.at(k.spent), k.budget.at(k.spent) - Num(1)) << k.spent;
        EXPECT_EQ(c.status.initiative, Num(6.0));
    }
    env.fighters.clear();
    combatant& c = wache();
    for (auto& n : c.actions)
        n = Num(0);
    EXPECT_EQ(c.do_free_evade(), RollResult::nan());
    EXPECT_EQ(said(), "Wache hat keine passenden Aktionen mehr!\n");
}

TEST_F(Melee, AimedEvasion) {
    combatant& c = wache();
    // The missing ability is noticed before anything is paid, so the reaction is still there.
    EXPECT_EQ(c.do_master_evade(), RollResult::decide());
    EXPECT_EQ(said(), "Wache beherrscht das Manöver Ausweichen I nicht.\n");
    EXPECT_EQ(c.actions[Act::reactions], Num(1));

    env.fighters.clear();
    combatant& d = wache({"Ausweichen I"});
    // Evasion 7.0 + 3 = 10.0; twice the class-N penalty of 2; initiative -2.
    env.dice(20, {5});
    EXPECT_EQ(d.do_master_evade("N"), RollResult::of(Num(1.0)));
    EXPECT_EQ(said(), "Wache weicht erfolgreich aus!\n");
    EXPECT_EQ(d.status.initiative, Num(8.0));
    EXPECT_EQ(d.actions[Act::reactions], Num(0));
}

TEST_F(Melee, PassingAttackSpendsAFreeActionEvenWithoutOne) {
    combatant& c = wache();
    c.actions[Act::freeactions] = Num(0);
    // 12.0 - 0 - 0 - 4 + INI 0.0 = 8.0
    env.dice(20, {8});
    EXPECT_EQ(c.do_passAttack().roll, RollResult::of(Num(0.0)));
    EXPECT_EQ(said(), "Wache attackiert erfolgreich mit dem Schwert!\n");
    // The counter runs from 0 to -1 instead of stopping the attack, and the regular action is left
    // alone.
    EXPECT_EQ(c.actions[Act::freeactions], Num(-1));
    EXPECT_EQ(c.actions[Act::actions], Num(1));
}

TEST_F(Melee, EveryRowOfTheFumbleTable) {
    struct Case {
        int a, b;
        std::vector<int> damage_dice;
        std::string lines;
        double initiative;
        bool weapon_kept;
        std::vector<std::string> ground;
    };
    // The sword is 1w6+4; the fighter wears no armor.
    const std::vector<Case> cases = {
        {1, 1, {}, "Patzer! Waffe zerstört!\n", 6.0, false, {}},
        {1, 2, {}, "Wache geht zu boden.\nPatzer! Sturtz!\n", 8.0, true, {}},
        {2, 3, {}, "Wache geht zu boden.\nPatzer! Sturtz!\n", 8.0, true, {}},
        {3, 3, {}, "Patzer! Stolpern!\n", 8.0, true, {}},
        {4, 4, {}, "Patzer! Stolpern!\n", 8.0, true, {}},
        {4, 5, {}, "Patzer! Waffe verloren!\n", 8.0, false, {"Schwert"}},
        {5, 5, {}, "Patzer! Waffe verloren!\n", 8.0, false, {"Schwert"}},
        {5, 6, {2}, "Wache erhält 6 Schadenspunkte.\nPatzer! Selbst verletzt!\n", 7.0, true, {}},
        {6, 6, {2}, "Wache erhält 12 Schadenspunkte.\nPatzer! Selbst schwer verletzt!\n", 6.0, true, {}},
    };
    for (const auto& k : cases) {
        env.fighters.clear();
        // The ground belongs to env and not to the fighter, so a sword lost in one case would
        // still lie there in the next.
        env.ground.clear();
        combatant& c = wache();
        // Thresholds this high keep the 12 points of the worst row below the first one, so lines
        // and initiative come from the table alone.
        c.wthresh = std::vector<Num>{Num(20), Num(30), Num(40)};
        env.dice(6, {k.a, k.b});
        for (int d : k.damage_dice)
            env.dice(6, {d});
        c.blooper(Slot::right);
        EXPECT_EQ(said(), k.lines) << k.a + k.b;
        EXPECT_EQ(c.status.initiative, Num(k.initiative)) << k.a + k.b;
        EXPECT_EQ(c.wep.at(Slot::right).name, k.weapon_kept ? "Schwert" : "-") << k.a + k.b;
        EXPECT_EQ(env.ground, k.ground) << k.a + k.b;
        EXPECT_EQ(env.rng.left(), 0u);
    }
}

TEST_F(Melee, ConfirmedTwentyRunsTheFumbleAfterTheMissLine) {
    combatant& c = wache();
    env.debug = true;
    env.dice(20, {20, 19});
    env.dice(6, {5, 5});
    // The quality stays 12 - 20 = -8 despite the fumble. The failed confirmation, 19 against 12,
    // triggers the table, and 5 + 5 = 10 drops the sword after the miss line has named it.
    EXPECT_EQ(c.do_attack().roll, RollResult::of(Num(-8.0)));
    EXPECT_EQ(said(), "Wache trifft nicht mit dem Schwert!\nPatzer! Waffe verloren!\n"
                      "(DEBUG: AT 12, effektiv 12, Wurf 20)\n");
    EXPECT_EQ(env.ground, std::vector<std::string>{"Schwert"});
}
