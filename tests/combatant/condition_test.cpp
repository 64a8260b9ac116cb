/*
 * Checks skill and attribute tests, the penalty for lost life points, orientation, and changes of
 * posture. The fixture gives an orc known attributes and two skill rows, so that results can be
 * worked out by hand. Dice are queued beforehand, and an empty queue afterwards shows that a test
 * rolled as often as expected. Commands typed through Env::run reach the same fighter, counted
 * from 1, and return the text that they printed.
 */
#include "auxiliary/errors.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// Builds a skill table row from the three attribute codes that the test rolls against, in that
// order.
Row attrs(std::initializer_list<const char*> codes) {
    Row r;
    for (const char* c : codes)
        r.emplace_back(std::string(c));
    return r;
}

// GoogleTest builds this fixture anew for every TEST_F, so changes to the orc or the skill table
// do not carry over between tests.
struct Condition : ::testing::Test {
    Env env;
    combatant* ork = nullptr;
    void SetUp() override {
        env.data.skilltable["Klettern"] = attrs({"MU", "GE", "KK"});
        env.data.skilltable["Selbstbeherrschung"] = attrs({"MU", "KO", "KK"});
        // The orc enters the list first and is therefore the fighter addressed by "1" in the
        // commands.
        ork = &Build::ork().into(env.list);
        ork->attributes[Attr::MU] = Num(12.0);
        ork->attributes[Attr::GE] = Num(13.0);
        ork->attributes[Attr::KK] = Num(11.0);
    }
    // Returns a copy, so a budget taken before a command can be compared with the one after it.
    Actions budget() const { return ork->actions; }
};

} // namespace

// The points are the skill value minus the modifier plus three times lepmod. Rolls above their
// attribute take the excess off, and the rest is capped at the skill value. First row: 8 minus 3
// is 5, and excesses of 2 and 4 bring it to -1.
TEST_F(Condition, SkillTestLineArithmetic) {
    struct Case {
        double value;
        int mod;
        // Counts in the result but is not shown in the printed modifier, so the row with -2 still
        // prints a plain "Probe".
        int lepmod;
        std::vector<int> rolls; // against MU 12, GE 13, KK 11
        std::string line;
        double result;
    };
    const std::vector<Case> cases = {
        // points 5; excesses 2 and 4, the last roll below its attribute
        {8, 3, 0, {14, 17, 5}, "Klettern Probe+3. Misslungen (-1).", -1},
        // points 11 are cut to the skill value
        {6, -5, 0, {1, 1, 1}, "Klettern Probe-5. Geschafft (6).", 6},
        // points -2 carry into every roll: excesses 2, 3, 0 count as 0, 1, none
        {2, 4, 0, {14, 16, 11}, "Klettern Probe+4. Misslungen (-3).", -3},
        // the life-point penalty weighs three times
        {10, 0, -2, {1, 1, 1}, "Klettern Probe. Geschafft (4).", 4},
        // -0.5 fails and prints its whole part
        {2.5, 3, 0, {1, 1, 1}, "Klettern Probe+3. Misslungen (0).", -0.5},
        // excess exactly 0 takes nothing
        {7, 0, 0, {12, 13, 11}, "Klettern Probe. Geschafft (7).", 7},
    };
    for (const auto& k : cases) {
        ork->skills.mut()["Klettern"] = Num(k.value);
        ork->mods[Mod::lepmod] = Num(k.lepmod);
        // One die is queued per attribute; the check for an empty queue at the end of the loop
        // proves that all three were rolled.
        for (int r : k.rolls)
            env.dice(20, {r});
        env.out.lines.clear();
        Num got = ork->test_skill("Klettern", Num(k.mod));
        EXPECT_EQ(env.out.take(), k.line + "\n") << k.line;
        EXPECT_EQ(got, Num(k.result)) << k.line;
        EXPECT_EQ(env.rng.left(), 0u);
    }
}

// -100 is the result for a skill that is not held, far below an ordinary failure, so callers that
// only look at the sign see a failed test. No dice are queued because the refusal comes before
// rolling.
TEST_F(Condition, SkillNotHeldIsRefusedWithoutRoll) {
    EXPECT_EQ(ork->test_skill("Klettern"), Num(-100));
    EXPECT_EQ(env.out.take(), "Ork beherrscht Klettern nicht.\n");

    combatant& wolf = Build::wolf().into(env.list);
    EXPECT_EQ(wolf.test_skill("Klettern"), Num(-100));
    EXPECT_EQ(env.out.take(), "Wolf beherrscht Klettern nicht.\n");
}

// A beast rolls against its KO of 11 also where the row names another attribute. It needs no skill
// entry and starts from 5.5 points: with a modifier of 1 and excesses of 1 and 3 it keeps 0.5,
// printed as 0 but still a success.
TEST_F(Condition, BeastControlsItselfAgainstConstitution) {
    combatant& wolf = Build::wolf().into(env.list); // KO 11.0
    env.dice(20, {11, 11, 3});
    Num got = wolf.test_skill("Selbstbeherrschung");
    EXPECT_EQ(env.out.take(), "Selbstbeherrschung Probe. Geschafft (5).\n");
    EXPECT_TRUE(got.same(Num(5.5)));

    env.dice(20, {12, 14, 1}); // excesses 1 and 3 against 11
    EXPECT_EQ(wolf.test_skill("Selbstbeherrschung", Num(1)), Num(0.5));
    EXPECT_EQ(env.out.take(), "Selbstbeherrschung Probe+1. Geschafft (0).\n");
}

// Holding a skill is not enough: its row must exist in the skill table and name known attributes.
// Both gaps raise DataError instead of counting as a failed roll.
TEST_F(Condition, SkillOfUnknownRowOrAttributeIsADataError) {
    ork->skills.mut()["Schwimmen"] = Num(5);
    EXPECT_THROW(ork->test_skill("Schwimmen"), DataError);
    env.data.skilltable["Schwimmen"] = attrs({"MU", "XX", "KK"});
    env.dice(20, {1, 1, 1});
    EXPECT_THROW(ork->test_skill("Schwimmen"), DataError);
}

TEST_F(Condition, AttributeTest) {
    env.dice(20, {10});
    EXPECT_TRUE(ork->test_attrib(Attr::GE).same(Num(3.0)));
    EXPECT_EQ(env.out.take(), "GE Probe. Geschafft (3).\n");

    // The life-point penalty weighs once here, not three times as in a skill test: 13 minus 2
    // minus 2 minus the rolled 10 is -1.
    ork->mods[Mod::lepmod] = Num(-2);
    env.dice(20, {10});
    EXPECT_EQ(ork->test_attrib(Attr::GE, Num(2)), Num(-1));
    EXPECT_EQ(env.out.take(), "GE Probe+2. Misslungen (-1).\n");
    // A real modifier: a harder one shows its whole part, an easier one as it prints.
    env.dice(20, {1, 10});
    EXPECT_TRUE(ork->test_attrib(Attr::GE, Num(2.5)).same(Num(7.5)));
    EXPECT_TRUE(ork->test_attrib(Attr::GE, Num(-1.5)).same(Num(2.5)));
    EXPECT_EQ(env.out.take(), "GE Probe+2. Geschafft (7).\nGE Probe-1.5. Geschafft (2).\n");
}

// With 30 as maximum the steps lie below 15, below 10 and below 7.5, and the boundary itself does
// not count: 15 leaves the old value, 10 still gives -1, 9 gives -2 and 7 gives -3. From 5 down
// the status changes instead and lepmod stays as it was. -11.5 is still dying, -12 is dead.
TEST_F(Condition, LepmodStepsForLepmax30) {
    struct Case {
        double lep;
        int before;
        int after;
        std::string overall;
    };
    const std::vector<Case> cases = {
        {15, 0, 0, "normal"}, {15, -1, -1, "normal"},    {14, 0, -1, "normal"},       {10, 0, -1, "normal"},
        {9, 0, -2, "normal"}, {7, 0, -3, "normal"},      {5, -1, -1, "kampfunfähig"}, {0, 0, 0, "sterbend"},
        {-12, 0, 0, "tot"},   {-11.5, 0, 0, "sterbend"},
    };
    for (const auto& k : cases) {
        // The status is reset because the previous row may have left the orc dying or dead.
        ork->combatstatus.overall = Overall::normal;
        ork->lep = Num(k.lep);
        ork->mods[Mod::lepmod] = Num(k.before);
        ork->update_lepmod();
        EXPECT_EQ(ork->mods[Mod::lepmod], Num(k.after)) << k.lep;
        EXPECT_EQ(key_name(ork->combatstatus.overall), k.overall) << k.lep;
    }
}

// The command spends the first unit and stores Orient for later. The second unit finishes the long
// action, which then runs the stored step: rolling exactly the IN of 12 succeeds and lifts
// initiative from 10 to 16.
TEST_F(Condition, OrientationTakesTwoActionsAndTestsIntuition) {
    ork->attributes[Attr::IN] = Num(12.0);
    EXPECT_EQ(env.run("1 o"), "");
    EXPECT_EQ(ork->status.what, "Orientieren");
    EXPECT_EQ(ork->status.ongoing, Num(1));
    ASSERT_TRUE(ork->status.onstore);
    EXPECT_EQ(*ork->status.onstore, Onstore(Orient{}));

    env.dice(20, {12});
    EXPECT_EQ(env.run("1 ak"), "Ork ist fertig mit Orientieren.\n"
                               "Ork orientiert sich erfolgreich.\n"
                               "Ork führt eine Aktion aus.\n");
    EXPECT_TRUE(ork->status.initiative.same(Num(16.0)));
    // The stored step must be cleared after it has run, so that a later long action does not
    // orient again.
    EXPECT_FALSE(ork->status.onstore);
}

// With these abilities one unit is enough, so the stored step runs within the command itself. A 20
// against IN 5 would fail by the dice. Initiative reaches 22, where the plain orc gets 16.
TEST_F(Condition, OrientationWithAttentivenessTakesOneActionAndAlwaysSucceeds) {
    combatant& fast = Build::ork("Elf").into(env.list);
    fast.sfs = std::vector<std::string>{"Aufmerksamkeit", "Klingentänzer"};
    fast.attributes[Attr::IN] = Num(5.0);
    env.dice(20, {20}); // rolled, though the ability decides
    EXPECT_EQ(env.run("2 orient"), "Elf ist fertig mit Orientieren.\n"
                                   "Elf orientiert sich erfolgreich.\n");
    EXPECT_EQ(env.rng.left(), 0u);
    EXPECT_TRUE(fast.status.initiative.same(Num(22.0)));
    EXPECT_EQ(fast.status.ongoing, Num(0));
}

TEST_F(Condition, OrientationFailureLine) {
    ork->attributes[Attr::IN] = Num(12.0);
    // Calls the method behind the command directly; the result is the same stored step.
    ork->start_orient();
    env.dice(20, {13});
    EXPECT_EQ(env.run("1 ak"), "Ork ist fertig mit Orientieren.\n"
                               "Ork kann sich nicht orientieren.\n"
                               "Ork führt eine Aktion aus.\n");
    // One point above IN fails, and initiative stays at its starting value although both units are
    // spent.
    EXPECT_TRUE(ork->status.initiative.same(Num(10.0)));
}

TEST_F(Condition, OrientationNeedsAnAction) {
    for (auto& v : ork->actions)
        v = Num(0);
    EXPECT_EQ(env.run("1 o"), "Ork hat keine passenden Aktionen mehr!\n");
    // The refusal must come before the long action is set up, or the orc would be left with a
    // running status that it never paid for.
    EXPECT_EQ(ork->status.ongoing, Num(0));
    env.add_pc("Alrik", "8");
    EXPECT_EQ(env.run("2 o"), "Alrik ist ein Spielercharakter: dieser Befehl gilt nur für "
                              "Nichtspielercharaktere und Tiere.\n");
}

TEST_F(Condition, GettingUpAndDown) {
    // One command typed in a given posture, with the expected text, the posture afterwards and the
    // price.
    struct Case {
        std::string posture;
        std::string line;
        // Filled only for springing up from lying, the one way of rising that needs a GE test.
        // With GE 13 a roll of 13 just succeeds and 14 fails, yet the action is spent both times.
        std::vector<int> ge_roll;
        std::string printed;
        std::string posture_after;
        const char* spent; // budget key that falls by one, or nullptr
    };
    // With "l" a lying orc only gets as far as kneeling but needs no test; from kneeling the same
    // word changes nothing. Rising costs an action and going down a free action, while a posture
    // that is already reached costs nothing.
    const std::vector<Case> cases = {
        {"stehend", "1 auf", {}, "Ork steht schon!\n", "stehend", nullptr},
        {"kniend", "1 auf", {}, "Ork steht auf.\n", "stehend", "actions"},
        {"kniend", "1 aufstehen l", {}, "Ork steht auf.\n", "stehend", "actions"},
        {"liegend", "1 auf", {13}, "GE Probe. Geschafft (0).\nOrk springt auf.\n", "stehend", "actions"},
        {"liegend",
         "1 auf",
         {14},
         "GE Probe. Misslungen (-1).\nOrk konnte nicht aufstehen.\n",
         "liegend",
         "actions"},
        {"liegend", "1 auf l", {}, "Ork kniet sich hin.\n", "kniend", "actions"},
        {"stehend", "1 ru", {}, "Ork geht zu boden.\n", "liegend", "freeactions"},
        {"stehend", "1 ru knie", {}, "Ork kniet sich hin.\n", "kniend", "freeactions"},
        {"kniend", "1 runter", {}, "Ork legt sich hin.\n", "liegend", "freeactions"},
        {"kniend", "1 ru knie", {}, "Ork kniet schon!\n", "kniend", nullptr},
        {"liegend", "1 ru", {}, "Ork liegt schon!\n", "liegend", nullptr},
        {"liegend", "1 ru knie", {}, "Ork liegt schon!\n", "liegend", nullptr},
    };
    for (const auto& k : cases) {
        // Earlier rows spent units, so the budget is filled up again before the snapshot is taken.
        ork->refresh_actions();
        ork->combatstatus.posture = *key_from_name<Posture>(k.posture);
        // Posture is set directly here, so the overall status that belongs to it has to be set by
        // hand as well.
        ork->combatstatus.overall = k.posture == "stehend"  ? Overall::normal
                                    : k.posture == "kniend" ? Overall::kneeling
                                                            : Overall::down;
        for (int r : k.ge_roll)
            env.dice(20, {r});
        Actions before = budget();
        EXPECT_EQ(env.run(k.line), k.printed) << k.posture << " / " << k.line;
        EXPECT_EQ(key_name(ork->combatstatus.posture), k.posture_after) << k.line;
        // Comparing the whole budget after this one deduction also proves that no other counter
        // moved.
        if (k.spent) before.at(k.spent) -= Num(1);
        EXPECT_EQ(budget(), before) << k.posture << " / " << k.line;
    }
}

// Without a free action, going down is paid with the next available unit, the action, instead of
// being refused.
TEST_F(Condition, GoingDownWithoutFreeActionSpendsAnAction) {
    ork->actions[Act::freeactions] = Num(0);
    env.run("1 ru");
    EXPECT_EQ(ork->actions[Act::actions], Num(0));
    EXPECT_EQ(ork->combatstatus.posture, Posture::lying);
}

// A key of the skill table works as a command word. 8 minus 2 gives 6; with -2 the 10 points are
// cut back to 8, and further words after the modifier are ignored.
TEST_F(Condition, SkillTestCommand) {
    ork->skills.mut()["Klettern"] = Num(8);
    env.dice(20, {1, 1, 1});
    EXPECT_EQ(env.run("1 Klettern +2"), "Klettern Probe+2. Geschafft (6).\n");
    env.dice(20, {1, 1, 1});
    EXPECT_EQ(env.run("1 Klettern -2 weiter"), "Klettern Probe-2. Geschafft (8).\n");
    env.dice(20, {1, 1, 1});
    EXPECT_EQ(env.run("1 Klettern"), "Klettern Probe. Geschafft (8).\n");
    const std::string unknown =
        "Diesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.\n";
    // A modifier that is not a whole number makes the line an unknown command, and nothing is
    // rolled.
    EXPECT_EQ(env.run("1 Klettern 1.5"), unknown);
    EXPECT_EQ(env.run("1 Klettern x"), unknown);
    // No key of the skill table: no command word, and said so.
    EXPECT_EQ(env.run("1 Reiten"), "\"Reiten\" ist kein Befehl und keine Fertigkeit von Ork. Gib \"help\" ein, um "
                                   "die Befehlsliste anzuzeigen.\n");
    env.add_pc("Alrik", "8");
    EXPECT_EQ(env.run("2 Klettern"), "Alrik ist ein Spielercharakter: dieser Befehl gilt nur für "
                                     "Nichtspielercharaktere und Tiere.\n");
    EXPECT_EQ(env.rng.left(), 0u);
}

// Unlike orientation and skill tests, posture commands are open to player characters too, and
// standing up brings the overall status back to normal.
TEST_F(Condition, PlayerCharacterChangesPosture) {
    combatant& pc = env.add_pc("Alrik", "8");
    EXPECT_EQ(env.run("2 ru knie"), "Alrik kniet sich hin.\n");
    EXPECT_EQ(env.run("2 auf"), "Alrik steht auf.\n");
    EXPECT_EQ(pc.combatstatus.overall, Overall::normal);
}
