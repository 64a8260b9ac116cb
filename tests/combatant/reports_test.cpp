/*
 * Compares the reports printed for command words, and the debug line of a roll, with their exact
 * text. The fixture enters a player character, an armed orc and a wolf under the numbers 1 to 3,
 * and a command line such as "2 w" names the fighter by that number. env.run() returns the text a
 * line prints, while direct calls of debug_probe() leave theirs in env.out. Spaces and line breaks
 * are part of what is expected.
 */
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

struct Reports : ::testing::Test {
    Env env;
    Reports() {
        Build::pc("Alrik", 12.0).into(env.list, 1);
        Armor leather;
        leather.name = std::vector<std::string>{"Lederzeug", "Helm"};
        combatant& ork = Build::npc("Ork")
                             .skills({{"Säbel", Num(12.5)}, {"Athletik", Num(7.0)}})
                             .sfs({"Linkhand", "Schildkampf I"})
                             .right(melee("Säbel", "Säbel", "Säbel"))
                             .left(melee("Holzschild", "Schild", "Schilde", -1.0, 3.0))
                             .weapon(Slot::leftholster, melee("Dolch", "Dolch", "Dolche"))
                             .weapon(Slot::side, melee("Knüppel", "Hiebwaffe", "Hiebwaffen"))
                             .armor(leather)
                             .into(env.list, 2);
        // The first element names std::pair because the list's type is deduced from it; the braced
        // ones convert to that type. The fractions of 12.6 and 13.9 show that the report cuts off
        // and does not round: 12 and 13.
        for (const auto& [a, v] : {std::pair{Attr::MU, 12.6}, {Attr::KL, 9.0}, {Attr::IN, 11.0}, {Attr::CH, 8.0},
                                   {Attr::FF, 10.0}, {Attr::GE, 13.9}, {Attr::KO, 14.0}, {Attr::KK, 15.0}})
            ork.attributes[a] = Num(v);
        Build::beast("Wolf", {natural_weapon("Biss", 12), natural_weapon("Pranke", 9)}).into(env.list, 3);
    }
};

// Skills are listed by name and not in the order given to the builder, and lose their fraction:
// Athletik comes first, then Säbel with 12 for 12.5. The wolf's weapons are numbered from 1, as it
// has no hands to name.
TEST_F(Reports, CommandWordsPrintTheReports) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2 i", "Ork: Ein Ork.\n"},
        {"2 info", "Ork: Ein Ork.\n"},
        {"2 desc", "Ork: Ein Ork.\n"},
        {"2 sfs", "SFs von Ork: Linkhand, Schildkampf I, \n"},
        {"2 rü", "Rüstung von Ork: Lederzeug, Helm, \n"},
        {"2 rüstung", "Rüstung von Ork: Lederzeug, Helm, \n"},
        {"2 w", "Waffen von Ork: \nRechte Hand : Säbel \nLinke Hand : Holzschild \nLinke Scheide : Dolch\n"
                "Gürtel : Knüppel\n\n"},
        {"2 N waffen",
         "Waffen von Ork: \nRechte Hand : Säbel \nLinke Hand : Holzschild \nLinke Scheide : Dolch\n"
         "Gürtel : Knüppel\n\n"},
        {"2 char", "Ork\nMU: 12\nKL: 9\nIN: 11\nCH: 8\nFF: 10\nGE: 13\nKO: 14\nKK: 15\nAthletik: "
                   "7\nSäbel: 12\n\n"},
        {"2 debug", "debug\n"},
        {"3 i", "Wolf: Ein Wolf.\n"},
        {"3 c", "Wolf\nMU: 0\nKL: 0\nIN: 0\nCH: 0\nFF: 0\nGE: 0\nKO: 11\nKK: 0\n\n"},
        {"3 w", "Waffen von Wolf: \nNatürliche Waffe 1 : Biss \nNatürliche Waffe 2 : Pranke \n\n"},
        {"3 rü", "Rüstung von Wolf: Fell, \n"},
        {"3 sfs", "SFs von Wolf: \n"},
        {"1 debug", "debug\n"},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(env.run(line), expected) << line;
}

// The word "debug" is not among these, because it is answered for player characters too.
TEST_F(Reports, PlayerCharactersAreRefusedForEveryReport) {
    for (const char* word :
         {"i", "info", "desc", "char", "c", "attribute", "rü", "rüstung", "w", "waffen", "sfs"})
        EXPECT_EQ(env.run(std::string("1 ") + word),
                  "Alrik ist ein Spielercharakter: dieser Befehl gilt nur für "
                  "Nichtspielercharaktere und Tiere.\n")
            << word;
}

TEST_F(Reports, DebugLineOnlyWhileTheSwitchIsOn) {
    const combatant& ork = env.fighter(2);
    ork.debug_probe("AT", Num(14.0), Num(0), Num(14.0), Num(7));
    EXPECT_EQ(env.out.take(), "");
    env.list.debug = true;
    // A carry-over of 0 is left out of the line, while the -2 of the next probe is printed.
    ork.debug_probe("AT", Num(14.0), Num(0), Num(14.0), Num(7));
    ork.debug_probe("PA", Num(12.5), Num(-2), Num(10.5), Num(3));
    EXPECT_EQ(env.out.take(), "(DEBUG: AT 14, effektiv 14, Wurf 7)\n(DEBUG: PA 12.5, nextmod -2, "
                              "effektiv 10.5, Wurf 3)\n");
}

// A negative zero loses its sign, a text passes through unchanged, and 1e20, which is too large
// for a 64-bit integer, is still written with all its digits and no exponent.
TEST(FormatDebugValue, WholeRealsLoseTheirPointZero) {
    const std::vector<std::pair<Scalar, std::string>> cases = {
        {Num(12.0), "12"}, {Num(12.5), "12.5"}, {Num(-3.0), "-3"},      {Num(0.0), "0"},
        {Num(-0.0), "0"},  {Num(7), "7"},       {Scalar("nan"), "nan"}, {Num(1e20), "100000000000000000000"},
    };
    for (const auto& [v, s] : cases)
        EXPECT_EQ(combatant::format_debug_value(v), s) << s;
}

} // namespace
