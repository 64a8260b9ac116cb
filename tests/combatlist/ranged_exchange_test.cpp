// Ranged attacks as the game master types them: the line, the aiming as a long
// action, and the shot with its damage when the long action ends.
#include "persistence/savefile.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

const std::string UNKNOWN = "Diesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.\n";

// Slot 1: "Jäger", ranged value 17.0, a 1w6+4 bow with the bounds 5, 15, 30, 60,
// 100 m, TP+ 1/0/0/-1/-2 and minKK 11 (he has KK 12).
combatant& bowman(Env& env, double laden) {
    weapon_type(env.data, "Bogen", "0");
    Weapon w = ranged("Kurzbogen", "Bogen", "Bogen");
    w.Reichweiten = std::vector<Num>{Num(5.0), Num(15.0), Num(30.0), Num(60.0), Num(100.0)};
    w.TPplus = std::vector<Num>{Num(1), Num(0), Num(0), Num(-1), Num(-2)};
    w.Laden = Num(laden);
    w.minKK = Num(11);
    return Build::npc("Jäger").ini(10.0).skills({{"Bogen", Num(10.0)}}).right(w).into(env.list);
}

const Shot& shot(const combatant& c) { return std::get<Shot>(*c.status.onstore); }

TEST(RangedExchange, BowWithLoadingTimeOneFallsAtTheNextRoundStart) {
    Env env;
    combatant& c = bowman(env, 1.0);
    EXPECT_EQ(env.run("1 20"), "");
    EXPECT_EQ(c.status.what, "Fernkampf");
    EXPECT_EQ(c.status.ongoing, Num(1)); // two actions, the first spent at once
    EXPECT_EQ(c.combatstatus.overall, Overall::ongoing);
    EXPECT_EQ(c.actions[Act::actions], Num(1));
    EXPECT_EQ(c.actions[Act::reactions], Num(0));
    ASSERT_TRUE(c.status.onstore);
    EXPECT_EQ(shot(c).fighter, 1);
    EXPECT_TRUE(shot(c).distance.same(Num(20)));

    env.dice(20, {5});  // 17.0 - 4 (medium range) - 2 (medium size) = 11
    env.dice(6, {3});   // 3 + 4
    env.dice(20, {19}); // the zone
    EXPECT_EQ(env.run("kr"), "Jäger ist fertig mit Fernkampf.\n"
                             "Jäger attackiert erfolgreich  mit dem Kurzbogen!\n"
                             "Jäger trifft für 7(7+0) TP in den Kopf.\n"
                             "Neue Kamprunde (2)\n");
    EXPECT_EQ(c.status.ongoing, Num(0));
    EXPECT_FALSE(c.status.onstore);
    EXPECT_EQ(env.rng.left(), 0u);
}

TEST(RangedExchange, OutcomesOfAShotThatFallsWhileTheCommandRuns) {
    struct Case {
        const char* line;
        std::vector<std::pair<int, int>> dice; // (sides, face)
        const char* printed;
    };
    const std::string done = "Jäger ist fertig mit Fernkampf.\n";
    const std::string hit = "Jäger attackiert erfolgreich  mit dem Kurzbogen!\n";
    for (const Case& k : std::vector<Case>{
             {"1 20", {{20, 5}, {6, 3}, {20, 19}}, "Jäger trifft für 7(7+0) TP in den Kopf.\n"},
             // Far (30 to 60 m): the fourth TP+ value, -1.
             {"1 40", {{20, 5}, {6, 3}, {20, 1}}, "Jäger trifft für 6(6+0) TP in das linke Bein.\n"},
             // Very near: +1.
             {"1 4 g", {{20, 2}, {6, 3}, {20, 19}}, "Jäger trifft für 8(8+0) TP in den Kopf.\n"},
             {"1 20", {{20, 1}, {20, 11}, {6, 3}, {20, 19}}, "Jäger trifft  perfekt für 14(14+0)x2 TP in den Kopf.\n"},
             // Without a distance there is no range class and so no TP+.
             {"1 0", {{20, 5}, {6, 3}, {20, 19}}, "Jäger trifft für 7(7+0) TP in den Kopf.\n"},
         }) {
        Env env;
        bowman(env, 0.0);
        for (auto [sides, face] : k.dice)
            env.rng.push_die(sides, face);
        EXPECT_EQ(env.run(k.line), done + hit + k.printed) << k.line;
        EXPECT_EQ(env.rng.left(), 0u) << k.line;
    }
}

TEST(RangedExchange, WeakShooterLosesARangeClassAndTwoPoints) {
    Env env;
    combatant& c = bowman(env, 0.0);
    c.attributes[Attr::KK] = Num(10.0);
    env.dice(20, {5});  // 17.0 - 0 (near, not very near) - 2 = 15
    env.dice(6, {3});   // 3 + 4, TP+ of "n" 0, minus 2
    env.dice(20, {19});
    EXPECT_EQ(env.run("1 4"), "Jäger ist fertig mit Fernkampf.\n"
                              "Jäger attackiert erfolgreich  mit dem Kurzbogen!\n"
                              "Jäger trifft für 5(5+0) TP in den Kopf.\n");
    c.actions[Act::actions] = Num(1);
    EXPECT_EQ(env.run("1 60"), "Jäger ist fertig mit Fernkampf.\nDas Ziel liegt ausserhalb der Reichweite.\n");
}

TEST(RangedExchange, CallShowsAsTheAddedValueAndItsTimeIsRoundedUp) {
    Env env;
    combatant& c = bowman(env, 0.0);
    // 1 + 3 / 2 = 2.5 actions: three.
    EXPECT_EQ(env.run("1 40 3"), "");
    EXPECT_EQ(c.status.ongoing, Num(2));
    EXPECT_EQ(env.run("1 ak"), "Jäger führt eine Aktion aus.\n");
    EXPECT_EQ(c.status.ongoing, Num(1));
    env.run("kr");
    env.dice(20, {2}); // 17.0 - 8 - 2 - 3 = 4
    env.dice(6, {3});  // 3 + 4 - 1
    env.dice(20, {19});
    EXPECT_EQ(env.run("1 ak"), "Jäger ist fertig mit Fernkampf.\n"
                               "Jäger attackiert erfolgreich  mit dem Kurzbogen!\n"
                               "Jäger trifft für 9(6+3) TP in den Kopf.\n"
                               "Jäger führt eine Aktion aus.\n");
}

TEST(RangedExchange, MissAndOutOfRangeAtTheEndOfTheAiming) {
    Env env;
    combatant& c = bowman(env, 0.0);
    env.dice(20, {12});
    EXPECT_EQ(env.run("1 20"), "Jäger ist fertig mit Fernkampf.\nJäger trifft nicht mit dem Kurzbogen!\n");
    EXPECT_EQ(c.actions[Act::actions], Num(1));

    Env far;
    combatant& d = bowman(far, 0.0);
    d.mods[Mod::nextmod] = Num(-3);
    EXPECT_EQ(far.run("1 100"), "Jäger ist fertig mit Fernkampf.\nDas Ziel liegt ausserhalb der Reichweite.\n");
    // The unit given back at the end of the aiming stays unspent.
    EXPECT_EQ(d.actions[Act::actions], Num(2));
    EXPECT_EQ(d.mods[Mod::nextmod], Num(-3));
    EXPECT_FALSE(d.status.onstore);
}

TEST(RangedExchange, ReadingTheRangedFormOfAFighterLine) {
    struct Case {
        const char* line;
        const char* size;
        Scalar zone;
        int call, mod;
    };
    for (const Case& k : std::vector<Case>{
             {"1 20", "m", Num(0), 0, 0},
             {"1 20 k", "k", Num(0), 0, 0},        // the size comes first: "k" is small
             {"1 20 m k 2 s", "m", "k", 0, 4},     // then "k" is the head; quick shot +2
             {"1 20 m 4 -2", "m", Num(0), 4, -2},  // digits in the zone's place are a call
             {"1 20 kopf +1", "m", "kopf", 0, 1},
             {"1 20 s", "m", Num(0), 0, 2},
             {"1 20 sg 3 s", "sg", Num(0), 3, 2},
             {"1 20 g ko 0 s x", "g", "ko", 0, 2}, // further tokens are ignored
         }) {
        Env env;
        combatant& c = bowman(env, 30.0);
        EXPECT_EQ(env.run(k.line), "") << k.line;
        ASSERT_TRUE(c.status.onstore) << k.line;
        EXPECT_EQ(shot(c).size, k.size) << k.line;
        EXPECT_TRUE(shot(c).hitzone.same(k.zone)) << k.line;
        EXPECT_TRUE(shot(c).call.same(Num(k.call))) << k.line;
        EXPECT_TRUE(shot(c).mod.same(Num(k.mod))) << k.line;
    }
    for (const char* line : {"1 20 m ko x", "1 20 x", "1 20 ", "1 20 m  s", "1 20 ko ko"}) {
        Env env;
        combatant& c = bowman(env, 30.0);
        const Actions budget = c.actions;
        EXPECT_EQ(env.run(line), UNKNOWN) << line;
        EXPECT_FALSE(c.status.onstore) << line;
        EXPECT_EQ(c.actions, budget) << line;
    }
}

TEST(RangedExchange, RefusalsBeforeAnythingIsSpent) {
    Env env;
    combatant& c = bowman(env, 1.0);
    c.actions[Act::actions] = Num(0); // only the reaction is left
    EXPECT_EQ(env.run("1 20"), "Jäger hat keine passenden Angriffsaktionen mehr!\n");
    EXPECT_EQ(c.status.ongoing, Num(0));
    EXPECT_EQ(c.actions[Act::reactions], Num(1));

    c.actions[Act::actions] = Num(1);
    c.wep[Slot::right] = no_weapon();
    EXPECT_EQ(env.run("1 20"), "Jäger hat keine Fernkampfwaffe in der rechten Hand.\n");
    c.actions[Act::actions] = Num(0);
    c.actions[Act::reactions] = Num(0);
    EXPECT_EQ(env.run("1 20"), "Jäger hat keine Fernkampfwaffe in der rechten Hand.\n");

    // A beast's line reads the digits as its attack number; asked directly, it has no bow.
    Build::beast("Wolf", {natural_weapon("Biss", 11)}).into(env.list, 2);
    env.list.ranged_attack(RangedRequest{2, Num(20)});
    EXPECT_EQ(env.out.take(), "Wolf hat keine Fernkampfwaffe in der rechten Hand.\n");
    env.add_pc("Ulf", "10");
    EXPECT_EQ(env.run("3 20"),
              "Ulf ist ein Spielercharakter: dieser Befehl gilt nur für Nichtspielercharaktere und Tiere.\n");
}

// A fighter who could not attack in melee cannot shoot either: the aiming is refused
// before anything is spent, and a shot that would fall is refused and spends nothing.
TEST(RangedExchange, NoShotInAStateThatForbidsAttacking) {
    const std::string refused = "Jäger kann aufgrund seines Zustandes nicht schießen.\n";
    struct Case {
        Overall overall;
        bool right_arm;
        bool shoots;
    };
    for (const Case& k : std::vector<Case>{
             {Overall::stunned, true, false},
             {Overall::incapacitated, true, false},
             {Overall::unconscious, true, false},
             {Overall::dead, true, false},
             {Overall::right_arm_useless, false, false},
             {Overall::left_arm_useless, true, true},
             {Overall::down, true, true}, // lying does not touch the ranged value
         }) {
        const std::string status(key_name(k.overall));
        Env env;
        combatant& c = bowman(env, 1.0);
        c.combatstatus.overall = k.overall;
        c.combatstatus.ra = k.right_arm;
        const Actions budget = c.actions;
        EXPECT_EQ(env.run("1 20"), k.shoots ? "" : refused) << status;
        EXPECT_EQ(c.status.onstore.has_value(), k.shoots) << status;
        if (!k.shoots) {
            EXPECT_EQ(c.actions, budget) << status;
        }

        // Struck down while aiming: the shot that would fall is refused. (A stun does not
        // last that long: the end of the aiming offers "normal", which ends it.)
        if (k.overall == Overall::stunned) continue;
        Env late;
        combatant& d = bowman(late, 1.0);
        d.mods[Mod::nextmod] = Num(-3);
        EXPECT_EQ(late.run("1 20"), "");
        d.combatstatus.overall = k.overall;
        d.combatstatus.ra = k.right_arm;
        if (k.shoots) late.dice(20, {18});
        EXPECT_EQ(late.run("1 ak"), "Jäger ist fertig mit Fernkampf.\n" +
                                        (k.shoots ? "Jäger trifft nicht mit dem Kurzbogen!\n" : refused) +
                                        "Jäger führt eine Aktion aus.\n")
            << status;
        EXPECT_FALSE(d.status.onstore) << status;
        if (!k.shoots) {
            EXPECT_EQ(d.actions[Act::actions], Num(1)) << status << ": the unit given back stays unspent";
            EXPECT_EQ(d.mods[Mod::nextmod], Num(-3)) << status;
        }
        EXPECT_EQ(late.rng.left(), 0u) << status;
    }
}

TEST(RangedExchange, PendingShotResolvesAlikeAfterSavingAndLoading) {
    Env env;
    bowman(env, 0.0).sfs = std::vector<std::string>{"Meisterschütze"};
    EXPECT_EQ(env.run("1 20 br -2"), ""); // two actions: loading and the zone
    ASSERT_TRUE(env.fighter(1).status.onstore);
    const std::string saved = encode_save(env.list);
    Env other;
    weapon_type(other.data, "Bogen", "0");
    other.list = decode_save(saved, other.services);
    EXPECT_EQ(encode_save(other.list), saved);
    for (Env* e : {&env, &other}) {
        e->dice(20, {3}); // 17.0 - 4 - 2 - 3 + 2 = 10
        e->dice(6, {6});
    }
    const std::string expected = "Jäger ist fertig mit Fernkampf.\n"
                                 "Jäger attackiert erfolgreich  mit dem Kurzbogen!\n"
                                 "Jäger trifft für 10(10+0) TP in br.\n"
                                 "Neue Kamprunde (2)\n";
    EXPECT_EQ(env.run("kr"), expected);
    EXPECT_EQ(other.run("kr"), expected);
}

} // namespace
