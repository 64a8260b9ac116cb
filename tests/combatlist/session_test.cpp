#include "combatlist/session.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using tharnok::testing::Build;
using tharnok::testing::Env;

TEST(Session, EveryLineLeavesAHistoryEntryAndEveryChangeAStep) {
    Env env;
    Session s(env.services);
    int renders = 0;
    s.render = [&](const combatlist&) { ++renders; };
    s.do_it("");
    s.do_it("kr");
    EXPECT_EQ(renders, 0); // nothing ever added: the page stays as it was
    s.do_it("add Ulf 10");
    s.do_it("clear");
    EXPECT_EQ(renders, 2); // once a fighter was added, also after clear
    EXPECT_EQ(s.history(), (Session::History{"", "kr", "add Ulf 10", "clear"}));
    EXPECT_EQ(s.undo_depth(), 3u); // the empty line changed nothing
    EXPECT_EQ(env.out.take(), "\nNeue Kamprunde (2)\n\n\n\n");
}

// A line that leaves the encounter as it was (a report, a refusal, a typo, a value
// moved by nothing) keeps no step, so "back" takes back the last change.
TEST(Session, OnlyALineThatChangesTheEncounterLeavesAStep) {
    Env env;
    Build::npc("Ork").ini(10.0).thresholds(10, 20, 30).into(env.list); // 8 points wound nobody
    Session s(env.services);
    s.replace(env.list);
    s.do_it("tp1 8 br");
    const std::optional<Num> wounded = s.list().combatants.at(1).lep;
    for (const char* line : {"1 w", "1 i", "", "xyz", "tp9 3", "ini1 x", "ini1 0", "l normal"}) {
        s.do_it(line);
        EXPECT_EQ(s.undo_depth(), 1u) << line;
        EXPECT_EQ(s.list().combatants.at(1).lep, wounded) << line;
    }
    EXPECT_EQ(s.snapshots().back().line, "tp1 8 br");
    EXPECT_NE(wounded, s.list().combatants.at(1).lepmax);
    EXPECT_TRUE(s.undo());
    EXPECT_EQ(s.list().combatants.at(1).lep, s.list().combatants.at(1).lepmax);
    // A value moved, light or a fighter's, is a change.
    for (const char* line : {"ini1 2", "l dichter nebel"}) {
        s.do_it(line);
        EXPECT_EQ(s.undo_depth(), 1u) << line;
        EXPECT_EQ(s.snapshots().back().line, line);
        EXPECT_TRUE(s.undo());
    }
}

TEST(Session, ThreeLinesThreeUndosAndAFourthDoesNothing) {
    Env env;
    Session s(env.services);
    int renders = 0;
    s.render = [&](const combatlist&) { ++renders; };
    s.do_it("add Ulf 10");
    s.do_it("kr");
    s.do_it("ini1 5");
    env.out.lines.clear();
    renders = 0;
    EXPECT_TRUE(s.undo());
    EXPECT_EQ(s.list().combatants.at(1).status.initiative.str(), "10.0");
    EXPECT_TRUE(s.undo());
    EXPECT_EQ(s.list().round_counter, 1);
    EXPECT_TRUE(s.undo());
    EXPECT_TRUE(s.list().combatants.empty());
    EXPECT_FALSE(s.list().set);
    EXPECT_FALSE(s.undo());
    EXPECT_EQ(renders, 3); // undo always renders, even a list that never held a fighter
    // Each step names the line it takes back, the newest first.
    EXPECT_EQ(env.out.take(), "Stelle vorherigen Zustand wieder her.\nZurückgenommen: ini1 5\n"
                              "Stelle vorherigen Zustand wieder her.\nZurückgenommen: kr\n"
                              "Stelle vorherigen Zustand wieder her.\nZurückgenommen: add Ulf 10\n"
                              "Es gibt nichts mehr zurückzunehmen.\n");
    // The restored fighters point to the live list.
    s.do_it("add Ida 8");
    for (auto& [slot, c] : s.list().combatants)
        EXPECT_TRUE(c.belongs_to(&s.list()));
}

TEST(Session, AFaultInsideACommandIsOneLineAndUndoable) {
    Env env;
    Session s(env.services);
    s.do_it("add Ulf 10");
    s.list().combatants.edit(1).status.onstore = EquipWeapon{};
    s.list().combatants.edit(1).status.ongoing = Num(1);
    env.out.lines.clear();
    s.do_it("1 ak");
    EXPECT_EQ(env.out.lines.at(1), "Der Befehl wurde abgebrochen: invalid deferred weapon draw for Ulf");
    EXPECT_EQ(env.out.lines.back(), "");
    EXPECT_TRUE(s.undo());
    EXPECT_EQ(s.list().combatants.at(1).status.ongoing, Num(1));
}

// A fighter loaded at the edge of what a save file holds: a wound that would lower a
// value past it is taken back whole, so the encounter still saves and loads.
TEST(Session, ACommandThatWouldCarryANumberPastTheSaveFileIsTakenBack) {
    Env env;
    combatant& ork = Build::npc("Ork").ini(10.0).into(env.list);
    ork.attributes[Attr::KK] = Num::integer(-100000000000000000);
    env.data.skilltable["Selbstbeherrschung"] = Row{std::string("MU"), std::string("KO"), std::string("KK")};
    ork.skills.mut()["Selbstbeherrschung"] = Num(5);
    Session s(env.services);
    s.replace(env.list);
    env.dice(6, {2});          // the chest wound's further damage
    env.dice(20, {1, 1, 1});   // the self-control test, failed with such strength
    env.dice(6, {3});          // stunned for 6 rounds
    s.do_it("sp1 8 br"); // a chest wound lowers KO and KK by 1
    const std::string said = env.out.take();
    EXPECT_NE(said.find("Ork bekommt 1 Wunde(n) am Brust.\n"), std::string::npos) << said;
    EXPECT_NE(said.find("Der Befehl wurde zurückgenommen: das Feld \"attributes\" von Ork läge danach außerhalb "
                        "von ±100000000000000000.\n"),
              std::string::npos)
        << said;
    const combatant& after = s.list().combatants.edit(1);
    EXPECT_TRUE(after.attributes[Attr::KK].same(Num::integer(-100000000000000000)));
    EXPECT_TRUE(after.wounds[Zone::br].same(Num(0)));
    EXPECT_TRUE(after.lep->same(Num(30.0)));
    // A value within the bound changes as usual.
    s.do_it("ini1 -3");
    EXPECT_TRUE(s.list().combatants.at(1).status.initiative.same(Num(7.0)));
}
