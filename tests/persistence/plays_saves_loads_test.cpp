// What plays must save, what saves must load: the bounds that the rules and the save
// reader share.
#include "persistence/savefile.hpp"

#include "persistence/document.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

TEST(PlaysSavesLoads, TheRoundCounterStopsAtTheReadersBound) {
    Env env;
    env.add_pc("Hagen", "12");
    env.list.round_counter = combatlist::MAX_ROUND - 1;
    EXPECT_EQ(env.run("kr"), "Neue Kamprunde (1000000000)\n");
    EXPECT_EQ(env.run("kr"), "Mehr als 1000000000 Kampfrunden zählt Tharnok nicht.\n");
    EXPECT_EQ(env.list.round_counter, combatlist::MAX_ROUND);
    const combatlist loaded = decode_save(encode_save(env.list), env.services);
    EXPECT_EQ(loaded.round_counter, combatlist::MAX_ROUND);
}

} // namespace
