// A fighter worn down by wounds in every zone, stunned and slowed: what the wound
// rules leave behind (reals stay reals, counts stay integers) saves, loads and saves
// again unchanged, and the loaded encounter answers the next hits as the original.
#include "persistence/savefile.hpp"

#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// Unlike env.run, which drives only env.list, this takes the list as an argument, so a loaded
// encounter can be driven too. Output left from earlier lines is cleared first.
std::string run_on(Env& env, combatlist& list, const std::string& line) {
    env.out.lines.clear();
    list.process(line);
    return env.out.take();
}

} // namespace

TEST(WoundedFighter, SurvivesSaveLoadSaveAndActsTheSameAfterwards) {
    Env env;
    Row self;
    // The test rolls one d20 against each of these three attributes, and wounds lower them, so
    // earlier hits change later results.
    for (const char* a : {"MU", "KO", "KK"})
        self.emplace_back(std::string(a));
    env.data.skilltable["Selbstbeherrschung"] = self;
    // Empty-handed: the save reader refuses a weapon in hand that names no skill.
    combatant& ork = Build::ork().right(no_weapon()).skills({{"Selbstbeherrschung", Num(5)}}).into(env.list);
    // The eight hits cost 8 * 6 points and the chest and belly dice 2 + 1 more: 60 - 51 leaves the
    // 9 checked below.
    ork.lep = ork.lepmax = Num(60.0);
    // Set after the fighter is stored, because storing refreshes the initiative. The base stays at
    // 10, so the two values are lowered from different starts.
    ork.status.initiative = Num(25.0);

    // The dice are groups of sides and faces in the order they are drawn. The chest hit needs 6,
    // 20, 6: extra damage, the test, then one die after the failed test.
    struct Step {
        std::string line;
        std::vector<std::pair<int, std::vector<int>>> dice;
        std::string printed;
    };
    // Skill 5 less the 1 of the harder test gives 4; rolls of 1 use up nothing.
    const std::string kept4 = "Selbstbeherrschung Probe+1. Geschafft (4).\nOrk bleibt auf den Beinen.\n";
    const std::string kept1 = "Selbstbeherrschung Probe+1. Geschafft (1).\nOrk bleibt auf den Beinen.\n";
    // With thresholds 5/10/15, 6 points make one wound. The chest test already reads the lowered
    // MU 10, KO 11 and KK 11: three 20s overshoot by 10 + 9 + 9, so 5 - 1 - 28 = -24. Later, 15
    // life points cost 6 points of the test (5 - 1 - 6 = -2) and 9 cost 9 (5 - 3 - 9 = -7).
    const std::vector<Step> steps = {
        {"sp1 6 ko",
         {{6, {3, 4}}, {20, {1, 1, 1}}},
         "Ork erhält 6 Schadenspunkte.\nOrk bekommt 1 Wunde(n) am Kopf.\n" + kept4},
        {"sp1 6 br",
         {{6, {2}}, {20, {20, 20, 20}}, {6, {4}}},
         "Ork erhält 6 Schadenspunkte.\nOrk bekommt 1 Wunde(n) am Brust.\nOrk erhält 2 Schadenspunkte.\n"
         "Selbstbeherrschung Probe+1. Misslungen (-24).\nOrk wird temporär kampfunfähig!\n"},
        {"tp1 6 ba",
         {{6, {1}}, {20, {1, 1, 1}}},
         "Ork erhält 6 Schadenspunkte.\nOrk bekommt 1 Wunde(n) am Bauch.\nOrk erhält 1 Schadenspunkte.\n" +
             kept4},
        {"sp1 6 rü",
         {{20, {1, 1, 1}}},
         "Ork erhält 6 Schadenspunkte.\nOrk bekommt 1 Wunde(n) am Rücken.\n" + kept4},
        // 4 times 1.5; from here on 27 of 60 life points cost 3 points of the test.
        {"sp1 4 ra 0 x1,5",
         {{20, {1, 1, 1}}},
         "Ork erhält 6 Schadenspunkte.\nOrk bekommt 1 Wunde(n) am rechten Arm.\n" + kept1},
        {"sp1 6 la",
         {{20, {1, 1, 1}}},
         "Ork erhält 6 Schadenspunkte.\nOrk bekommt 1 Wunde(n) am linken Arm.\n" + kept1},
        {"sp1 6 rb",
         {{20, {1, 1, 1}}, {6, {2}}},
         "Ork erhält 6 Schadenspunkte.\nOrk bekommt 1 Wunde(n) am rechtem Bein.\n"
         "Selbstbeherrschung Probe+1. Misslungen (-2).\nOrk wird temporär kampfunfähig!\n"},
        // Thresholds 3/8/13: one wound, a test 3 harder.
        {"sp1 6* lb",
         {{20, {1, 1, 1}}, {6, {1}}},
         "Ork erhält 6 Schadenspunkte.\nOrk bekommt 1 Wunde(n) am linkem Bein.\n"
         "Selbstbeherrschung Probe+3. Misslungen (-7).\nOrk wird temporär kampfunfähig!\n"},
        {"ini1 -3", {}, ""},
    };
    for (const auto& s : steps) {
        for (const auto& [sides, faces] : s.dice)
            for (int f : faces)
                env.rng.push_die(sides, f);
        EXPECT_EQ(env.run(s.line), s.printed) << s.line;
        // A die left over would be drawn by the next step. As the loop goes on after a mismatch,
        // the first failing step is the one to read.
        EXPECT_EQ(env.rng.left(), 0u) << s.line;
    }

    const combatant& hurt = env.fighter(1);
    for (const char* zone : {"ko", "br", "ba", "ru", "ra", "la", "rb", "lb"})
        EXPECT_TRUE(hurt.wounds.at(zone).same(Num(1))) << zone;
    // Keep the decimal point, or its absence, when changing expected values: whether a number is
    // real or integer is part of what is tested.
    EXPECT_TRUE(hurt.lep->same(Num(9.0)));
    EXPECT_TRUE(hurt.attributes[Attr::MU].same(Num(10.0)));
    EXPECT_TRUE(hurt.attributes[Attr::KO].same(Num(10.0)));
    // 12 - 1 (chest) - 1 (belly) - 2 - 2 (arms).
    EXPECT_TRUE(hurt.attributes[Attr::KK].same(Num(6.0)));
    EXPECT_TRUE(hurt.attributes[Attr::GE].same(Num(8.0)));
    EXPECT_TRUE(hurt.attributes[Attr::FF].same(Num(8.0)));
    EXPECT_TRUE(hurt.mods.at("ATmod").same(Num(-6)));
    EXPECT_TRUE(hurt.mods.at("PArmod").same(Num(-2)));
    EXPECT_TRUE(hurt.mods.at("lepmod").same(Num(-3)));
    EXPECT_TRUE(hurt.inibasis.num().same(Num(-4.0)));    // 10 - 2 - 7 - 1 - 2 - 2
    EXPECT_TRUE(hurt.status.initiative.same(Num(10.0))); // 25 - 7 - 1 - 2 - 2 - 3
    EXPECT_TRUE(hurt.status.stun.same(Num(16)));
    EXPECT_TRUE(hurt.gs->same(Num(4)));
    EXPECT_EQ(hurt.combatstatus.overall, Overall::stunned);

    // Taken before the further hits, which change env.list.
    const std::string saved = encode_save(env.list);
    // The loaded list gets the same services, so both encounters share one dice queue and one
    // output.
    combatlist loaded = decode_save(saved, env.services);
    EXPECT_EQ(encode_save(loaded), saved);
    EXPECT_EQ(loaded.get_text_status(), env.list.get_text_status());

    // The next hits read the lowered values: 3 points leave 6 life points, then a
    // second chest wound takes the fighter below 0 (no test any more).
    const std::string next = "Ork erhält 3 Schadenspunkte.\n"
                             "Ork erhält 6 Schadenspunkte.\nOrk liegt im sterben!\n"
                             "Ork bekommt 1 Wunde(n) am Brust.\nOrk erhält 5 Schadenspunkte.\n"
                             "Ork liegt im sterben!\n";
    // Equal save texts cannot show a value that saving leaves out, so both encounters must also
    // act alike.
    for (combatlist* list : {&env.list, &loaded}) {
        // One die per list is enough: 3 points stay under the first threshold and wound nothing,
        // and the 5 is the chest wound's extra damage, taking 0 to -5.
        env.dice(6, {5});
        std::string printed = run_on(env, *list, "sp1 3 ko");
        printed += run_on(env, *list, "sp1 6 br");
        EXPECT_EQ(printed, next);
        EXPECT_EQ(env.rng.left(), 0u);
        const combatant& c = list->combatants.edit(1);
        EXPECT_TRUE(c.lep->same(Num(-5.0)));
        EXPECT_TRUE(c.attributes[Attr::KK].same(Num(5.0)));
    }
    // Compares everything saved after the hits, beyond the two values checked in the loop.
    EXPECT_EQ(encode_save(loaded), encode_save(env.list));
}
