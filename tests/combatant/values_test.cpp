/*
 * Checks the values a fighter rolls against: attack, parade, evasion, ranged value and light
 * penalty. Each is built from a base, a skill, the weapon in hand and the modifiers of wounds,
 * posture, encumbrance and light, so most tests start from one swordsman and change a few fields
 * before asking for the value. The results are mainly compared as printed text, which tells an
 * integer "7" from a real "7.0" and so shows the order of rounding and adding. Faulty weapon data
 * must end in an exception that names the cause.
 */
#include "auxiliary/errors.hpp"
#include "support/fixture.hpp"

#include <functional>
#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// The second text is what a weapon type adds to the encumbrance: BE 2.0 makes 3 with a Zweihänder
// and 2.5 with a bow. "Hiebwaffe" is not entered, which the test of the missing type relies on.
struct Values : ::testing::Test {
    Env env;
    Values() {
        weapon_type(env.data, "-", "0");
        weapon_type(env.data, "Schwert", "0");
        weapon_type(env.data, "Zweihänder", "1");
        weapon_type(env.data, "Schild", "0");
        weapon_type(env.data, "Dolch", "0");
        weapon_type(env.data, "Bogen", "0.5");
    }
    // A swordsman: AT base 7.0, PA base 7.0, "Schwerter" 12, no bias.
    combatant& swordsman(double skill = 12.0, double bias = 0.0) {
        // A new fighter is built under number 1 on each call, so the changes of one case do not
        // reach the next.
        combatant& c = Build::npc("Söldner")
                           .skills({{"Schwerter", Num(skill)}, {"Dolche", Num(9.0)}})
                           .right(melee("Langschwert", "Schwert", "Schwerter"))
                           .into(env.list, 1);
        // The bias shifts points from parade to attack. Half the skill plus the bias is rounded up
        // for the attack, half minus the bias down for the parade: 6.6 gives 7 and 5.4 gives 5.
        c.atbias = Num(bias);
        return c;
    }
};

// Each case changes the swordsman and names the printed attack and parade value
// of the right hand: printing shows whether a real stayed a real.
struct Case {
    const char* what;
    std::function<void(combatant&, combatlist&)> setup;
    const char* at;
    const char* pa;
};

// The unchanged swordsman has 7 + 12 / 2 = 13.0 for both values, so each case can be read as a
// difference from 13.0.
TEST_F(Values, RightHandAttackAndParadeFollowTheFormula) {
    const std::vector<Case> cases = {
        {"skill 12, bias 0.6: 7 and 5", [](combatant& c, combatlist&) { c.atbias = Num(0.6); }, "14.0",
         "12.0"},
        {"skill 11, bias 0: 6 and 5",
         [](combatant& c, combatlist&) { c.skills.mut().at("Schwerter") = Num(11.0); }, "13.0", "12.0"},
        {"weapon modifiers: attack always, parade only with Hauptwaffe",
         [](combatant& c, combatlist&) {
             c.wep[Slot::right].WM = NumPair{Num(1.0), Num(-2.0)};
         },
         "14.0", "13.0"},
        {"Hauptwaffe replaces the skill and brings the parade modifier",
         [](combatant& c, combatlist&) {
             c.wep[Slot::right].WM = NumPair{Num(1.0), Num(-2.0)};
             // Half of 16 replaces half of 12 on both sides: 7 + 8 + 1 = 16 and 7 + 8 - 2 = 13.
             c.skills.mut()["Hauptwaffe"] = Num(16.0);
         },
         "16.0", "13.0"},
        {"blade storm, 13 before the arm: round(6.5) + 2",
         [](combatant& c, combatlist&) {
             // A half is rounded to the even neighbour: (6 + 7) / 2 = 6.5 becomes 6, plus 2 is 8,
             // and the arm's -1 leaves 7. Rounding yields an integer, so no ".0" is printed. The
             // parade is not halved: 7 + 7 = 14.0.
             c.atbasis = Num(6.0);
             c.skills.mut().at("Schwerter") = Num(14.0);
             c.status.bladestorm = true;
             c.mods[Mod::ATrmod] = Num(-1);
         },
         "7", "14.0"},
        {"blade storm with 15 gives 10",
         [](combatant& c, combatlist&) {
             // 9 + 6 = 15, and here the even neighbour of 7.5 lies above it: 8 + 2 = 10.
             c.atbasis = Num(9.0);
             c.status.bladestorm = true;
         },
         "10", "13.0"},
        {"blade wall halves the parade before the arm",
         [](combatant& c, combatlist&) {
             // The parade goes the same way as the attack under a blade storm: 6.5 becomes 6, then
             // 6 + 2 - 1 = 7.
             c.status.bladewall = true;
             c.mods[Mod::PArmod] = Num(-1);
         },
         "13.0", "7"},
        {"lying: 3 off both", [](combatant& c, combatlist&) { c.combatstatus.posture = Posture::lying; }, "10.0",
         "10.0"},
        {"kneeling: 1 off both", [](combatant& c, combatlist&) { c.combatstatus.posture = Posture::kneeling; }, "12.0",
         "12.0"},
        {"encumbrance 3 costs 1 and 2",
         [](combatant& c, combatlist&) {
             // The weapon type adds 1 to the 2.0, and the odd point falls on the parade: 13 - 1 =
             // 12 and 13 - 2 = 11.
             c.armor.mut().BE = Num(2.0);
             c.wep[Slot::right] = melee("Zweihänder", "Zweihänder", "Schwerter", 0.0, 0.0, "z");
         },
         "12.0", "11.0"},
        {"encumbrance 2.5 rounds to 2 and costs 1 and 1",
         [](combatant& c, combatlist&) { c.armor.mut().BE = Num(2.5); }, "12.0", "12.0"},
        {"two-handed weapon takes the left-arm wounds",
         [](combatant& c, combatlist&) {
             // The weapon's own encumbrance of 1 costs the attack nothing and the parade 1, which
             // gives 13 - 0 - 2 = 11 and 13 - 1 - 3 = 9.
             c.wep[Slot::right] = melee("Zweihänder", "Zweihänder", "Schwerter", 0.0, 0.0, "z");
             c.mods[Mod::ATlmod] = Num(-2);
             c.mods[Mod::PAlmod] = Num(-3);
         },
         "11.0", "9.0"},
        {"one-handed weapon ignores the left arm",
         [](combatant& c, combatlist&) {
             c.mods[Mod::ATlmod] = Num(-2);
             c.mods[Mod::PAlmod] = Num(-3);
         },
         "13.0", "13.0"},
        {"parrying weapon in the left hand",
         [](combatant& c, combatlist&) {
             // The last two numbers are the modifiers as a parrying weapon. They give 13 - 1 = 12
             // for the attack and, with 2 more from Parierwaffen II, 13 + 3 + 2 = 18 for the
             // parade.
             c.wep[Slot::left] = melee("Linkhanddolch", "Dolch", "Dolche", 0.0, 0.0, "e", -1.0, 3.0);
             c.sfs = std::vector<std::string>{"Parierwaffen II"};
         },
         "12.0", "18.0"},
        {"general terms: wounds, life, next action, initiative bonus",
         [](combatant& c, combatlist&) {
             // Attack: 13 - 1 - 1 + 2 - 1 = 12. Parade: 13 - 2 - 1 + 2 + 1 - 1 = 12, where
             // PAinimod counts for the parade alone.
             c.mods[Mod::ATmod] = Num(-1);
             c.mods[Mod::PAmod] = Num(-2);
             c.mods[Mod::lepmod] = Num(-1);
             c.mods[Mod::nextmod] = Num(2);
             c.mods[Mod::PAinimod] = Num(1);
             c.mods[Mod::ATrmod] = Num(-1);
             c.mods[Mod::PArmod] = Num(-1);
         },
         "12.0", "12.0"},
        {"light penalty on both", [](combatant&, combatlist& l) { l.light = "fackel"; }, "10.0", "10.0"},
        {"empty hand is 0 with no other term",
         [](combatant& c, combatlist& l) {
             c.wep[Slot::right] = no_weapon();
             c.combatstatus.posture = Posture::lying;
             c.mods[Mod::nextmod] = Num(-3);
             l.light = "dunkelheit";
         },
         "0", "0"},
    };
    for (const auto& k : cases) {
        combatant& c = swordsman();
        // The light belongs to the list and not to the fighter, so a new swordsman does not undo
        // what an earlier case set.
        env.list.light = "normal";
        k.setup(c, env.list);
        EXPECT_EQ(c.get_atvalue(Arm::ra).str(), k.at) << k.what;
        EXPECT_EQ(c.get_pavalue(Arm::ra).str(), k.pa) << k.what;
        EXPECT_EQ(c.get_atvalue().str(), k.at) << "default hand: " << k.what;
    }
}

// The shield's parade is the base 7 plus its modifier 3, and the sword's skill enters through the
// bonus alone: 10 while the right hand's own parade is 14, 11 at 15 and 12 at 18. Both hands
// report the same value.
TEST_F(Values, ShieldParriesForTheRightHandAndItsBonusStartsAbove14) {
    struct ShieldCase {
        double skill;
        std::vector<std::string> sfs;
        const char* unmod_right;
        const char* shield;
    };
    const std::vector<ShieldCase> cases = {
        {14.0, {}, "14.0", "10.0"},                                              // exactly 14: no bonus
        {16.0, {}, "15.0", "11.0"},                                              // 15: +1
        {22.0, {}, "18.0", "12.0"},                                              // 18: +2
        {14.0, {"Linkhand", "Schildkampf I", "Schildkampf II"}, "14.0", "15.0"}, // +5 together
    };
    for (const auto& k : cases) {
        combatant& c = swordsman(k.skill);
        c.pabasis = Num(7.0);
        c.atbasis = Num(7.0);
        c.sfs = k.sfs;
        c.wep[Slot::left] = melee("Holzschild", "Schild", "Schilde", -1.0, 3.0);
        ASSERT_TRUE(c.check_sk());
        // The flag true asks for the right hand's own parade, the number that decides the bonus,
        // although a shield is held.
        EXPECT_EQ(c.get_pavalue(Hand(), true).str(), k.unmod_right);
        EXPECT_EQ(c.get_pavalue(Arm::ra).str(), k.shield) << k.skill;
        EXPECT_EQ(c.get_pavalue(Arm::la).str(), k.shield) << k.skill;
    }
    // The shield's attack modifier counts for the right hand.
    EXPECT_EQ(swordsman(12.0).get_atvalue(Arm::ra).str(), "13.0");
    // This is the swordsman built in the line above, fetched by number: 13 - 1 for the shield =
    // 12.
    combatant& c = env.fighter(1);
    c.wep[Slot::left] = melee("Holzschild", "Schild", "Schilde", -1.0, 3.0);
    EXPECT_EQ(c.get_atvalue(Arm::ra).str(), "12.0");
}

TEST_F(Values, ShieldThatPassesAsParryingWeaponUsesItsParryValues) {
    combatant& c = swordsman();
    c.sfs = std::vector<std::string>{"Parierwaffen I"};
    c.wep[Slot::left] = melee("Buckler", "Schild", "Schilde", -1.0, 3.0, "e", 0.0, 2.0);
    EXPECT_TRUE(c.check_pw());
    EXPECT_FALSE(c.check_sk());
    EXPECT_EQ(c.get_atvalue(Arm::ra).str(), "13.0"); // PW attack 0.0, not the shield's -1.0
    EXPECT_EQ(c.get_pavalue(Arm::ra).str(), "14.0"); // 7 + 6 + (2 - 1)
    EXPECT_EQ(c.get_pwpamod().str(), "1.0");
}

TEST_F(Values, LeftHandUsesItsOwnSkillAndHalvesAfterTheArm) {
    combatant& c = swordsman();
    c.wep[Slot::left] = melee("Dolch", "Dolch", "Dolche", 0.0, -1.0);
    c.atbias = Num(2.0); // no effect on the left
    // Has no effect on the left hand either, which stays with its Dolche skill of 9. Half of 20
    // would have given 17 for the attack.
    c.skills.mut()["Hauptwaffe"] = Num(20.0);
    EXPECT_EQ(c.get_atvalue(Arm::la).str(), "12.0"); // 7 + ceil(4.5)
    EXPECT_EQ(c.get_pavalue(Arm::la).str(), "10.0"); // 7 - 1 + floor(4.5)
    c.mods[Mod::ATlmod] = Num(-1);
    c.status.bladestorm = true;
    // 12 - 1 = 11, and 5.5 goes to the even 6, plus 2 = 8. In the right hand the arm comes off
    // after the halving, which would give 6 + 2 - 1 = 7.
    EXPECT_EQ(c.get_atvalue(Arm::la).str(), "8"); // round(11 / 2) + 2
}

// A light is a name with a fixed penalty or a signed number: "+2" counts as 2, while "-4" gives 0,
// as light never helps. The sight abilities lower the penalty of a name, for example from 3 to 2
// for a torch with Nachtsicht.
TEST_F(Values, LightPenalty) {
    struct LightCase {
        const char* light;
        const char* sf;
        const char* penalty;
    };
    const std::vector<LightCase> cases = {
        {"fackel", "Nachtsicht", "2"},
        {"sternenlicht", "Dämmerungssicht", "2"},
        {"dunkelheit", "Nachtsicht", "2"},
        {"dunkelheit", "Dämmerungssicht", "4"},
        {"lagerfeuer", "Nachtsicht", "0"},
        {"lagerfeuer", "Dämmerungssicht", "0"},
        {"-4", "", "0"},
        {"mondlicht", "", "3"},
        {"+2", "", "2"},
        {"normal", "", "0"},
    };
    combatant& c = swordsman();
    for (const auto& k : cases) {
        env.list.light = k.light;
        // Replaces the whole list, so one swordsman can serve for all rows without keeping the
        // ability of the last.
        c.sfs = std::vector<std::string>{k.sf};
        EXPECT_EQ(c.get_lightmods().str(), k.penalty) << k.light << " " << k.sf;
    }
    // An archetype's "lichtmod" lowers every penalty, never below 0; it keeps its kind.
    c.sfs = std::vector<std::string>{};
    // The real 1.0 makes the result real: 3 - 1.0 = 2.0.
    c.charmods.mut()["lichtmod"] = Num(1.0);
    env.list.light = "fackel";
    EXPECT_EQ(c.get_lightmods().str(), "2.0");
    env.list.light = "lagerfeuer";
    EXPECT_EQ(c.get_lightmods().str(), "0");
    // "lichtmod" wins over "lightmod" within one mapping; both mappings add up.
    c.mods.open = {{"lightmod", Num(5)}, {"lichtmod", Num(1)}};
    // The 1.0 in charmods is still set, so darkness with its 8 gives 8 - 1 - 1.0 = 6.0.
    env.list.light = "dunkelheit";
    EXPECT_EQ(c.get_lightmods().str(), "6.0");
}

TEST_F(Values, EvasionCountsTheHighestDodgeAndAcrobatics) {
    struct EvadeCase {
        std::vector<std::string> sfs;
        double acrobatics; // 0: none
        const char* value;
    };
    const std::vector<EvadeCase> cases = {
        {{}, 0, "5.5"},
        {{"Ausweichen I", "Ausweichen III"}, 0, "14.5"},
        {{"Ausweichen II"}, 11.0, "11.5"},
        {{}, 12.0, "6.5"},
        {{}, 15.0, "7.5"},
        {{}, 18.0, "8.5"},
    };
    for (const auto& k : cases) {
        combatant& c = swordsman();
        c.armor.mut().BE = Num(1.5); // in full, unrounded
        c.sfs = k.sfs;
        // With 0 the skill is not entered at all, so those rows cover a fighter who lacks it.
        if (k.acrobatics > 0) c.skills.mut()["Akrobatik"] = Num(k.acrobatics);
        EXPECT_EQ(c.get_evadevalue().str(), k.value);
    }
    combatant& c = swordsman();
    c.combatstatus.posture = Posture::lying;
    // Lying costs 3 here as well: 7.0 - 3 = 4.0.
    EXPECT_EQ(c.get_evadevalue().str(), "4.0");
}

TEST_F(Values, RangedValueUsesTheFullSkillAndUnroundedEncumbrance) {
    combatant& c = swordsman();
    c.skills.mut()["Bogen"] = Num(10.0);
    c.wep[Slot::right] = ranged("Kurzbogen", "Bogen", "Bogen");
    c.armor.mut().BE = Num(2.0);
    EXPECT_EQ(c.get_rangevalue(Arm::ra).str(), "14.5"); // 7 + 10 - 2.5
    c.combatstatus.posture = Posture::lying;              // posture does not count
    c.mods[Mod::ATrmod] = Num(-1);
    c.mods[Mod::ATlmod] = Num(-5);
    c.sfs = std::vector<std::string>{"Entfernungssinn"};
    // 14.5 - 1 for the right arm + 2 for Entfernungssinn = 15.5. The left arm's -5 does not count.
    EXPECT_EQ(c.get_rangevalue(Arm::ra).str(), "15.5");
    EXPECT_EQ(c.get_rangevalue(Arm::la).str(), "0");
}

// Natural weapons are numbered from 1, and the call without a hand uses the first. The parade
// comes out the same for both, as it does not depend on the weapon.
TEST_F(Values, BeastAttacksWithItsNaturalWeaponAndParriesWithItsBase) {
    combatant& b =
        Build::beast("Wolf", {natural_weapon("Biss", 11), natural_weapon("Pranke", 9)}).into(env.list, 2);
    // The carry-over counts for attack and parade alike: 11 - 2 = 9 for the bite and 9 - 2 = 7 for
    // the paw.
    b.mods[Mod::nextmod] = Num(-2);
    EXPECT_EQ(b.get_atvalue().str(), "9");
    EXPECT_EQ(b.get_atvalue(Hand::natural(2)).str(), "7");
    EXPECT_EQ(b.get_pavalue().str(), "3.0");
    EXPECT_EQ(b.get_pavalue(Hand::natural(2)).str(), "3.0");
    b.armor.mut().BE = Num(0.5);
    b.sfs = std::vector<std::string>{"Ausweichen I"};
    EXPECT_EQ(b.get_evadevalue().str(), "5.5"); // no skills, so no acrobatics
    // The place is emptied and not removed, so number 1 stays valid and is worth 0. Number 3 was
    // never there and throws.
    b.wep[WepKey(std::int64_t{1})] = no_weapon();       // lost in a fumble
    EXPECT_EQ(b.get_atvalue(Hand::natural(1)).str(), "0");
    EXPECT_THROW(b.get_atvalue(Hand::natural(3)), InternalError);
}

TEST_F(Values, WeaponThatCannotBeValuedNamesWeaponSkillOrTypeAndFighter) {
    struct FaultCase {
        Weapon right;
        std::function<Num(const combatant&)> value;
        const char* message;
    };
    const char* no_skill = "Die Waffe \"Streitkolben\" von Söldner braucht die Fertigkeit \"Säbel\", die "
                           "Söldner nicht hat.";
    const char* no_type = "Der Waffentyp \"Hiebwaffe\" der Waffe \"Streitkolben\" von Söldner fehlt in der "
                          "Waffentyp-Tabelle.";
    const std::vector<FaultCase> cases = {
        {melee("Streitkolben", "Schwert", "Säbel", 0.0, 0.0),
         [](const combatant& c) { return c.get_atvalue(Arm::ra); }, no_skill},
        {melee("Streitkolben", "Hiebwaffe", "Schwerter", 0.0, 0.0),
         [](const combatant& c) { return c.get_pavalue(Arm::ra); }, no_type},
        // With both missing, the skill is named first, as it is looked up first.
        {ranged("Streitkolben", "Hiebwaffe", "Säbel"),
         [](const combatant& c) { return c.get_rangevalue(Arm::ra); }, no_skill},
    };
    for (const auto& k : cases) {
        combatant& c = swordsman();
        c.wep[Slot::right] = k.right;
        // Catching by hand allows the text to be compared, which EXPECT_THROW would not do.
        // ADD_FAILURE reports a value that came back without an error.
        try {
            k.value(c);
            ADD_FAILURE() << k.message;
        } catch (const DataError& e) {
            EXPECT_STREQ(e.what(), k.message);
        }
    }
}

} // namespace
