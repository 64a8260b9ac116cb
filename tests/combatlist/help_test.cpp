// The help texts as "help" prints them, and their agreement with the tables that
// the interpreter dispatches on.
#include "auxiliary/errors.hpp"
#include "auxiliary/rules.hpp"
#include "combatlist/aliases.hpp"
#include "combatlist/help.hpp"
#include "combatlist/commands.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

using namespace tharnok;
using tharnok::testing::Env;

namespace {

// Reads an expected text byte for byte, since the file is opened in binary. A file that can't be
// opened gives an empty string rather than an error, so the caller has to check for that.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(THARNOK_SOURCE_DIR) + "/tests/combatlist/fixtures/help/" + name + ".txt",
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gathers the words of all entries under the given topics into one set, so order and repeated
// words play no part in the comparisons below. The result of find_help_topic is used without a
// check: each name has to be an existing topic.
std::set<std::string> documented(std::initializer_list<const char*> topics) {
    std::set<std::string> words;
    for (const char* name : topics)
        for (const auto& e : find_help_topic(name)->entries)
            words.insert(e.words.begin(), e.words.end());
    return words;
}

TEST(Help, TopicList) {
    Env env;
    const std::string list = "Es stehen folgende Hilfsbegriffe zur Verfügung\n"
                             "aktionsmanöver\naktive befehle\nallgemeine befehle\ndistanzklassen\ninfobefehle\n"
                             "passive befehle\nreaktionsmanöver\nsichtmodifikatoren\ntrefferzonen\nverwaltung\nzielgrößen\n";
    EXPECT_EQ(env.run("help"), list);
    // The trailing blank must not count as an unknown topic with an empty name.
    EXPECT_EQ(env.run("help "), list);
}

TEST(Help, EveryTopicPrintsItsSortedEntries) {
    // Topics are typed with umlauts and blanks, while the fixture files are named in ASCII with
    // "_", hence the pairs.
    const std::vector<std::pair<const char*, const char*>> topics = {
        {"aktionsmanöver", "aktionsmanoever"},
        {"reaktionsmanöver", "reaktionsmanoever"},
        {"sichtmodifikatoren", "sichtmodifikatoren"},
        {"trefferzonen", "trefferzonen"},
        {"zielgrößen", "zielgroessen"},
        {"infobefehle", "infobefehle"},
        {"aktive befehle", "aktive_befehle"},
        {"passive befehle", "passive_befehle"},
        {"distanzklassen", "distanzklassen"},
        {"allgemeine befehle", "allgemeine_befehle"},
        {"verwaltung", "verwaltung"},
    };
    // A topic added to infodict() without a row here fails at once instead of going untested.
    ASSERT_EQ(infodict().size(), topics.size());
    for (const auto& [topic, file] : topics) {
        Env env;
        const std::string expected = fixture(file);
        // Tells a fixture that could not be read apart from a help text that differs.
        ASSERT_FALSE(expected.empty()) << file;
        EXPECT_EQ(env.run(std::string("help ") + topic), expected) << topic;
    }
    Env env;
    // Words after the topic are ignored.
    EXPECT_EQ(env.run("help aktive befehle bitte"), fixture("aktive_befehle"));
    EXPECT_EQ(env.run("help distanzklassen"), "Distanzklassen: H,N,S,P,X\n");
}

TEST(Help, UnknownTopicNamesItAndPointsToHelp) {
    Env env;
    for (const char* topic : {"Aktive befehle", "aktive", "xyz"})
        EXPECT_EQ(env.run(std::string("help ") + topic),
                  std::string("Zum Begriff \"") + topic +
                      "\" gibt es keine Hilfe. Gib \"help\" ein, um die Hilfsbegriffe anzuzeigen.\n");
}

TEST(Help, AliasListsComeFromTheAliasTable) {
    EXPECT_EQ(format_aliases("ziehen"), "\"ziehen\" / \"zie\" / \"z\"");
    EXPECT_EQ(format_aliases("aktion"), "\"ak\" / \"aktion\"");
    // These aliases are typed with a slot number directly behind them, which the help shows as "#"
    // after the closing quote.
    EXPECT_EQ(format_prefixed_aliases("direktaktion_ausfall"), "\"q\"# / \"aus\"#");
    EXPECT_THROW(format_aliases("gibtsnicht"), InternalError);
}

// A command without a help entry is a fault, but for the words the help has always
// left out.
TEST(Help, OnlyTheseCommandsAreLeftOut) {
    // The form belongs to the key because "debug" exists twice, as a general command and after a
    // slot number.
    std::set<std::pair<Form, std::string>> left_out;
    for (const auto& c : commands())
        if (c.help.empty()) left_out.insert({c.form(), join(c.words, ",")});
    const std::set<std::pair<Form, std::string>> expected = {
        {Form::general, "help"}, {Form::general, "debug"}, {Form::after_slot, "debug"}};
    EXPECT_TRUE(left_out == expected);
}

TEST(Help, CodesAgreeWithTheRuleTables) {
    auto letters = [](ManeuverKind kind) {
        std::set<std::string> s;
        for (const Maneuver* m : maneuvers_of(kind))
            s.insert(m->letter);
        return s;
    };
    // Comparing whole sets works in both directions: a maneuver missing from the help fails as
    // much as a help word without a maneuver.
    EXPECT_EQ(documented({"aktionsmanöver"}), letters(ManeuverKind::attack));
    EXPECT_EQ(documented({"reaktionsmanöver"}), letters(ManeuverKind::reaction));

    // The help words are brought to their codes first, so a zone may be listed under more than one
    // spelling.
    std::set<std::string> zones;
    for (const auto& w : documented({"trefferzonen"}))
        zones.insert(normalize_location(w));
    EXPECT_EQ(zones, std::set<std::string>(HITZONE_CODES.begin(), HITZONE_CODES.end()));
    for (const auto& [name, code] : hitzoneinfo())
        EXPECT_TRUE(documented({"trefferzonen"}).count(code)) << name;

    // Every size code is one the ranged line takes.
    for (const auto& [name, code] : sizeinfo())
        EXPECT_TRUE(table_find(sizemods(), code)) << name;
    // The loop above would also pass on an empty table, so the number of sizes is fixed too.
    EXPECT_EQ(sizeinfo().size(), 6u);

    EXPECT_EQ(documented({"distanzklassen"}), std::set<std::string>(DISTANZKLASSEN.begin(), DISTANZKLASSEN.end()));

    // Every light key of the help is one "licht" accepts, and the other way round.
    const auto light = documented({"sichtmodifikatoren"});
    // The equal counts cover the other way round: a light that the help leaves out makes the two
    // sizes differ.
    EXPECT_EQ(light.size(), lightmods().size());
    for (const auto& key : light) {
        // A new Env for each key, so that the light read back was set by this command and not by
        // the one before.
        Env env;
        EXPECT_EQ(env.run("licht " + key), "") << key;
        EXPECT_EQ(env.list.light, key);
    }
}

TEST(Help, ControlPanelOrderOfSizesAndZones) {
    std::vector<std::string> sizes, zones;
    for (const auto& [name, code] : sizeinfo())
        sizes.push_back(name + "=" + code);
    for (const auto& [name, code] : hitzoneinfo())
        zones.push_back(name + "=" + code);
    // One joined string checks codes and order together: a table sorted by name would begin with
    // "gross" and fail.
    EXPECT_EQ(join(sizes, " "), "winzig=w sehr klein=sk klein=k mittel=m gross=g sehr groß=sg");
    EXPECT_EQ(join(zones, " "), "Kopf=ko Bauch=ba Brust=br Rücken=rü Rechter Arm=ra Linker Arm=la "
                                "Rechtes Bein=rb Linkes Bein=lb");
}

} // namespace
