/*
 * Checks the commands "tp" and "sp", which deal damage to a fighter: how their arguments are read,
 * how armor, factor and wound thresholds turn them into life points and wounds, and that undo
 * takes all of it back. "tp" subtracts armor, "sp" does not. The first tests use one prepared orc
 * in a plain environment, while the undo test builds its own fighter inside a session, which has
 * its own list but shares the dice and rule data.
 */
#include "combatlist/session.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

const std::string UNKNOWN =
    "Diesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.\n";

// Armor differs between the chest (1.0) and the whole body (2.0), so the printed damage shows
// which value was used. The pointer refers to the fighter inside the list and is set before each
// test.
struct DamageCommands : ::testing::Test {
    Env env;
    combatant* ork = nullptr;
    void SetUp() override {
        ork = &Build::ork().into(env.list);
        ork->armor.mut().zones[Zone::br] = Num(1.0);
        ork->armor.mut().RS = Num(2.0);
        ork->wthresh = std::vector<Num>{Num(50), Num(60), Num(70)}; // no wounds unless lowered
    }
};

} // namespace

TEST_F(DamageCommands, ArgumentGrammar) {
    struct Case {
        std::string line;
        std::string printed;
    };
    // The order is amount, zone, threshold change, factor, and text after the factor is ignored.
    // The factor is applied before armor: "tp1 10 br x2" gives 20 - 1 = 19, and "tp1 10 x0.5"
    // gives 5 - 2 = 3. Point and comma both work as decimal sign, and a fraction is dropped, so 3
    // times 1,5 gives 4. Size is checked on the typed number and again on the product.
    const std::vector<Case> cases = {
        {"tp1 10", "Ork erhält 8 Schadenspunkte.\n"}, // whole-body armor
        {"tp1 10 br", "Ork erhält 9 Schadenspunkte.\n"},
        {"tp1 10 br 0 x1,5", "Ork erhält 14 Schadenspunkte.\n"}, // 15 hit points, 1 protection
        {"tp1 10 x0.5", "Ork erhält 3 Schadenspunkte.\n"},
        {"tp1 10 br x2", "Ork erhält 19 Schadenspunkte.\n"},
        {"tp1 10 br 0 x2 weiter", "Ork erhält 19 Schadenspunkte.\n"},
        {"sp1 10 br", "Ork erhält 10 Schadenspunkte.\n"},
        {"sp1 3 x1,5", "Ork erhält 4 Schadenspunkte.\n"},
        {"tp1", UNKNOWN},
        {"tp1 zehn", UNKNOWN},
        {"tp1 10**", UNKNOWN},
        {"tp1 *", UNKNOWN},
        {"tp1 10 x2 br", UNKNOWN},
        {"tp1 10 xx", UNKNOWN},
        {"tp1 10 br xx", UNKNOWN},
        {"tp1 10 br 1.5", UNKNOWN},
        {"tp1 10 br 2 3", UNKNOWN},
        {"tp1 10 ", UNKNOWN},
        {"tp1 10 kopf", "Die Trefferzone \"kopf\" gibt es nicht. Möglich sind ko, br, ba, ru (oder "
                        "rü), ra, la, rb, lb "
                        "und n.\n"},
        {"sp1 10 Br 2", "Die Trefferzone \"Br\" gibt es nicht. Möglich sind ko, br, ba, ru (oder "
                        "rü), ra, la, rb, lb "
                        "und n.\n"},
        {"sp1 10 br x-1", "Der Schadensfaktor darf nicht negativ sein.\n"},
        {"sp1 10 br x1" + std::string(308, '0') + ".0", "Der Schaden ist zu groß.\n"},
        {"tp1 2 x600000000000000", "Der Schaden ist zu groß.\n"},
        {"sp1 999999999999999 x2", "Der Schaden ist zu groß.\n"},
        {"sp1 1000000000000001", "Die Zahl 1000000000000001 ist zu groß.\n"},
        {"tp9 10", "Es gibt keinen Kämpfer mit der Nummer 9.\n"},
    };
    for (const auto& k : cases) {
        // Each case starts from full life points, so damage does not add up over the table.
        ork->lep = Num(100.0);
        ork->lepmax = Num(100.0);
        EXPECT_EQ(env.run(k.line), k.printed) << k.line;
        // A line that does not begin with the damage message was refused, and a refused line must
        // not cost any life points.
        if (k.printed.rfind("Ork erhält", 0) != 0) {
            EXPECT_TRUE(ork->lep->same(Num(100.0))) << k.line;
        }
    }
}

TEST_F(DamageCommands, ThresholdChangeReplacesTheStar) {
    ork->wthresh = std::vector<Num>{Num(5), Num(10), Num(15)};
    // Without chest armor the hit points arrive in full, so 4 typed points are 4 damage points to
    // compare with the thresholds.
    ork->armor.mut().zones[Zone::br] = Num(0.0);
    // 4 points exceed 5 - 1 no more: the explicit 1 replaces the star's 2.
    EXPECT_EQ(env.run("tp1 4* br 1"), "Ork erhält 4 Schadenspunkte.\n");
    env.dice(6, {1, 2}); // the chest wound's own damage, then the stun
    // The star alone lowers the first threshold to 5 - 2 = 3, which 4 points exceed, so this time
    // there is a wound.
    EXPECT_EQ(env.run("tp1 4* br"), "Ork erhält 4 Schadenspunkte.\n"
                                    "Ork bekommt 1 Wunde(n) am Brust.\n"
                                    "Ork erhält 1 Schadenspunkte.\n"
                                    "Ork beherrscht Selbstbeherrschung nicht.\n"
                                    "Ork wird temporär kampfunfähig!\n");
    EXPECT_EQ(ork->status.stun, Num(5));
    // A negative change raises the thresholds.
    EXPECT_EQ(env.run("sp1 7 ru -3"), "Ork erhält 7 Schadenspunkte.\n");
    // No queued die is left over, so the hits without a wound rolled nothing.
    EXPECT_EQ(env.rng.left(), 0u);
}

TEST_F(DamageCommands, PlayerCharacterIsRefused) {
    env.add_pc("Alrik", "8");
    const std::string refusal = "Alrik ist ein Spielercharakter: dieser Befehl gilt nur für "
                                "Nichtspielercharaktere und Tiere.\n";
    EXPECT_EQ(env.run("tp2 10 br"), refusal);
    EXPECT_EQ(env.run("sp2 10"), refusal);
}

TEST_F(DamageCommands, HitsInSeveralZonesAreUndoneStepByStep) {
    // The session keeps its own list, so the orc from SetUp plays no part here and the new fighter
    // is number 1 there.
    Session session(env.services);
    combatant& c = Build::ork().into(session.list());
    c.wthresh = std::vector<Num>{Num(5), Num(10), Num(15)};
    c.armor.mut().zones[Zone::ko] = Num(2.0);
    Row self;
    for (const char* a : {"MU", "KO", "KK"})
        self.emplace_back(std::string(a));
    // The skill row names the three attributes that are rolled against. With the row and a skill
    // value the fighter can pass the test after a wound, instead of being put out of action as in
    // the star test above.
    env.data.skilltable["Selbstbeherrschung"] = self;
    c.skills.mut()["Selbstbeherrschung"] = Num(10);

    std::vector<combatant> before;
    auto hit = [&](const std::string& line) {
        // The copy is taken before the command runs, so the last element is the state that the
        // next undo has to bring back.
        before.push_back(session.list().combatants.at(1));
        session.do_it(line);
    };
    env.dice(6, {3, 4});
    env.dice(20, {1, 1, 1});
    hit("tp1 9 ko"); // 7 damage points, a head wound
    env.dice(20, {1, 1, 1});
    hit("sp1 9 rb 2");      // thresholds lowered by 2: two leg wounds
    hit("sp1 4 ra 0 x0,5"); // 2 damage points, no wound
    const combatant& hurt = session.list().combatants.edit(1);
    EXPECT_EQ(hurt.wounds[Zone::ko], Num(1));
    // 9 points exceed the lowered thresholds 3 and 8 but not 13, hence two wounds from a single
    // hit.
    EXPECT_EQ(hurt.wounds[Zone::rb], Num(2));
    EXPECT_EQ(hurt.wounds[Zone::ra], Num(0));
    // 30 - 7 - 9 - 2 = 12 life points.
    EXPECT_TRUE(hurt.lep->same(Num(12.0)));
    EXPECT_EQ(hurt.mods.at("lepmod"), Num(-1));
    EXPECT_EQ(env.rng.left(), 0u);

    // Walks back from the newest state to the oldest. Besides life points and wounds it compares
    // attributes, modifiers, status, base initiative and speed, so that side effects of a wound
    // cannot outlive it.
    while (!before.empty()) {
        ASSERT_TRUE(session.undo());
        const combatant& now = session.list().combatants.edit(1);
        const combatant& then = before.back();
        EXPECT_TRUE(now.lep->same(*then.lep));
        EXPECT_EQ(now.wounds, then.wounds);
        EXPECT_EQ(now.attributes, then.attributes);
        EXPECT_EQ(now.mods, then.mods);
        EXPECT_EQ(now.status, then.status);
        EXPECT_EQ(now.combatstatus, then.combatstatus);
        EXPECT_EQ(now.inibasis, then.inibasis);
        EXPECT_EQ(now.gs, then.gs);
        before.pop_back();
    }
    // After three undos the fighter is back at the value it had before the first hit.
    EXPECT_TRUE(session.list().combatants.at(1).lep->same(Num(30.0)));
}
