// Whole numbers beyond the rules' range (10^15) or beyond 64 bits, and values that
// would add up past what the overview and the save file can hold.
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

TEST(Numbers, AWholeNumberBeyond64BitsIsNamedOnce) {
    Env env;
    combatant& ork = Build::npc("Ork").ini(10.0).into(env.list);
    Row zechen{std::string("KO"), std::string("KO"), std::string("KK")};
    env.data.skilltable["Zechen"] = zechen;
    ork.skills.mut()["Zechen"] = Num(5);
    const std::string big = "99999999999999999999";
    struct Case {
        std::string line, number;
    };
    const std::vector<Case> cases = {
        {"sp1 " + big, big},
        {"ini1 " + big, big},
        {"ini1 -" + big, "-" + big},
        {"1 lang Zauber " + big, big},
        {"1 Zechen 9223372036854775808", "9223372036854775808"},
        {"1 Zechen -9223372036854775809", "-9223372036854775809"},
        {"sp" + big + " 3", big},
        {"1 N w" + big, big},
        // Within 64 bits but past the rules' range: a long action or a shot's distance
        // that high could not be saved and loaded again.
        {"1 lang Zauber 1000000000000001", "1000000000000001"},
        {"1 N w-1000000000000001", "-1000000000000001"},
        {"1 lang Zauber 1" + std::string(60, '0'), "1" + std::string(39, '0') + "…"},
    };
    const combatant before = ork;
    for (const auto& c : cases) {
        EXPECT_EQ(env.run(c.line), "Die Zahl " + c.number + " ist zu groß.\n") << c.line;
        EXPECT_TRUE(env.fighter(1).status.initiative.same(before.status.initiative)) << c.line;
        EXPECT_TRUE(env.fighter(1).lep->same(*before.lep)) << c.line;
    }
    // Leading zeros are no size.
    EXPECT_EQ(env.run("ini1 000000000000000000000002"), "");
    EXPECT_TRUE(env.fighter(1).status.initiative.same(Num(12.0)));
}

TEST(Numbers, DamageAndInitiativeThatAddUpPastTheRangeAreRefused) {
    Env env;
    combatant& ork = Build::npc("Ork").ini(10.0).into(env.list);
    ork.wthresh = std::vector<Num>{Num(1e16), Num(1e16), Num(1e16)};
    EXPECT_EQ(env.run("sp1 600000000000000").rfind("Ork erhält 600000000000000 Schadenspunkte.\n", 0), 0u);
    const Num lep = *env.fighter(1).lep;
    EXPECT_EQ(env.run("sp1 600000000000000"), "Der Schaden ist zu groß.\n");
    EXPECT_EQ(env.run("tp1 600000000000000"), "Der Schaden ist zu groß.\n");
    EXPECT_TRUE(env.fighter(1).lep->same(lep));

    EXPECT_EQ(env.run("ini1 800000000000000"), "");
    EXPECT_EQ(env.run("ini1 800000000000000"), "Die Initiative wäre zu groß.\n");
    // A player character's initiative typed as a real has no digit limit of its own.
    EXPECT_EQ(env.run("add Hagen 2000000000000000.5"), "Die Initiative wäre zu groß.\n");
    EXPECT_EQ(env.list.combatants.size(), 1u);
    const std::string page = env.list.get_status() + env.list.get_text_status();
    EXPECT_EQ(page.find("9223372036854775807"), std::string::npos) << page;
    EXPECT_EQ(page.find("-9223372036854775808"), std::string::npos) << page;
}

} // namespace
