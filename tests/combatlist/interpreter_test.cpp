/*
 * Feeds single command lines to the interpreter and checks the printed answer together with what
 * changed in the list. Where one line must not influence the next, a new Env is made inside the
 * loop; other tests run several lines on one Env, some because a later line builds on an earlier
 * one. Several tests check refused input twice, by its message and by the list staying as it was.
 * The last test calls the alias and multiplier helpers directly, without a command line.
 */
#include "combatlist/aliases.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using tharnok::testing::Env;

namespace {
const std::string UNKNOWN =
    "Diesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.\n";
}

TEST(Interpreter, LinesThatPrintOnlyTheUnknownCommandMessage) {
    // Ulf in slot 1 makes the lines with a 1 fail for their words and not for a missing fighter.
    // The add lines lack a name or a number or have a malformed one, and the size check shows that
    // none of them added anybody.
    for (const char* line :
         {"KR",      "debug",    "debug ja", "add Hagen", "add",           "add Hagen zwölf",
          "add  12", "a",        "tp",       "e",         "ini",           "rem",
          "q",       "aus",      "3a",       "xyz",       "a1x",           "licht",
          "ini1",    "ini1 4.5", "ini1 x",   "1 lang",    "1 lang Zauber", "1 lang Zauber x",
          "add Jan 1,2,3", "add Jan 1,2.3", "add Jan ,"}) {
        Env env;
        env.add_pc("Ulf", "10");
        EXPECT_EQ(env.run(line), UNKNOWN) << line;
        EXPECT_EQ(env.list.combatants.size(), 1u) << line;
    }
}

TEST(Interpreter, EmptyLinesAndLeadingBlankDoNothing) {
    Env env;
    EXPECT_EQ(env.run(""), "");
    // A leading blank makes the first word empty, so the counter stays at 1 and the next command
    // leads to round 2.
    EXPECT_EQ(env.run(" kr"), "");
    EXPECT_EQ(env.list.round_counter, 1);
    EXPECT_EQ(env.run("kr mit worten"), "Neue Kamprunde (2)\n");
}

TEST(Interpreter, AddPlayerCharacter) {
    Env env;
    EXPECT_EQ(env.run("add Hagen 12 bk2"), "");
    combatant& c = env.fighter(1);
    EXPECT_EQ(c.status.initiative.str(), "12.0");
    EXPECT_TRUE(c.extra.is("bk2"));
    EXPECT_EQ(c.actions[Act::exactions], Num(1));
    env.run("add Ida -1.5 ");
    EXPECT_EQ(env.fighter(2).status.initiative.str(), "-1.5");
    EXPECT_TRUE(env.fighter(2).extra.same(Scalar(Num(0)))); // a trailing blank is no extra word
    // The German decimal comma is the point; the record keeps the point.
    env.run("add Alrik 14,5");
    EXPECT_EQ(env.fighter(3).status.initiative.str(), "14.5");
    EXPECT_TRUE(env.fighter(3).inibasis.is("14.5"));
}

TEST(Interpreter, Light) {
    const std::string refused =
        "Diese Lichtverhältnisse werden nicht unterstützt.\n" + lightmod_help() + "\n";
    struct Case {
        const char* line;
        bool ok;
        const char* light;
    };
    // A signed number has to be in range and stand alone, while words after a named light are
    // ignored: "l -8" is taken, "l -9", the unsigned "l 1" and "l +2 hell" are not. A refused line
    // leaves the "normal" of the new Env.
    for (const Case& k :
         {Case{"licht dichter nebel", true, "dichter nebel"}, Case{"l -8", true, "-8"},
          Case{"l +2 hell", false, "normal"}, Case{"l +2", true, "+2"}, Case{"licht Nebel", false, "normal"},
          Case{"l 1", false, "normal"}, Case{"l -9", false, "normal"},
          Case{"licht dichter nebel heute", true, "dichter nebel"}}) {
        Env env;
        EXPECT_EQ(env.run(k.line), k.ok ? "" : refused) << k.line;
        EXPECT_EQ(env.list.light, k.light) << k.line;
    }
}

TEST(Interpreter, DebugSwitchAndDice) {
    Env env;
    EXPECT_EQ(env.run("debug an"), "");
    EXPECT_TRUE(env.list.debug);
    EXPECT_EQ(env.run("debug aus"), "");
    EXPECT_FALSE(env.list.debug);
    // Sets the results of the coming rolls, so that both answers below are known.
    env.dice(6, {4});
    env.dice(20, {17});
    EXPECT_EQ(env.run("w6"), "4\n");
    EXPECT_EQ(env.run("w20"), "17\n");
}

TEST(Interpreter, SlotsThatNameNoFighterAreRefused) {
    Env env;
    env.add_pc("Ulf", "10");
    for (const char* line : {"2 ak", "ini7 3", "rem9", "q4", "0"}) {
        std::string out = env.run(line);
        // rfind with start 0 tests for a prefix; the rest of the message depends on the line.
        EXPECT_EQ(out.rfind("Es gibt keinen Kämpfer mit der Nummer ", 0), 0u) << line << ": " << out;
    }
    // The refused rem9 must not have hidden the one fighter there is.
    EXPECT_TRUE(env.fighter(1).show);
}

TEST(Interpreter, FighterLineWordsAndPlayerCharacters) {
    Env env;
    env.add_pc("Ulf", "10");
    const std::string pc =
        "Ulf ist ein Spielercharakter: dieser Befehl gilt nur für Nichtspielercharaktere und Tiere.\n";
    EXPECT_EQ(env.run("1 debug"), "debug\n");
    const std::string none = " ist kein Befehl und keine Fertigkeit von Ulf. Gib \"help\" ein, um die Befehlsliste "
                             "anzuzeigen.\n";
    EXPECT_EQ(env.run("1 xyz"), "\"xyz\"" + none);
    EXPECT_EQ(env.run("1 ra 20"), "\"20\"" + none);
    EXPECT_EQ(env.run("1  ak"), UNKNOWN); // an empty word matches nothing
    // Forms known for other fighters: each must be answered by the player character message, not
    // by the one for unknown words.
    for (const char* line :
         {"1", "1 la", "1 N xyz", "1 w0", "1 w4,fx", "1 i", "1 w", "1 20", "a1 12 br", "tp1 10", "e1"})
        EXPECT_EQ(env.run(line), pc) << line;
}

TEST(Interpreter, PrefixedAliases) {
    // The alias comes back without its number, and only if nothing but digits follows it: a bare
    // "q" and "e3x" both give an empty string.
    EXPECT_EQ(get_prefixed_alias("aus3", "direktaktion_ausfall"), "aus");
    EXPECT_EQ(get_prefixed_alias("q12", "direktaktion_ausfall"), "q");
    EXPECT_EQ(get_prefixed_alias("q", "direktaktion_ausfall"), "");
    EXPECT_EQ(get_prefixed_alias("e3x", "direktaktion_entwaffnen"), "");
    EXPECT_TRUE(matches_alias("zie", "ziehen"));
    EXPECT_FALSE(matches_alias("Z", "ziehen"));
    EXPECT_EQ(parse_damage_multiplier("x1,5"), 1.5);
    EXPECT_EQ(parse_damage_multiplier("x0.5"), 0.5);
    EXPECT_EQ(parse_damage_multiplier("x2"), 2.0);
    EXPECT_EQ(parse_damage_multiplier("xx"), std::nullopt);
    EXPECT_EQ(parse_damage_multiplier("2"), std::nullopt);
}
