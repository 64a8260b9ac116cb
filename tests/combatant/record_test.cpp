/*
 * Checks the fighter's record apart from single attacks: how a player character is filled in, how
 * injuries, stuns and postures compete for the one status shown, and which fighting styles the
 * held weapons allow. Each test sets up its own Env and fighter, then calls the combatant directly
 * or sends command lines through env.run(). Printed text gathers in env.out until take() empties
 * it, so the order of calls decides which messages an expectation sees. Arm flags, posture and
 * stun counter are kept beside the shown status, which lets a lesser condition reappear once a
 * stronger one ends.
 */
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using tharnok::testing::Build;
using tharnok::testing::Env;
using tharnok::testing::melee;
using tharnok::testing::ranged;

// The typed text stays in inibasis as it is, while the working value becomes a real: "12" remains
// "12", but the initiative prints as "12.0". The two blade fields start unset, which is not the
// same as false.
TEST(PlayerCharacter, InitiativeIsRealAndInibasisTheTypedText) {
    Env env;
    combatant& c = env.add_pc("Hagen", "12");
    EXPECT_EQ(c.kind, Kind::pc);
    EXPECT_TRUE(c.status.initiative.is_real());
    EXPECT_EQ(c.status.initiative.str(), "12.0");
    EXPECT_TRUE(c.inibasis.is("12"));
    EXPECT_FALSE(c.status.bladewall.has_value());
    EXPECT_FALSE(c.status.bladestorm.has_value());
    EXPECT_EQ(c.status.actionini.str(), "12.0");
    EXPECT_EQ(c.actions[Act::actions], Num(1));
    EXPECT_EQ(c.actions[Act::freeactions], Num(2));
    EXPECT_TRUE(c.extra.same(Scalar(Num(0))));
}

// The word alone decides, as no weapon is given. An unknown word such as "xy" is accepted and adds
// nothing.
TEST(PlayerCharacter, ExtraWordGivesExtraUnitsWithoutWeapons) {
    struct Case {
        const char* extra;
        int exactions, exreactions;
    };
    for (const Case& k : {Case{"bk2", 1, 0}, Case{"sk2", 0, 1}, Case{"pw2", 0, 1}, Case{"xy", 0, 0}}) {
        Env env;
        combatant& c = env.add_pc("Alrik", "10", Scalar(k.extra));
        EXPECT_EQ(c.actions[Act::exactions], Num(k.exactions)) << k.extra;
        EXPECT_EQ(c.actions[Act::exreactions], Num(k.exreactions)) << k.extra;
    }
}

TEST(CombatStatus, SeverityDecidesAndMessagesFollow) {
    Env env;
    combatant& c = env.add_pc("Ork", "10");
    c.update_posture(Posture::lying);
    EXPECT_EQ(env.out.take(), "Ork geht zu boden.\n");
    c.update_combatstatus(Overall::left_arm_useless); // milder than "am Boden": ignored, arm stays usable
    EXPECT_TRUE(c.combatstatus.la);
    EXPECT_EQ(env.out.take(), "");
    c.update_posture(Posture::lying); // already lying: silent, but offered again
    EXPECT_EQ(env.out.take(), "");
    EXPECT_EQ(c.combatstatus.overall, Overall::down);
    c.update_combatstatus(Overall::dead);
    // Equal severity is let through, so the same status offered twice prints its message twice.
    c.update_combatstatus(Overall::dead);
    EXPECT_EQ(env.out.take(), "Ork ist tot!\nOrk ist tot!\n");
}

TEST(CombatStatus, ArmsAndOtherMessages) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"linker Arm nutzlos", "Ulfs linker Arm wird handlungsunfähig!\n"},
        {"rechter Arm nutzlos", "Ulfs rechter Arm wird handlungsunfähig!\n"},
        {"t. kampfunfähig", "Ulf wird temporär kampfunfähig!\n"},
        {"kampfunfähig", "Ulf wird kampfunfähig und geht zu boden!\n"},
        {"bewustlos", "Ulf ist bewustlos!\n"},
        {"sterbend", "Ulf liegt im sterben!\n"},
        {"auf den Knien", ""},
    };
    for (const auto& [status, text] : cases) {
        Env env;
        combatant& c = env.add_pc("Ulf", "10");
        // The dereference relies on each name in the table being known to key_from_name().
        c.update_combatstatus(*key_from_name<Overall>(status));
        EXPECT_EQ(env.out.take(), text) << status;
        EXPECT_EQ(key_name(c.combatstatus.overall), status);
    }
    Env env;
    combatant& c = env.add_pc("Ulf", "10");
    c.update_combatstatus(Overall::left_arm_useless);
    c.update_combatstatus(Overall::right_arm_useless); // equal severity replaces
    // The shown status has moved on to the right arm, but the flag of the left arm stays down, so
    // both arms are out.
    EXPECT_FALSE(c.combatstatus.la);
    EXPECT_FALSE(c.combatstatus.ra);
}

// The counter falls by one per check: 2 becomes 1 in silence, and the second check ends the
// status. Under a lasting incapacity the same counter lifts nothing.
TEST(CombatStatus, StunCountsDownOnlyOutOfTemporaryIncapacity) {
    Env env;
    combatant& c = env.add_pc("Ulf", "10");
    c.update_combatstatus(Overall::stunned);
    c.status.stun = Num(2);
    // Throws away the message from the start of the stun, so that take() shows what the check
    // itself printed.
    env.out.lines.clear();
    c.check_combatstatus();
    EXPECT_EQ(env.out.take(), "");
    c.check_combatstatus();
    EXPECT_EQ(env.out.take(), "Ulf kann wieder kämpfen!\n");
    EXPECT_EQ(c.combatstatus.overall, Overall::normal);

    c.update_combatstatus(Overall::incapacitated);
    c.status.stun = Num(1);
    env.out.lines.clear();
    c.check_combatstatus();
    EXPECT_EQ(env.out.take(), "");
    EXPECT_EQ(c.combatstatus.overall, Overall::incapacitated);
}

// The wording depends on the old posture as well as the new one: lying down is "geht zu boden"
// from standing but "legt sich hin" from kneeling, and rising is "steht auf" from kneeling but
// "springt auf" from lying.
TEST(Posture, StandingUpAndKneelingAreShownAsTheyAre) {
    Env env;
    combatant& c = env.add_pc("Ulf", "10");
    c.update_posture(Posture::kneeling);
    c.update_posture(Posture::standing);
    c.update_posture(Posture::lying);
    c.update_posture(Posture::kneeling);
    c.update_posture(Posture::lying);
    c.update_posture(Posture::standing);
    EXPECT_EQ(
        env.out.take(),
        "Ulf kniet sich hin.\nUlf steht auf.\nUlf geht zu boden.\nUlf kniet sich hin.\nUlf legt sich hin.\n"
        "Ulf springt auf.\n");
    EXPECT_EQ(c.combatstatus.overall, Overall::normal);
    EXPECT_EQ(c.combatstatus.posture, Posture::standing);
    // Standing up never hides a real injury.
    c.update_combatstatus(Overall::incapacitated);
    c.update_posture(Posture::standing);
    EXPECT_EQ(c.combatstatus.overall, Overall::incapacitated);
}

// The same buckler serves one style at a time: with the ability it is a parrying weapon, without
// it a shield.
TEST(FightingStyles, ParryingShieldCountsAsParryingWeaponOnly) {
    Env env;
    combatant& c = Build::npc("Duellant").ini(12.0).sfs({"Parierwaffen I"}).into(env.list);
    c.wep[Slot::left] = melee("Buckler", "Schild", "Schilde", 0.0, 0.0, "e", 0.0, 1.0);
    EXPECT_TRUE(c.check_pw());
    EXPECT_FALSE(c.check_sk());
    c.sfs = std::vector<std::string>{};
    EXPECT_FALSE(c.check_pw());
    EXPECT_TRUE(c.check_sk());
    // The shield is still in its slot, but a useless left arm cannot fight with it.
    c.combatstatus.la = false;
    EXPECT_FALSE(c.check_sk());
}

TEST(FightingStyles, TwoWeaponsNeedAWeaponAndTheAbility) {
    Env env;
    combatant& c = Build::npc("Zwilling").ini(12.0).sfs({"Beidhändiger Kampf II"}).into(env.list);
    EXPECT_FALSE(c.check_bk()); // empty left hand
    c.wep[Slot::left] = melee("Dolch", "Dolche", "Dolche");
    EXPECT_TRUE(c.check_bk());
    EXPECT_TRUE(c.check_bk2());
    // With the second level of the ability, the refreshed budget holds one extra action.
    c.refresh_actions();
    EXPECT_EQ(c.actions[Act::exactions], Num(1));
    c.wep[Slot::left] = ranged("Kurzbogen", "Bogen", "Bogen");
    // The fighter has the ability now, so the refusal below is due to the weapon.
    c.sfs = std::vector<std::string>{"Parierwaffen I"};
    EXPECT_FALSE(c.check_pw()); // a ranged weapon has no parrying values
}

// When a posture, a long action or a stun is over, the status must fall back to the condition that
// remains and not to normal. In the third row the stun ends while the fighter still kneels.
TEST(CombatStatus, EndOfAPassingStatusShowsWhatStillHolds) {
    struct Case {
        const char* before; // offered first, then the fighter goes through the lines
        std::vector<const char*> lines;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"linker Arm nutzlos", {"1 ru knie", "1 auf"}, "linker Arm nutzlos"},
        {"rechter Arm nutzlos", {"1 lang Zauber 2", "1 ak"}, "rechter Arm nutzlos"},
        {"t. kampfunfähig", {"1 ru knie", "kr"}, "auf den Knien"},
    };
    for (const Case& k : cases) {
        Env env;
        combatant& c = env.add_pc("Ulf", "10");
        c.update_combatstatus(*key_from_name<Overall>(k.before));
        // Needed for the third row, where "kr" uses up this one round.
        c.status.stun = Num(1);
        for (const char* line : k.lines)
            env.run(line);
        EXPECT_EQ(key_name(c.combatstatus.overall), k.shown) << k.before;
    }
}

TEST(CombatStatus, AStunWithRoundsLeftOutlastsLongActionsAndStandingUp) {
    struct Case {
        std::vector<const char*> lines;
        bool stand_up; // then stands up from kneeling
    };
    const std::vector<Case> cases = {
        {{"1 lang Zielen 1"}, false},
        {{"1 lang Zielen 2", "1 ak"}, false},
        {{"1 ru knie"}, true},
    };
    for (const Case& k : cases) {
        Env env;
        combatant& c = env.add_pc("Ulf", "10");
        c.update_combatstatus(Overall::stunned);
        c.status.stun = Num(5);
        // Gathers the output of all lines, since a wrong "kann wieder kämpfen" could come from an
        // earlier line as well as from the last.
        std::string said;
        for (const char* line : k.lines)
            said += env.run(line);
        if (k.stand_up) c.update_posture(Posture::standing);
        // update_posture() is called directly and not through run(), so its text has to be fetched
        // from env.out here.
        said += env.out.take();
        EXPECT_EQ(said.find("kann wieder kämpfen"), std::string::npos) << k.lines[0] << ": " << said;
        EXPECT_EQ(c.combatstatus.overall, Overall::stunned) << k.lines[0];
        EXPECT_EQ(c.status.stun, Num(5)) << k.lines[0];
    }
    // The counter alone ends it, and what still holds shows then.
    Env env;
    combatant& c = env.add_pc("Ulf", "10");
    c.update_combatstatus(Overall::stunned);
    c.status.stun = Num(1);
    // The kneeling stays hidden behind the more severe stun until the counter runs out. Then it
    // shows in place of normal.
    env.run("1 ru knie");
    env.out.lines.clear();
    c.check_combatstatus();
    EXPECT_EQ(env.out.take(), "Ulf kann wieder kämpfen!\n");
    EXPECT_EQ(c.combatstatus.overall, Overall::kneeling);
}
