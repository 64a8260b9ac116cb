/*
 * Checks both sides of a hit: do_tp rolls and announces the damage dealt, while get_tp and get_sp
 * apply it to the fighter struck. get_tp takes off the armour and leads to the same life-point
 * loss as get_sp, which compares the damage with the wound thresholds; get_wound then lowers
 * values by zone and may cause further damage. Dice of all these steps come from one queue, so
 * their order in a test is the order in which the code must roll. The orc starts with 30 life
 * points, initiative 10 and, for self-control, a skill of 5.
 */
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// Self-control needs its row in the skill table, because a wound triggers that test inside get_sp.
struct Damage : ::testing::Test {
    Env env;
    combatant* ork = nullptr;
    void SetUp() override {
        Row self;
        for (const char* c : {"MU", "KO", "KK"})
            self.emplace_back(std::string(c));
        env.data.skilltable["Selbstbeherrschung"] = self;
        ork = &Build::ork().into(env.list);
        ork->skills.mut()["Selbstbeherrschung"] = Num(5);
    }
    // Takes the collected text, so the next call returns only what was printed since.
    std::string said() { return env.out.take(); }
    // Three w20 that keep every point of the self-control test.
    void steady() { env.dice(20, {1, 1, 1}); }
    // Returns the weapon in the right hand by reference, so a test can change it in place. do_tp
    // uses this slot when none is given.
    Weapon& sword() { return ork->wep.mut().at(Slot::right); }
};

} // namespace

// The number in front of the brackets is the total, inside stand the multiplied weapon damage and
// the added points. A rolled 3 gives 7: doubled it is 14, plus 2 makes 16, so the added points are
// not multiplied.
TEST_F(Damage, DamageRollLines) {
    struct Case {
        Num multi;
        std::string line;
    };
    const std::vector<Case> cases = {
        {Num(1), "Ork trifft für 9(7+2) TP in den Kopf.\n"},
        {Num(2), "Ork trifft  perfekt für 16(14+2)x2 TP in den Kopf.\n"},
        {Num(3), "Ork trifft für 23(21+2) TP in den Kopf.\n"},
        {Num(0.5), "Ork trifft für 6(4+2) TP in den Kopf.\n"}, // 3.5 rounds to 4
        {Num(0), ""},
    };
    for (const auto& k : cases) {
        env.dice(6, {3});
        env.dice(20, {19});
        ork->do_tp(Num(2), k.multi);
        EXPECT_EQ(said(), k.line) << k.multi.str();
        // Also holds for factor 0: nothing is printed, but both dice are still rolled.
        EXPECT_EQ(env.rng.left(), 0u);
    }
}

TEST_F(Damage, DamageRollMarksZoneAndExtraWounds) {
    sword().star = Num(1);
    env.dice(6, {1});
    // Naming the zone saves the zone die, so only the w6 is queued. The last argument changes TP
    // to SP, and the star comes from the weapon.
    ork->do_tp(Num(0), Num(1), Scalar("die Brust"), false, Num(2), true);
    EXPECT_EQ(said(), "Ork trifft für 5(5+0) SP* in die Brust.\n2 zusätzliche Wunde(n) werden erzeugt.\n");
    sword().star = Num(0);
    env.dice(6, {1});
    env.dice(20, {1});
    // Here the star comes from the argument, since the weapon's own is off. A zone of "0" asks for
    // a rolled one, and a 1 means the left leg.
    ork->do_tp(Num(0), Num(1), Scalar("0"), true);
    EXPECT_EQ(said(), "Ork trifft für 5(5+0) TP* in das linke Bein.\n");
    // A roll that comes to nothing is not announced.
    sword().TP = {Num(1), Num(-6)};
    env.dice(6, {6});
    env.dice(20, {1});
    ork->do_tp(Num(3));
    EXPECT_EQ(said(), "");
}

// The bonus is the distance of KK from the first number divided by the second, cut towards zero:
// 14 gives 2/3 and so 0, 10 gives -2/3 and also 0, 9 gives -1, and 18.5 gives 2.
TEST_F(Damage, StrengthBonus) {
    sword().TPKK = NumPair{Num(12), Num(3)};
    const std::vector<std::pair<double, int>> cases = {{15, 1}, {14, 0}, {10, 0}, {9, -1}, {18.5, 2}};
    for (const auto& [kk, bonus] : cases) {
        ork->attributes[Attr::KK] = Num(kk);
        env.dice(6, {1});
        ork->do_tp(Num(0), Num(1), Scalar("den Bauch"));
        EXPECT_EQ(said(), fmt("Ork trifft für %i(%i+0) TP in den Bauch.\n", {5 + bonus, 5 + bonus})) << kk;
    }
    // A step of 0 from hand-written data gives no bonus.
    sword().TPKK = NumPair{Num(12), Num(0)};
    env.dice(6, {1});
    ork->do_tp(Num(0), Num(1), Scalar("den Bauch"));
    EXPECT_EQ(said(), "Ork trifft für 5(5+0) TP in den Bauch.\n");
}

TEST_F(Damage, RangeClassBonusAndMinimumStrength) {
    // The bow goes into the left hand while the sword stays in the right, so the slot argument
    // decides which weapon's bonuses apply.
    Weapon bow = ranged("Kurzbogen", "Bogen", "Bogen");
    // One bonus per range class from near to far: "sn" reads the first entry and "w" the fourth,
    // so the rolled 3 gives 7 minus 1.
    bow.TPplus = std::vector<Num>{Num(1), Num(1), Num(0), Num(-1), Num(-2)};
    bow.minKK = Num(10);
    ork->wep[Slot::left] = bow;
    env.dice(6, {3});
    ork->do_tp(Num(0), Num(1), Scalar("die Brust"), false, Num(0), false, Scalar("w"),
               Slot::left);
    EXPECT_EQ(said(), "Ork trifft für 6(6+0) TP in die Brust.\n");
    // One point below the bow's minimum of 10 costs two damage points; the orc's former KK was
    // high enough.
    ork->attributes[Attr::KK] = Num(9.0);
    env.dice(6, {3});
    ork->do_tp(Num(0), Num(1), Scalar("die Brust"), false, Num(0), false, Scalar("sn"),
               Slot::left);
    EXPECT_EQ(said(), "Ork trifft für 6(6+0) TP in die Brust.\n"); // +1, then -2
    // The factor comes after both bonuses and before the added damage; the zone die
    // after the damage die.
    sword().TPKK = NumPair{Num(8), Num(1)};
    env.dice(6, {3});
    env.dice(20, {16});
    ork->do_tp(Num(1), Num(2), Scalar(0), false, Num(0), false, Scalar("n"), Slot::left);
    EXPECT_EQ(said(), "Ork trifft  perfekt für 13(12+1)x2 TP in die Brust.\n"); // (3+4+1-2)*2
    env.dice(6, {3});
    ork->do_tp(Num(1), Num(3), Scalar("den Kopf"), true, Num(0), false, Scalar("ew"),
               Slot::right);
    EXPECT_EQ(said(), "Ork trifft für 25(24+1) TP* in den Kopf.\n"); // (3+4+1)*3, the sword has no TP+
    EXPECT_EQ(env.rng.left(), 0u);
}

// All arguments can be left out: damage comes from the bite, and the zone is rolled after it.
TEST_F(Damage, BeastHitsWithItsFirstNaturalWeapon) {
    combatant& wolf = Build::wolf().into(env.list);
    env.dice(6, {2});
    env.dice(20, {16});
    wolf.do_tp();
    EXPECT_EQ(said(), "Wolf trifft für 5(5+0) TP in die Brust.\n");
}

// The protection is cut to a whole number before it is subtracted: 3.7 counts as 3, so 5 points
// leave 2. Zone "n" uses the overall value RS instead of a zone's own, and the flag in the last
// call skips armour altogether.
TEST_F(Damage, ArmorIsTakenOffTruncated) {
    ork->armor.mut().zones[Zone::br] = Num(3.7);
    ork->armor.mut().RS = Num(2.0);
    ork->get_tp(Num(5), "br");
    EXPECT_EQ(said(), "Ork erhält 2 Schadenspunkte.\n");
    ork->get_tp(Num(5), "n");
    EXPECT_EQ(said(), "Ork erhält 3 Schadenspunkte.\n");
    ork->get_tp(Num(5), "br", Num(0), Num(0), true);
    EXPECT_EQ(said(), "Ork erhält 5 Schadenspunkte.\n");
    // Absorbed hits and nothing with getsp are dropped silently, extra wounds included.
    ork->get_tp(Num(3), "br", Num(0), Num(2));
    ork->get_tp(Num(0), "br", Num(0), Num(2), true);
    EXPECT_EQ(said(), "");
    // Only the three reported hits count: 30 minus 2, 3 and 5.
    EXPECT_TRUE(ork->lep->same(Num(20.0)));
    EXPECT_EQ(ork->wounds[Zone::br], Num(0));
}

// 2.5 becomes 2 and 4.5 becomes 4. The threshold modifier of 100 keeps wounds out of reach, so no
// dice have to be queued.
TEST_F(Damage, MultiplierRoundsHalfToEven) {
    const std::vector<std::tuple<int, double, std::string>> cases = {
        {10, 1.5, "15"}, {5, 0.5, "2"}, {3, 1.5, "4"}, {4, 1.0, "4"}};
    for (const auto& [dmg, mult, sp] : cases) {
        ork->lep = Num(30.0);
        ork->get_sp(Num(dmg), "ru", Num(100), Num(0), Num(mult));
        EXPECT_EQ(said(), "Ork erhält " + sp + " Schadenspunkte.\n");
    }
    ork->armor.mut().zones[Zone::ru] = Num(2.0);
    // The factor is applied before the armour: 2.5 rounds to 2, and 2 protection absorbs it.
    // Taking armour off first would leave 1.5 and print a line. "rü" is accepted as another
    // spelling of "ru".
    ork->get_tp(Num(5), "rü", Num(100), Num(0), false, Num(0.5)); // 2 hit points, 2 protection
    EXPECT_EQ(said(), "");
}

// Wounds begin at 6, 11 and 16 points, and the modifier shifts these limits: with -2 a hit of 4 is
// enough, with +2 a hit of 7 is not.
TEST_F(Damage, ThresholdsGiveZeroToThreeWounds) {
    struct Case {
        int sp;
        int wtmod;
        int wounds;
    };
    // High enough that self-control holds even after the 16-point hit; a failure would need a
    // further die for the stun.
    ork->skills.mut()["Selbstbeherrschung"] = Num(20);
    for (const auto& k :
         std::vector<Case>{{5, 0, 0}, {6, 0, 1}, {11, 0, 2}, {16, 0, 3}, {4, -2, 1}, {7, 2, 0}}) {
        ork->wounds[Zone::ru] = Num(0);
        ork->lep = Num(30.0);
        // Self-control is tested only after a wound, so queuing dice for the other rows would
        // leave them unused.
        if (k.wounds) steady();
        ork->get_sp(Num(k.sp), "rü", Num(k.wtmod));
        EXPECT_EQ(ork->wounds[Zone::ru], Num(k.wounds)) << k.sp;
        EXPECT_EQ(env.rng.left(), 0u);
    }
}

// The test is harder by the damage above 5: 8 points give +3, 6 points give +1. In the second hit
// 5 minus 1 leaves 4, and the 20 against MU 12 takes off 8, so it fails by 4.
TEST_F(Damage, WoundLinesAndSelfControl) {
    steady();
    ork->get_sp(Num(8), "ru");
    EXPECT_EQ(said(), "Ork erhält 8 Schadenspunkte.\n"
                      "Ork bekommt 1 Wunde(n) am Rücken.\n"
                      "Selbstbeherrschung Probe+3. Geschafft (2).\n"
                      "Ork bleibt auf den Beinen.\n");
    // Failing stuns for w6 + 3 rounds.
    env.dice(20, {20, 1, 1});
    env.dice(6, {4});
    ork->get_sp(Num(6), "ru");
    EXPECT_EQ(said(), "Ork erhält 6 Schadenspunkte.\n"
                      "Ork bekommt 1 Wunde(n) am Rücken.\n"
                      "Selbstbeherrschung Probe+1. Misslungen (-4).\n"
                      "Ork wird temporär kampfunfähig!\n");
    EXPECT_EQ(ork->status.stun, Num(7));
    EXPECT_EQ(ork->combatstatus.overall, Overall::stunned);
    // Tested again while stunned; without the skill the test fails at once.
    ork->skills.mut().erase("Selbstbeherrschung");
    env.dice(6, {1});
    ork->get_sp(Num(6), "ru");
    EXPECT_EQ(said(), "Ork erhält 6 Schadenspunkte.\n"
                      "Ork bekommt 1 Wunde(n) am Rücken.\n"
                      "Ork beherrscht Selbstbeherrschung nicht.\n"
                      "Ork wird temporär kampfunfähig!\n");
    // Stun adds up: 7 rounds from before plus the new 1 + 3.
    EXPECT_EQ(ork->status.stun, Num(11));
}

// Three damage points are below the first threshold, so the two wounds come only from the
// argument, and wounds added that way do not call for self-control.
TEST_F(Damage, ExtraWoundsAloneAndZoneNoneAndHeavyStatus) {
    ork->get_sp(Num(3), "ru", Num(0), Num(2));
    EXPECT_EQ(said(), "Ork erhält 3 Schadenspunkte.\nOrk bekommt 2 Wunde(n) am Rücken.\n");
    // No zone: no wound recorded, yet self-control is tested.
    steady();
    ork->get_sp(Num(6), "n");
    EXPECT_EQ(said(), "Ork erhält 6 Schadenspunkte.\n"
                      "Selbstbeherrschung Probe+1. Geschafft (4).\n"
                      "Ork bleibt auf den Beinen.\n");
    // From "kampfunfähig" on nobody is stunned any more.
    ork->combatstatus.overall = Overall::incapacitated;
    // The wound is still recorded, bringing the back to three, but no dice are queued because
    // self-control is skipped.
    ork->get_sp(Num(6), "ru");
    EXPECT_EQ(said(), "Ork erhält 6 Schadenspunkte.\nOrk bekommt 1 Wunde(n) am Rücken.\n");
    EXPECT_EQ(ork->wounds[Zone::ru], Num(3));
    EXPECT_EQ(env.rng.left(), 0u);
}

// Twelve points would normally cause two wounds. Immunity drops the wounds and the self-control
// test, but not the loss of life points.
TEST_F(Damage, WoundImmunity) {
    ork->sfs.mut().push_back("Wundimmunität");
    ork->get_sp(Num(12), "ko");
    EXPECT_EQ(said(), "Ork erhält 12 Schadenspunkte.\n");
    EXPECT_EQ(ork->wounds[Zone::ko], Num(0));
    EXPECT_TRUE(ork->lep->same(Num(18.0)));
    EXPECT_EQ(env.rng.left(), 0u);
}

TEST_F(Damage, ThirdHeadWoundKnocksOutAndItsDamageWoundsNoMore) {
    // Setting the count directly skips the effects of the first two wounds, so the values below
    // show only what the third one does.
    ork->wounds[Zone::ko] = Num(2);
    // Initiative has to be rolled first: 3 + 4 lowers it by 7, and 2 + 3 is then the extra damage
    // of 5.
    env.dice(6, {3, 4, 2, 3}); // 2w6 initiative, 2w6 further damage
    ork->get_sp(Num(6), "ko");
    EXPECT_EQ(said(), "Ork erhält 6 Schadenspunkte.\n"
                      "Ork bekommt 1 Wunde(n) am Kopf.\n"
                      "Ork ist bewustlos!\n"
                      "Ork geht zu boden.\n"
                      "Ork erhält 5 Schadenspunkte.\n");
    EXPECT_EQ(ork->wounds[Zone::ko], Num(3));
    // 30 minus the hit of 6 and the 5 of the wound itself. Those 5 points must not start another
    // wound or self-control test.
    EXPECT_TRUE(ork->lep->same(Num(19.0)));
    EXPECT_EQ(ork->combatstatus.posture, Posture::lying);
    EXPECT_EQ(ork->combatstatus.overall, Overall::unconscious);
    EXPECT_EQ(ork->attributes[Attr::MU], Num(10));
    EXPECT_EQ(ork->attributes[Attr::IN], Num(10));
    EXPECT_EQ(ork->inibasis.num(), Num(1.0)); // 10 - 2 - 7
    EXPECT_EQ(ork->status.initiative, Num(3.0));
    EXPECT_EQ(env.rng.left(), 0u);
}

// The reductions belong to the hit on a zone, not to the number of wounds in the call: two wounds
// on the right arm still cost 2, not 4. A count of 3 adds the disabling effect where the zone has
// one.
TEST_F(Damage, EachZoneLowersItsValuesOnce) {
    struct Case {
        std::string zone;
        int count;
        // Dice for the zone's own roll: two for the head's initiative loss, one for damage to
        // chest or belly, none for the limbs and the back.
        std::vector<int> w6;
        NumMap attributes; // changes against 12
        NumMap mods;
        double ini; // change of initiative and inibasis
        int gs;     // change of speed
        double lep; // life points after
        std::string overall;
    };
    const std::vector<Case> cases = {
        {"ko", 1, {2, 3}, {{"MU", -2}, {"KL", -2}, {"IN", -2}}, {}, -5, 0, 30, "normal"},
        {"br", 1, {4}, {{"KO", -1}, {"KK", -1}}, {{"ATmod", -1}, {"PAmod", -1}}, 0, 0, 26, "normal"},
        {"ba", 1, {4}, {{"KO", -1}, {"KK", -1}}, {{"ATmod", -1}, {"PAmod", -1}}, -1, -1, 26, "normal"},
        {"ra", 2, {}, {{"FF", -2}, {"KK", -2}}, {{"ATrmod", -2}, {"PArmod", -2}}, 0, 0, 30, "normal"},
        {"la",
         3,
         {},
         {{"FF", -2}, {"KK", -2}},
         {{"ATlmod", -2}, {"PAlmod", -2}},
         0,
         0,
         30,
         "linker Arm nutzlos"},
        {"rb", 1, {}, {{"GE", -2}}, {{"ATmod", -2}, {"PAmod", -2}}, -2, -1, 30, "normal"},
        {"lb", 3, {}, {{"GE", -2}}, {{"ATmod", -2}, {"PAmod", -2}}, -2, -1, 30, "kampfunfähig"},
        {"ru", 3, {}, {}, {}, 0, 0, 30, "normal"},
    };
    for (const auto& k : cases) {
        // Wounds lower values permanently, so each row needs an unharmed orc of its own instead of
        // the fixture's.
        Env e;
        combatant& c = Build::ork().into(e.list);
        // Copies taken before the wound, as the reference point for the changes listed in the row.
        const Attributes attrs = c.attributes;
        const Mods mods = c.mods;
        for (int f : k.w6)
            e.dice(6, {f});
        c.get_wound(k.zone, Num(k.count));
        EXPECT_EQ(c.wounds.at(k.zone), Num(k.count)) << k.zone;
        for (Attr a : all_keys<Attr>()) {
            auto d = k.attributes.find(key_str(a));
            // A key not listed in the row counts as a change of 0, so the loops also prove that
            // the other attributes and modifiers stayed untouched.
            EXPECT_EQ(c.attributes[a], attrs[a] + (d == k.attributes.end() ? Num(0) : d->second))
                << k.zone << key_name(a);
        }
        for (Mod m : all_keys<Mod>()) {
            auto d = k.mods.find(key_str(m));
            EXPECT_EQ(c.mods[m], mods[m] + (d == k.mods.end() ? Num(0) : d->second)) << k.zone << key_name(m);
        }
        const double base = k.zone == "ko" ? -2 : 0; // the head's fixed -2 on the base only
        EXPECT_EQ(c.status.initiative, Num(10.0 + k.ini)) << k.zone;
        // For the head, 2 + 3 rolled gives 10 - 5 = 5 for initiative but 10 - 5 - 2 = 3 for the
        // base.
        EXPECT_EQ(c.inibasis.num(), Num(10.0 + k.ini + base)) << k.zone;
        EXPECT_EQ(*c.gs, Num(7 + k.gs)) << k.zone;
        EXPECT_EQ(*c.lep, Num(k.lep)) << k.zone;
        EXPECT_EQ(key_name(c.combatstatus.overall), k.overall) << k.zone;
        EXPECT_EQ(e.rng.left(), 0u) << k.zone;
    }
}

TEST_F(Damage, WoundMessagesAndLegsTogether) {
    ork->get_wound("ra", Num(2));
    EXPECT_EQ(said(), "Ork bekommt 2 Wunde(n) am rechten Arm.\n");
    // The count decides over several calls: two earlier wounds plus this one make the third, which
    // disables the arm.
    ork->get_wound("ra");
    EXPECT_EQ(said(), "Ork bekommt 1 Wunde(n) am rechten Arm.\nOrks rechter Arm wird handlungsunfähig!\n");
    EXPECT_FALSE(ork->combatstatus.ra);
    // Both legs are looked at whenever one is hit: a first wound on the left leg is enough to
    // bring the orc down when the right one already has three. Setting the count directly has no
    // effect until then.
    ork->wounds[Zone::rb] = Num(3);
    ork->get_wound("lb");
    EXPECT_EQ(said(), "Ork bekommt 1 Wunde(n) am linkem Bein.\n"
                      "Ork wird kampfunfähig und geht zu boden!\n"
                      "Ork geht zu boden.\n");
    // Without a zone even three wounds are neither recorded nor announced.
    ork->get_wound("n", Num(3));
    EXPECT_EQ(said(), "");
}

// The third chest wound rolls its damage before the orc loses consciousness. Swapping the steps
// would change the order of the lines.
TEST_F(Damage, ChestWoundDamageComesBeforeKnockOut) {
    ork->wounds[Zone::br] = Num(2);
    env.dice(6, {2});
    ork->get_wound("br");
    EXPECT_EQ(said(), "Ork bekommt 1 Wunde(n) am Brust.\n"
                      "Ork erhält 2 Schadenspunkte.\n"
                      "Ork ist bewustlos!\n"
                      "Ork geht zu boden.\n");
}

// With wounds kept out by the modifier, only life points count: 30 - 16 = 14 gives a penalty of
// -1, 5 incapacitates without changing the penalty, and -12 is death.
TEST_F(Damage, LifePointsDriveTheStatus) {
    ork->get_sp(Num(16), "ru", Num(100));
    EXPECT_EQ(ork->mods[Mod::lepmod], Num(-1));
    ork->get_sp(Num(9), "ru", Num(100));
    EXPECT_EQ(ork->mods[Mod::lepmod], Num(-1));
    ork->get_sp(Num(17), "ru", Num(100));
    EXPECT_EQ(said(), "Ork erhält 16 Schadenspunkte.\n"
                      "Ork erhält 9 Schadenspunkte.\n"
                      "Ork wird kampfunfähig und geht zu boden!\n"
                      "Ork erhält 17 Schadenspunkte.\n"
                      "Ork ist tot!\n");
}

TEST_F(Damage, WoundDamageNeverWoundsAgainWhateverTheThresholds) {
    // A save file may carry thresholds far below zero; the chest wound's own damage
    // points must still cause no wound (and no endless chain of wounds).
    ork->wthresh = std::vector<Num>{Num(-500), Num(-400), Num(-300)};
    env.dice(6, {2});
    ork->get_wound("br");
    EXPECT_EQ(said(), "Ork bekommt 1 Wunde(n) am Brust.\nOrk erhält 2 Schadenspunkte.\n");
    EXPECT_EQ(ork->wounds[Zone::br], Num(1));
    EXPECT_EQ(env.rng.left(), 0u);
}
