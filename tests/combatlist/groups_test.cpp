#include "auxiliary/errors.hpp"
#include "support/data_env.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using tharnok::testing::DataEnv;

namespace {

// The archetypes of the added fighters, in slot order.
std::vector<std::string> kinds(DataEnv& env) {
    std::vector<std::string> out;
    for (auto& [slot, c] : env.list.combatants)
        out.push_back(c.archetype.value_or("SC"));
    return out;
}

using List = std::vector<std::string>;

} // namespace

TEST(Groups, CountsAndSharesComposeTheGroup) {
    struct Case {
        std::string file;
        std::int64_t number;
        List expected;
    };
    // Scripted gaussian draws give their means.
    const std::vector<Case> cases = {
        // left 5: 3.75 and 1.25 round to 4 and 1.
        {"#G\n#single\nWache\t1\t0\n#fraction\nWache\t3\t1\n_Wolf\t1\t1\n",
         6,
         {"Wache", "Wache", "Wache", "Wache", "Wache", "_Wolf"}},
        // 2.5 and 2.5 round to 2 and 2: the group falls one short.
        {"#G\n#single\nWache\t1\t0\n#fraction\nWache\t1\t1\n_Wolf\t1\t1\n",
         6,
         {"Wache", "Wache", "Wache", "_Wolf", "_Wolf"}},
        // Four names from the single lines, only the first two in file order.
        {"#G\n#single\n_Wolf\t2\t0\nWache\t2\t0\n#fraction\n", 2, {"_Wolf", "_Wolf"}},
        // A count of -1 adds nobody; no place left for the shares.
        {"#G\n#single\nWache\t-1\t0\n_Wolf\t3\t0\n#fraction\nWache\t1\t0\n", 3, {"_Wolf", "_Wolf", "_Wolf"}},
        // Shares that add up to 0 split the free places evenly.
        {"#G\n#single\n#fraction\nWache\t0\t1\n_Wolf\t0\t1\n", 4, {"Wache", "Wache", "_Wolf", "_Wolf"}},
        {"#G\n#single\nWache\t1\t0\n#fraction\n", 0, {}},
    };
    for (const auto& k : cases) {
        DataEnv env;
        env.dir.write("gruppen/G.txt", k.file);
        for (int i = 0; i < 200; ++i)
            env.uniforms({0.5});
        env.list.add_group("G", k.number);
        EXPECT_EQ(kinds(env), k.expected) << k.file;
    }
}

TEST(Groups, FailuresKeepWhatWasAddedBefore) {
    {
        // A malformed share fails while composing: nobody is added.
        DataEnv env;
        env.dir.write("gruppen/G.txt", "#G\n#single\nWache\t2\t0\n#fraction\n_Wolf\tviele\t1\n");
        EXPECT_THROW(env.list.add_group("G", 5), DataError);
        EXPECT_TRUE(env.list.combatants.empty());
        EXPECT_THROW(env.list.add_group("Fehlt", 5), DataError);
        // A huge size is refused before any name is built or any draw made.
        try {
            env.list.add_group("Wachtrupp", 1000000000000);
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Eine Kampfgruppe hat höchstens 100 Kämpfer.");
        }
        EXPECT_TRUE(env.list.combatants.empty());
    }
    {
        // A member that fails in the middle: the fighters before it stay.
        DataEnv env;
        env.dir.write("gruppen/G.txt", "#G\n#single\n_Wolf\t1\t0\nGeist\t1\t0\nWache\t1\t0\n#fraction\n");
        for (int i = 0; i < 20; ++i)
            env.uniforms({0.5});
        try {
            env.list.add_group("G", 3);
            ADD_FAILURE();
        } catch (const DataError& e) {
            EXPECT_STREQ(e.what(), "Die Datei einzelne/Geist.txt fehlt oder kann nicht gelesen werden.");
        }
        EXPECT_EQ(kinds(env), List{"_Wolf"});
    }
}
