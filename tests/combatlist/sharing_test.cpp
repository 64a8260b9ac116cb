// What an undo step holds: the fighters a command left alone are the very records
// of the snapshot before it, a changed one is a copy of its own, and writing to the
// live list never reaches a snapshot.
#include "combatlist/session.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using tharnok::testing::Build;
using tharnok::testing::Env;

namespace {

const combatant* live(const Session& s, std::size_t i) { return s.list().combatants.entries()[i].fighter.get(); }
const combatant* kept(const Session& s, std::size_t i) {
    return s.snapshots().back().combatants.entries()[i].fighter.get();
}

} // namespace

TEST(Sharing, AStepKeepsOnlyTheFighterItChanged) {
    Env env;
    Session s(env.services);
    for (const char* line : {"add Alrik 12", "add Hagen 10", "add Ulf 8", "kr"})
        s.do_it(line);
    s.do_it("2 ak");
    EXPECT_EQ(live(s, 0), kept(s, 0));
    EXPECT_NE(live(s, 1), kept(s, 1));
    EXPECT_EQ(live(s, 2), kept(s, 2));
    EXPECT_EQ(kept(s, 1)->actions[Act::actions], Num(1));
    EXPECT_EQ(live(s, 1)->actions[Act::actions], Num(0));

    // A round that leaves two fighters as they were keeps their records too; a line
    // that only reads (a refusal, an unknown word) keeps every record and no step.
    s.do_it("kr");
    EXPECT_EQ(live(s, 0), kept(s, 0));
    EXPECT_NE(live(s, 1), kept(s, 1));
    EXPECT_EQ(live(s, 2), kept(s, 2));
    const std::vector<const combatant*> records = {live(s, 0), live(s, 1), live(s, 2)};
    const std::size_t depth = s.undo_depth();
    for (const char* line : {"tp1 5", "xyz", "ini9 3"}) {
        s.do_it(line);
        EXPECT_EQ(s.undo_depth(), depth) << line;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(live(s, i), records[i]) << line << " " << i;
    }

    // Writing through the live list copies first; the snapshot stays as it was.
    s.list().combatants.edit(3).status.initiative = Num(99);
    EXPECT_TRUE(kept(s, 2)->status.initiative.same(Num(8.0)));
    EXPECT_TRUE(s.undo());
    EXPECT_TRUE(s.list().combatants.at(3).status.initiative.same(Num(8.0)));
}

TEST(Sharing, WeaponsAndSkillsAreSharedUntilOneCopyWrites) {
    Env env;
    combatant& ork = Build::npc("Ork").ini(10.0).into(env.list);
    ork.skills = NumMap{{"Klettern", Num(8)}};
    const combatant copy = ork;
    EXPECT_TRUE(copy.wep.shares(ork.wep));
    EXPECT_TRUE(copy.skills.shares(ork.skills));
    ork.skills.mut()["Klettern"] = Num(9);
    ork.wep[Slot::right].name = "Schwert";
    EXPECT_FALSE(copy.skills.shares(ork.skills));
    EXPECT_EQ(copy.skills->at("Klettern"), Num(8));
    EXPECT_EQ(copy.wep.at(Slot::right).name, "-");
    EXPECT_TRUE(copy.armor.shares(ork.armor));
}

TEST(Sharing, EveryFighterPointsToTheLiveList) {
    Env env;
    Session s(env.services);
    s.do_it("add Alrik 12");
    s.do_it("kr");
    s.undo();
    EXPECT_TRUE(s.list().combatants.at(1).belongs_to(&s.list()));
    combatlist copy = s.list();
    EXPECT_TRUE(copy.combatants.at(1).belongs_to(&copy));
    EXPECT_TRUE(s.list().combatants.at(1).belongs_to(&s.list()));
}

TEST(NameIndex, NamesAsTheListHasThem) {
    Env env;
    Session s(env.services);
    for (int i = 0; i < 3; ++i)
        s.do_it("add Wolf 10");
    EXPECT_EQ(s.list().combatants.at(3).name, "Wolf_2");
    s.undo();
    s.undo();
    s.do_it("add Wolf 10");
    EXPECT_EQ(s.list().combatants.at(2).name, "Wolf_1");
    // A name put on the list behind the index's back (as a loaded file does) counts.
    combatant extra = s.list().combatants.at(1);
    extra.name = "Wolf_2";
    s.list().combatants.insert_or_assign(7, std::move(extra));
    s.do_it("add Wolf 10");
    EXPECT_EQ(s.list().combatants.at(8).name, "Wolf_3");
    s.do_it("clear");
    s.do_it("add Wolf 10");
    EXPECT_EQ(s.list().combatants.at(1).name, "Wolf");
}
