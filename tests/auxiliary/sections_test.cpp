/*
 * Checks how files are split into sections at their "#" lines and how armor, weapons and skills
 * are drawn from such sections. Most tests build a section in memory and script the random
 * numbers, so each choice can be worked out by hand. Draws are used up in the order of the calls,
 * which means that one draw more or less in the code shifts what later calls choose. The failing
 * cases pin the German messages, with file, line and field.
 */
#include "auxiliary/errors.hpp"
#include "auxiliary/sections.hpp"
#include "support/data_env.hpp"
#include "support/data_error.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using tharnok::testing::DataEnv;
using tharnok::testing::message_of;
using tharnok::testing::TempDir;

namespace {

using List = std::vector<std::string>;

// Builds a section without a file. Lines are numbered from 10, so the first row is the "Zeile 10"
// of the expected messages and cannot be mistaken for an index.
Section section(std::vector<Row> rows) {
    Section s{"einzelne/x.txt", "armor", {}};
    std::size_t n = 10;
    for (auto& r : rows)
        s.lines.push_back({n++, std::move(r)});
    return s;
}

// Pushes the one draw a weighted choice needs and returns the first field of the line it picked.
// The push has to come first, as get_random takes the number at once.
std::string chosen(ScriptedRandom& rng, const Section& s, double u) {
    rng.push(u);
    return field_str(get_random(rng, s).fields.at(0));
}

} // namespace

TEST(SectionFiles, WeightedChoiceFollowsTheRunningTotal) {
    ScriptedRandom rng;
    Section s = section({{"a", "3", "x"}, {"b", "1"}});
    EXPECT_EQ(chosen(rng, s, 0.0), "a");  // v = 0
    EXPECT_EQ(chosen(rng, s, 0.75), "a"); // v = 3: the running total reaches it on "a"
    // The weights add up to 4, so 0.76 gives v = 3.04, just past the 3 that "a" reaches; "b"
    // brings the total to 4.
    EXPECT_EQ(chosen(rng, s, 0.76), "b");
    rng.push(0.9);
    EXPECT_EQ(get_random(rng, s).fields, (Row{"b"})); // name alone, as a sequence of one
    rng.push(0.1);
    EXPECT_EQ(get_random(rng, s).fields, (Row{"a", "x"})); // the weight is dropped

    // Lines of weight 0 around the only possible one: v is 0.002 and then 1.998, and both first
    // fall under the running total at "b".
    Section middle = section({{"a", "0"}, {"b", "2"}, {"c", "0"}});
    EXPECT_EQ(chosen(rng, middle, 0.001), "b");
    EXPECT_EQ(chosen(rng, middle, 0.999), "b");
    // With a sum of 0 any draw gives v = 0, which the total reaches on the first line already.
    Section zeros = section({{"a", "0"}, {"b", "0"}});
    EXPECT_EQ(chosen(rng, zeros, 0.5), "a");
    // Each choice so far took exactly one draw.
    EXPECT_EQ(rng.left(), 0u);

    EXPECT_EQ(message_of([&] { get_random(rng, section({})); }),
              "einzelne/x.txt: Der Abschnitt \"armor\" hat keine Zeile.");
    EXPECT_EQ(message_of([&] {
                  get_random(rng, section({{"a", "viel"}}));
              }),
              "einzelne/x.txt, Zeile 10: Feld 2: \"viel\" ist keine Zahl.");
    // What a fighter draws from the file must fit a save file.
    EXPECT_EQ(message_of([&] {
                  get_random(rng, section({{"a", "1000000000000000.5"}}));
              }),
              "einzelne/x.txt, Zeile 10: Feld 2: \"1000000000000000.5\" ist zu groß (höchstens "
              "1000000000000000).");
}

TEST(SectionFiles, PercentChoiceDrawsOncePerLine) {
    // u x 100 must lie below the percentage: 0.5 misses 50.
    ScriptedRandom rng({0.999, 0.0, 0.3, 0.5, 0.5});
    // Traced: 99.9 < 100 takes "immer", 0 < 0 leaves out "nie", 30 < 40 takes "halb", 50 < 40
    // leaves out "auch".
    Section s =
        section({{"immer", "100", "1", "2"}, {"nie", "0"}, {"halb", "40"}, {"auch", "40"}, {"knapp", "50"}});
    auto taken = get_moreRandom(rng, s);
    ASSERT_EQ(taken.size(), 2u);
    // The percentage is dropped, the fields after it stay in order.
    EXPECT_EQ(taken[0].fields, (Row{"immer", "1", "2"}));
    EXPECT_EQ(taken[1].fields, (Row{"halb"}));
    // Lines of 0 and 100 percent use up a draw as well: five lines, five draws.
    EXPECT_EQ(rng.left(), 0u);
}

TEST(SectionFiles, ArmorPiecesAddUpAndBeastArmorCoversEveryZone) {
    DataEnv env;
    // 0.5 goes to the weighted choice of the main piece, 0.1 to the percent choice: 10 < 50, so
    // the helmet is worn.
    env.uniforms({0.5, 0.1});
    Section main = section({{"Leder", "1"}});
    Section more = section({{"Helm", "50"}});
    Armor a = get_armor(env.rng, env.data, main, more);
    // The names are kept as a list, main piece first; the figures below are those of both pieces
    // together.
    EXPECT_EQ(a.name, TextOrList(List{"Leder", "Helm"}));
    EXPECT_TRUE(a.BE.same(Num(3.0)));
    EXPECT_TRUE(a.zones[Zone::ko].same(Num(2.0)));
    EXPECT_TRUE(a.zones[Zone::br].same(Num(2.0)));
    EXPECT_TRUE(a.RS.same(Num(2.5)));

    // A beast's line carries its own values and needs no armor table: the 2 goes to every zone and
    // to RS, the 0 to BE.
    Section vals = section({{"Schuppen", "2", "0"}});
    Armor b = get_beastarmor(env.rng, vals, vals.lines[0]);
    EXPECT_EQ(b.name, TextOrList(List{"Schuppen"}));
    for (const auto& z : HITZONE_CODES)
        EXPECT_TRUE(b.zone(z).same(Num(2.0))) << z;
    EXPECT_TRUE(b.RS.same(Num(2.0)));
    EXPECT_TRUE(b.BE.same(Num(0.0)));
}

TEST(SectionFiles, AnUnknownWeaponPrintsTheChosenLineFirst) {
    DataEnv env;
    env.uniforms({0.5});
    Section s = section({{"Keule", "1", "Hiebwaffen"}});
    EXPECT_EQ(message_of([&] { get_wep(env.rng, env.data, env.out, s); }),
              "einzelne/x.txt, Zeile 10: Die Waffe \"Keule\" steht weder in daten/weapons.txt noch in "
              "daten/rweapons.txt.");
    // The line is printed before the lookup fails, and without its weight.
    EXPECT_EQ(env.out.take(), "['Keule', 'Hiebwaffen']\n");

    // One draw for get_wep and one for the get_sidewep call after it.
    env.uniforms({0.5, 0.5});
    // A name missing from the melee table is looked up in the ranged one; the skill comes from the
    // section's line, here its third field.
    Weapon bow = get_wep(env.rng, env.data, env.out, section({{"Kurzbogen", "1", "Bogen"}}));
    EXPECT_TRUE(bow.is_ranged());
    EXPECT_EQ(*bow.skill, "Bogen");
    // The belt holds melee weapons only.
    EXPECT_EQ(message_of([&] {
                  get_sidewep(env.rng, env.data, section({{"Kurzbogen", "1", "Bogen"}}));
              }),
              "einzelne/x.txt, Zeile 10: In daten/weapons.txt gibt es keinen Eintrag \"Kurzbogen\".");
    // An armor name or a malformed row: the message names the line it came from too.
    env.dir.write("daten/armor.txt", "Kaputt\t1\t2\n");
    // Tables already loaded do not follow the disk, so they are read again. The new armor.txt
    // holds only "Kaputt", which makes "Leder" unknown.
    env.data = RuleData::load(DataFolders(env.dir.str()));
    env.uniforms({0.5, 0.5, 0.5});
    EXPECT_EQ(message_of([&] {
                  get_armor(env.rng, env.data, section({{"Leder", "1"}}), section({}));
              }),
              "einzelne/x.txt, Zeile 10: In daten/armor.txt gibt es keinen Eintrag \"Leder\".");
    // The table's own message follows the line it came from. Its columns count from 0 at the name,
    // so a row with two numbers lacks column 3.
    EXPECT_EQ(message_of([&] {
                  get_armor(env.rng, env.data, section({{"Kaputt", "1"}}), section({}));
              }),
              "einzelne/x.txt, Zeile 10: daten/armor.txt, Eintrag \"Kaputt\", Spalte 3: diese Spalte fehlt.");
}

TEST(SectionFiles, SectionsFollowTheHashLines) {
    TempDir d;
    // Two "#" lines in a row leave an empty section and shift the rest; a trailing
    // "#" line is harmless.
    auto path = d.write("g.txt", "#Kopf\n#single\n#fraction\n#\n");
    // The path is what gets opened, the second argument is the name that messages show.
    auto g = group_readin(path, "gruppen/g.txt");
    EXPECT_TRUE(g["single"].lines.empty() && g["fraction"].lines.empty());
    // Position decides, not the text after "#": the second "#" line opens "single" and the third,
    // though it reads "#single", opens "fraction". So "Wache" lands there.
    path = d.write("h.txt", "#Kopf\n#\n#single\nWache\t1\t0\n");
    g = group_readin(path, "gruppen/h.txt");
    EXPECT_TRUE(g["single"].lines.empty());
    ASSERT_EQ(g["fraction"].lines.size(), 1u);
    // Line numbers count the "#" lines too, as an editor does.
    EXPECT_EQ(g["fraction"].lines[0].lineno, 4u);

    path = d.write("bad.txt", "Wache\t1\t0\n#single\n");
    EXPECT_EQ(message_of([&] { group_readin(path, "gruppen/bad.txt"); }),
              "gruppen/bad.txt, Zeile 1: Datenzeile vor dem ersten Abschnitt (die erste Zeile mit "
              "\"#\" ist "
              "die Überschrift, die zweite öffnet den Abschnitt \"single\").");
    // The fourth "#" line closes the last section; it is the data after it that is refused.
    path = d.write("late.txt", "#K\n#single\n#fraction\n#mehr\nWache\t1\t0\n");
    EXPECT_EQ(message_of([&] { group_readin(path, "gruppen/late.txt"); }),
              "gruppen/late.txt, Zeile 5: Datenzeile nach dem letzten Abschnitt \"fraction\" (das "
              "Format hat "
              "2 Abschnitte).");
    EXPECT_EQ(message_of([&] { group_readin((d.path() / "fehlt.txt").string(), "gruppen/fehlt.txt"); }),
              "Die Datei gruppen/fehlt.txt fehlt oder kann nicht gelesen werden.");
}

TEST(SectionFiles, ListingKeepsExactTxtNamesInByteOrder) {
    TempDir d;
    for (const char* n : {"einzelne/a.txt", "einzelne/B.TXT", "einzelne/_Wolf.txt", "einzelne/Ärger.txt",
                          "einzelne/Zorn.txt", "einzelne/notiz", "einzelne/sub/x.txt", "gruppen/Trupp.txt"})
        d.write(n, "#\n");
    // A folder whose name ends in .txt must not be listed as a fighter.
    std::filesystem::create_directories(d.path() / "einzelne/ordner.txt");
    // Left out are "B.TXT" for its capitals, "notiz" without an ending and the file in the
    // subfolder. Bytes decide the order: "Z" comes before "_", that before "a", and "Ä" last, as
    // its UTF-8 bytes lie above ASCII.
    EXPECT_EQ(get_Ecombatants(DataFolders(d.str())), (List{"Zorn", "_Wolf", "a", "Ärger"}));
    EXPECT_EQ(get_Kcombatants(DataFolders(d.str())), (List{"Trupp"}));
    TempDir empty;
    // A missing folder counts as an empty one and is no error.
    EXPECT_TRUE(get_Ecombatants(DataFolders(empty.str())).empty());
}

TEST(SectionFiles, ErrorsInAChosenLineCountFieldsAsInTheFile) {
    // The chosen line has lost its percentage or weight; the message still names the
    // field the game master sees in the file.
    struct Case {
        Row line;
        // Chooses the reader: get_wep, which drops a weight, or get_skills, which drops a
        // percentage.
        bool weapon;
        std::string message;
    };
    // In the first case "zehn" is the second field once the 100 is gone, yet the message must say
    // field 3. Fields count from 1, unlike the columns of the rule tables.
    const std::vector<Case> cases = {
        {{"Speere", "100", "zehn", "2"}, false, "Feld 3: \"zehn\" ist keine Zahl."},
        {{"Speere", "100", "10", List{"1", "2"}}, false, "Feld 4 darf kein \";\" enthalten: \"1;2\"."},
        {{"Speere", "100"}, false, "Feld 3 fehlt."},
        {{"Schwert", "1", List{"Schwerter", "Dolche"}},
         true,
         "Feld 3 darf kein \";\" enthalten: \"Schwerter;Dolche\"."},
    };
    for (const auto& k : cases) {
        DataEnv env;
        // 0.5 takes the line either way: 50 < 100 for a skill, and a weapon section with a single
        // line has no other choice.
        env.uniforms({0.5});
        Section s = section({k.line});
        EXPECT_EQ(message_of([&] {
                      if (k.weapon)
                          get_wep(env.rng, env.data, env.out, s);
                      else
                          get_skills(env.rng, s);
                  }),
                  "einzelne/x.txt, Zeile 10: " + k.message);
    }
}
