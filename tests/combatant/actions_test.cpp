/*
 * Checks how a fighter's round budget of actions, reactions, free actions and extra actions is
 * filled, asked for and spent, and what hangs on it. The tests change the budget either by direct
 * calls or by typed commands through Env::run, then compare counters, statuses and the exact
 * German output. A long action ties these together: starting it turns the reaction into an action,
 * spending units shortens it, and a new round uses up what is left over. Output is collected until
 * it is taken, and dice are queued before the call that rolls them, so the order of statements
 * inside a test matters.
 */
#include "auxiliary/errors.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using tharnok::testing::Build;
using tharnok::testing::Env;
using tharnok::testing::natural_weapon;

// Initiative 21 and 31 are the steps at which both a free action and a parry point are gained;
// 20.9 still counts as below the first step. At 0 or less the action is lost, while the reaction
// and one free action stay.
TEST(Budget, InitiativeThresholdBonus) {
    struct Case {
        const char* ini;
        int free, pabonus, actions;
    };
    for (const Case& k : {Case{"21", 3, 1, 1}, Case{"20.9", 2, 0, 1}, Case{"31", 4, 2, 1}, Case{"0", 1, 0, 0},
                          Case{"-5", 1, 0, 0}}) {
        // A new Env per row keeps the fighter of one row out of the next.
        Env env;
        combatant& c = env.add_pc("P", k.ini);
        EXPECT_EQ(c.actions[Act::freeactions], Num(k.free)) << k.ini;
        EXPECT_EQ(c.mods[Mod::PAinimod], Num(k.pabonus)) << k.ini;
        EXPECT_EQ(c.actions[Act::actions], Num(k.actions)) << k.ini;
        EXPECT_EQ(c.actions[Act::reactions], Num(1)) << k.ini;
    }
}

// The values set here would matter for other fighters: initiative 40 would raise free actions and
// parry, and a running long action would turn the reaction into an action. A beast gets its
// numactions plus one reaction and two free actions regardless.
TEST(Budget, BeastIgnoresInitiativeStylesAndLongActions) {
    Env env;
    combatant& c = Build::beast("Wolf", {natural_weapon("Biss", 10)}).ini(40.0).into(env.list);
    c.numactions = Num(2);
    c.status.ongoing = Num(3);
    c.refresh_actions();
    EXPECT_EQ(c.actions[Act::actions], Num(2));
    EXPECT_EQ(c.actions[Act::reactions], Num(1));
    EXPECT_EQ(c.actions[Act::freeactions], Num(2));
    EXPECT_EQ(c.mods[Mod::PAinimod], Num(0));
}

TEST(CheckAction, ModesAndRefusals) {
    Env env;
    combatant& c = env.add_pc("Ulf", "10");
    // With free actions and actions both at 0, the free mode falls through to the reaction, so a
    // free action can still be paid for. Only once that is gone too does the call refuse and
    // print.
    c.actions[Act::freeactions] = Num(0);
    c.actions[Act::actions] = Num(0);
    EXPECT_EQ(c.check_action(ActMode::free), Act::reactions);
    c.actions[Act::reactions] = Num(0);
    EXPECT_FALSE(c.check_action(ActMode::free));
    EXPECT_EQ(env.out.take(), "Ulf hat keine passenden Aktionen mehr!\n");
    const std::vector<std::pair<ActMode, std::string>> refusals = {
        {ActMode::all, "Ulf hat keine Aktionen mehr!\n"},
        {ActMode::allnoex, "Ulf hat keine passenden Aktionen mehr!\n"},
        {ActMode::active, "Ulf hat keine Angriffsaktionen mehr!\n"},
        {ActMode::activenoex, "Ulf hat keine passenden Angriffsaktionen mehr!\n"},
        {ActMode::passive, "Ulf hat keine Parade mehr!\n"},
        {ActMode::passivenoex, "Ulf hat keine passenden Paradeaktionen mehr!\n"},
    };
    // A refusal returns a value that tests as false and prints a line specific to the mode. The
    // budget is empty throughout the loop, so the rows do not depend on their order.
    for (const auto& [mode, text] : refusals) {
        EXPECT_FALSE(c.check_action(mode));
        EXPECT_EQ(env.out.take(), text) << text;
    }
    // An extra action can pay for a parry in passive mode, but the noex variant must refuse it
    // even though it is the only unit left.
    c.actions[Act::exactions] = Num(1);
    EXPECT_EQ(c.check_action(ActMode::passive), Act::exactions);
    EXPECT_FALSE(c.check_action(ActMode::passivenoex));
}

TEST(DoAction, ActionPositionFalls) {
    Env env;
    combatant& c = env.add_pc("Ulf", "20");
    c.actions[Act::exactions] = Num(1);
    // 20 minus 4 is 16.0. The second call then sets the position to a plain 0 instead of
    // subtracting again, even though a reaction is still in the budget.
    c.do_action(Act::actions);
    EXPECT_EQ(c.status.actionini.str(), "16.0"); // an extra action pending: 4 steps
    c.do_action(Act::exactions);
    EXPECT_EQ(c.status.actionini.str(), "0"); // nothing left for actions: position 0
    // Initiative 20 gives two free actions, so one remains after this call.
    c.do_action(Act::freeactions);
    EXPECT_EQ(c.actions[Act::freeactions], Num(1));
}

// Kampfgespür replaces the drop of 4 steps by one of 16: 20 becomes 4.0. The second spend shows
// the order of the two steps, because the position is reset to 0 before the 16 are taken off;
// subtracting straight from 4.0 would give -12.0.
TEST(DoAction, CombatSenseFallsSixteenBelowZero) {
    Env env;
    combatant& c = Build::npc("Hauptmann").ini(20.0).sfs({"Kampfgespür"}).into(env.list);
    c.actions[Act::freeactions] = Num(0);
    c.do_action(Act::actions); // reaction still left: 16 below
    EXPECT_EQ(c.status.actionini.str(), "4.0");
    c.actions[Act::reactions] = Num(0);
    c.actions[Act::actions] = Num(1);
    c.do_action(Act::actions); // last unit of the budget: 0, then 16 below
    EXPECT_EQ(c.status.actionini.str(), "-16");
}

// The command still reports the action as carried out after the refusals, so the output alone does
// not tell whether a unit was paid.
TEST(DoAction, NothingLeftPrintsTwiceThroughTheCommand) {
    Env env;
    env.add_pc("Ulf", "0");
    env.fighter(1).actions[Act::reactions] = Num(0);
    EXPECT_EQ(env.run("1 ak"),
              "Ulf hat keine Aktionen mehr!\nUlf hat keine Aktionen mehr!\nUlf führt eine Aktion aus.\n");
    // With no reaction left the parry is refused once, then paid with the action, which is why the
    // action counter ends at 0.
    env.fighter(1).actions[Act::actions] = Num(1);
    EXPECT_EQ(env.run("1 rk"), "Ulf hat keine Parade mehr!\nUlf führt eine Reaktion aus.\n");
    EXPECT_EQ(env.fighter(1).actions[Act::actions], Num(0));
}

// Starting the action already spends the first of its three units, hence 2 left. Two further units
// finish it, and only the last one prints.
TEST(LongAction, ZauberOverThreeActions) {
    Env env;
    combatant& c = env.add_pc("Ulf", "10");
    env.run("1 lang Zauber 3");
    EXPECT_EQ(c.status.ongoing, Num(2));
    EXPECT_EQ(c.actions[Act::reactions], Num(0));
    EXPECT_EQ(c.actions[Act::actions], Num(1)); // the reaction became an action, one spent
    EXPECT_EQ(c.combatstatus.overall, Overall::ongoing);
    c.do_action(Act::actions);
    EXPECT_EQ(env.out.take(), "");
    c.do_action(Act::actions);
    EXPECT_EQ(env.out.take(), "Ulf ist fertig mit Zauber.\n");
    EXPECT_EQ(c.combatstatus.overall, Overall::normal);
}

// The single reaction is turned into an action first and spent at once, so 3 becomes 2 with an
// empty budget. The refused command must not shorten the long action, and neither may the round
// start, since there is no unit to use up.
TEST(LongAction, StartedWithOnlyAReactionSpendsThatUnit) {
    Env env;
    combatant& c = env.add_pc("Ida", "0"); // no action, one reaction
    EXPECT_EQ(env.run("1 lang Zauber 3"), "");
    EXPECT_EQ(c.actions[Act::actions], Num(0));
    EXPECT_EQ(c.actions[Act::reactions], Num(0));
    EXPECT_EQ(c.status.ongoing, Num(2));
    EXPECT_EQ(env.run("1 ak"),
              "Ida hat keine Aktionen mehr!\nIda hat keine Aktionen mehr!\nIda führt eine Aktion aus.\n");
    EXPECT_EQ(env.run("kr"), "Neue Kamprunde (2)\n"); // nothing left over to count down
    EXPECT_EQ(c.status.ongoing, Num(2));
}

// Length 1 is used up by the unit spent at the start, so it is announced as finished within the
// same command. Length 0 costs a unit as well but ends without any message.
TEST(LongAction, LengthOneAndZeroLeaveNoRunningStatus) {
    Env env;
    combatant& c = env.add_pc("Ulf", "10");
    EXPECT_EQ(env.run("1 lang Gebet 1"), "Ulf ist fertig mit Gebet.\n");
    EXPECT_EQ(c.combatstatus.overall, Overall::normal);
    combatant& d = env.add_pc("Ida", "10");
    EXPECT_EQ(env.run("2 lang Zauber 0"), "");
    EXPECT_EQ(d.combatstatus.overall, Overall::normal);
    EXPECT_EQ(d.status.ongoing, Num(0));
    EXPECT_EQ(d.actions[Act::actions], Num(1)); // one action spent, the reaction turned into one
}

TEST(LongAction, CountsDownAtRoundStartAndConvertsReactions) {
    Env env;
    combatant& c = env.add_pc("Ulf", "10");
    env.run("1 lang Ritual 4");                       // spends 1: 3 left, 1 action left
    // Left-over units are used up before the new budget is handed out. That budget again holds two
    // actions and no reaction, because the ritual is still running.
    EXPECT_EQ(env.run("kr"), "Neue Kamprunde (2)\n"); // left-over action spent: 2 left
    EXPECT_EQ(c.status.ongoing, Num(2));
    EXPECT_EQ(c.actions[Act::actions], Num(2)); // reaction turned into an action
    EXPECT_EQ(c.actions[Act::reactions], Num(0));
    // Both actions of round 2 were left over, so 2 drops to 0. The finishing line comes before the
    // new round's line because the countdown belongs to the old round.
    EXPECT_EQ(env.run("kr"), "Ulf ist fertig mit Ritual.\nNeue Kamprunde (3)\n");
}

TEST(LongAction, DeferredActionTheFighterCannotCarryOutIsAnInternalErrorAndCleared) {
    Env env;
    combatant& c = env.add_pc("Ulf", "10");
    c.status.onstore = EquipWeapon{.to = Slot::right, .from = Slot::side}; // a player character has no slots
    // The stored action must be gone even though carrying it out throws; otherwise it would still
    // be waiting after the error had been handled.
    EXPECT_THROW(c._run_onstore_action(), InternalError);
    EXPECT_FALSE(c.status.onstore.has_value());
}

TEST(Initiative, ChangeIsBoundedBelowOnlyForInitiative) {
    Env env;
    combatant& c = env.add_pc("Ulf", "12");
    env.run("ini1 -30");
    // The floor stays a real, so the save file and later sums keep the kind.
    EXPECT_EQ(c.status.initiative.str(), "0.0");
    // 12 minus 30 is -18.0 for the action position, which has no floor. The later +4 counts from
    // the floored initiative, giving 4.0 and not -14.0.
    EXPECT_EQ(c.status.actionini.str(), "-18.0");
    env.run("ini1 +4");
    EXPECT_EQ(c.status.initiative.str(), "4.0");
}

// Regeneration II rolls two w6 at the start of a round: 4 and 5 make 9, and 25 plus 9 is cut to
// 30.
TEST(Round, RegenerationAndSallyStop) {
    Env env;
    combatant& c = Build::npc("Troll").ini(10.0).sfs({"Regeneration II"}).into(env.list);
    c.lep = Num(25.0);
    env.dice(6, {4, 5});
    EXPECT_EQ(env.run("kr"), "Neue Kamprunde (2)\nTroll regeneriert 9 Lep.\n");
    EXPECT_EQ(c.lep->str(), "30.0"); // capped at lepmax, the message keeps the roll
    c.status.sally = Num(2);
    env.dice(6, {3});
    // Stopping the sally sets its counter from 2 straight to 0 and costs a w6 of initiative, 10
    // minus 3 here. The following aus1 takes another rolled point.
    EXPECT_EQ(env.run("q1"), "Gegen Troll darf ein Passierschlag geführt werden.\n");
    EXPECT_EQ(c.status.sally, Num(0));
    EXPECT_EQ(c.status.initiative.str(), "7.0");
    env.dice(6, {1});
    env.run("aus1");
    EXPECT_EQ(c.status.initiative.str(), "6.0");
}

TEST(LongAction, EndingFallsBackToWhatThePostureShows) {
    Env env;
    combatant& c = env.add_pc("Ulf", "10");
    c.update_posture(Posture::lying);
    // Starting spends one of the two units, so a single do_action ends it. Overall hides the
    // posture meanwhile and must be worked out from it again afterwards, not simply reset to
    // normal.
    env.run("1 lang Zielen 2");
    EXPECT_EQ(c.combatstatus.overall, Overall::ongoing);
    c.do_action(Act::actions);
    EXPECT_EQ(c.combatstatus.overall, Overall::down); // still lying once the long action is done
}
