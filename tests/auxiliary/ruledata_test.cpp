/*
 * Checks how tab-separated rule tables are cut into rows, turned into typed records and reported
 * when an entry cannot be used. write_tables fills daten/ in a temporary folder, RuleData::load
 * reads the tables from there, and the lookups build weapon and armor records from the loaded
 * rows. The files must therefore be written before the load. Malformed values surface at the
 * lookup and not at the load, while a missing file already stops the load. Expected messages are
 * compared word for word, so a change of wording in the loader has to be repeated here.
 */
#include "auxiliary/errors.hpp"
#include "auxiliary/ruledata.hpp"
#include "support/data_error.hpp"
#include "support/tempdir.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using tharnok::testing::message_of;
using tharnok::testing::TempDir;

namespace {

using List = std::vector<std::string>;

// A small, complete set of rule tables.
void write_tables(const TempDir& d) {
    d.write("daten/skills.txt", "Hauptwaffe\tMU\tGE\tKK\n");
    d.write("daten/armor.txt", "Zahlen\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n");
    // "Säbel" has one field more than a record needs, which must do no harm. The last three rows
    // are broken on purpose, each in its own way: a part that is no number, a row that stops after
    // four fields, and a number beyond the limit.
    d.write("daten/weapons.txt", "-\t-\t1;0\t0;0\t14;5\t0\tH\t0\te\t-20;-20\n"
                                 "Säbel\tSäbel\t1;3\t0;-1\t12;3\t-1\tN;S\t2\te\t-20;-20\textra\n"
                                 "Kaputt\tSäbel\t1;x\t0;0\t12;3\t0\tN\t2\te\t-20;-20\n"
                                 "Kurz\tSäbel\t1;3\t0;0\n"
                                 "Riesig\tSäbel\t1;3\t0;0\t12;3\t-10000000000000000\tN\t2\te\t-20;-20\n");
    d.write("daten/rweapons.txt", "Bogen\tBogen\t1;4\t-1\t5;15;25;40;60\t1;1;0;0;-1\t2\t1\t11\n");
    // Three shapes for move_check: a single name, a list, and the empty last field that the
    // trailing tab leaves for "Bogen".
    d.write("daten/weaponskills.txt", "-\t0\tUmwandeln\nSäbel\t0\tFinte;Wuchtschlag\nBogen\t0\t\n");
    d.write("daten/sfpreqs.txt", "Finte\tGE;11\n");
}

} // namespace

TEST(RuleFiles, LinesAreCutIntoFieldsAndLists) {
    TempDir d;
    // Comments anywhere, a blank-led "#" row, tab runs, leading and trailing tabs,
    // list fields with empty parts, CR LF and lone CR endings, a byte-order mark and
    // a blank line (both dropped).
    auto path = d.write("t.txt", "\xEF\xBB\xBF"
                                 "a\t\tb\r\n"
                                 "# comment\n"
                                 " #x\t7\r"
                                 "\n"
                                 "\tlead\t\n"
                                 "k\t1;4\t1;;2;\n");
    auto rows = get_content(path);
    ASSERT_EQ(rows.size(), 4u);
    // A run of tabs separates once, so "a" and "b" have no empty field between them. The
    // byte-order mark must not stick to the first key, or a lookup of "a" would miss it.
    EXPECT_EQ(rows[0], (Row{"a", "b"}));
    // Only a "#" at the very start makes a comment; this row is data and its key keeps the blank.
    EXPECT_EQ(rows[1], (Row{" #x", "7"}));
    EXPECT_EQ(rows[2], (Row{"", "lead", ""}));
    // A ";" turns a field into a list and empty parts stay: "1;;2;" gives four parts, the last one
    // empty.
    EXPECT_EQ(rows[3], (Row{"k", List{"1", "4"}, List{"1", "", "2", ""}}));
}

TEST(RuleFiles, DictionaryKeepsTheLaterRowAndLoadNamesAMissingFile) {
    TempDir d;
    auto path = d.write("t.txt", "k\t1\nk\t2\tx\nleer\n");
    auto t = get_dictionary(path);
    // The later row replaces the earlier one whole, and the key itself is cut off the stored row.
    EXPECT_EQ(t.at("k"), (Row{"2", "x"}));
    // A row with nothing but its key is still an entry, with no fields.
    EXPECT_TRUE(t.at("leer").empty());

    write_tables(d);
    RuleData data = RuleData::load(DataFolders(d.str()));
    EXPECT_EQ(data.atlookup("Hauptwaffe"), (Row{"MU", "GE", "KK"}));
    std::filesystem::remove(d.path() / "daten/sfpreqs.txt");
    EXPECT_EQ(message_of([&] { RuleData::load(DataFolders(d.str())); }),
              "Die Datei daten/sfpreqs.txt fehlt oder kann nicht gelesen werden.");
}

TEST(RuleFiles, RecordsKeepKindsAndPresencePerVariant) {
    TempDir d;
    write_tables(d);
    RuleData data = RuleData::load(DataFolders(d.str()));

    Armor a = data.armorlookup("Zahlen");
    EXPECT_TRUE(std::holds_alternative<std::string>(a.name));
    // The row holds 1 to 10 in file order and `i` runs on from the zones into RS and then BE, so
    // two swapped columns would show.
    int i = 1;
    for (Zone z : ARMOR_COLUMNS)
        EXPECT_TRUE(a.zones[z].same(Num::real(i++))) << key_name(z);
    for (Num v : {a.RS, a.BE})
        EXPECT_TRUE(v.same(Num::real(i++)));

    Weapon m = data.weplookup("Säbel");
    EXPECT_EQ(m.type, "Säbel");
    // Both TP numbers of a melee weapon are expected as integers, the values below from the row as
    // reals. The bow further down has an integer first and a real second.
    EXPECT_TRUE(m.TP[0].same(Num(1)) && m.TP[1].same(Num(3)));
    EXPECT_TRUE((*m.WM)[1].same(Num(-1.0)));
    EXPECT_TRUE((*m.TPKK)[1].same(Num(3.0)));
    EXPECT_TRUE(m.INI.same(Num(-1.0)));
    // "N;S" arrives as a list, while the "H" of the "-" entry stays a plain string.
    EXPECT_EQ(*m.DK, TextOrList(List{"N", "S"}));
    EXPECT_TRUE(m.BF->same(Num(2.0)));
    EXPECT_EQ(*m.hands, "e");
    EXPECT_TRUE(m.star.same(Num(0)));
    EXPECT_EQ(m.flag, Reach::close);
    // What a melee row has no column for stays unset instead of becoming 0, so presence can be
    // tested.
    EXPECT_FALSE(m.Reichweiten || m.TPplus || m.Laden || m.minKK || m.AT || m.skill);

    Weapon none = data.weplookup("-");
    EXPECT_EQ(none.type, "-");
    EXPECT_EQ(*none.DK, TextOrList(std::string("H")));
    none.skill = "Dolche";
    EXPECT_FALSE(data.weplookup("-").skill); // every lookup is a fresh record

    Weapon r = data.rweplookup("Bogen");
    EXPECT_TRUE(r.TP[0].same(Num(1)) && r.TP[1].same(Num(4.0)));
    EXPECT_TRUE(r.INI.same(Num(-1.0)));
    EXPECT_EQ(r.Reichweiten->size(), 5u);
    EXPECT_TRUE((*r.TPplus)[4].same(Num(-1.0)));
    EXPECT_TRUE(r.Laden->same(Num(2.0)) && r.star.same(Num(1.0)) && r.minKK->same(Num(11.0)));
    EXPECT_EQ(r.flag, Reach::ranged);
    EXPECT_FALSE(r.WM || r.TPKK || r.DK || r.BF || r.hands || r.PW || r.AT);
}

TEST(RuleFiles, LookupErrorsNameFileKeyAndColumn) {
    TempDir d;
    write_tables(d);
    RuleData data = RuleData::load(DataFolders(d.str())); // the broken rows load without complaint
    // Columns count from 0 at the key, so "1;x" is column 2; only the bad part "x" is quoted, not
    // the whole field.
    EXPECT_EQ(message_of([&] { data.weplookup("Kaputt"); }),
              "daten/weapons.txt, Eintrag \"Kaputt\", Spalte 2: \"x\" ist keine ganze Zahl.");
    // A weapon record is copied into the fighter, and so into its save file.
    EXPECT_EQ(message_of([&] { data.weplookup("Riesig"); }),
              "daten/weapons.txt, Eintrag \"Riesig\", Spalte 5: \"-10000000000000000\" ist zu groß (höchstens "
              "1000000000000000).");
    // The row has columns 0 to 3, so column 4 is the first one found missing.
    EXPECT_EQ(message_of([&] { data.weplookup("Kurz"); }),
              "daten/weapons.txt, Eintrag \"Kurz\", Spalte 4: diese Spalte fehlt.");
    // The bow stands in rweapons.txt alone: weplookup does not go on to the ranged table.
    EXPECT_EQ(message_of([&] { data.weplookup("Bogen"); }),
              "In daten/weapons.txt gibt es keinen Eintrag \"Bogen\".");
    EXPECT_EQ(message_of([&] { data.armorlookup("Fell"); }),
              "In daten/armor.txt gibt es keinen Eintrag \"Fell\".");
    EXPECT_EQ(message_of([&] { data.atlookup("Zechen"); }),
              "In daten/skills.txt gibt es keinen Eintrag \"Zechen\".");
    // The stored row lacks its key, so index 3 here is column 4 in the message.
    data.rweaponstable["Bogen"][3] = List{"5", "15"};
    EXPECT_EQ(message_of([&] { data.rweplookup("Bogen"); }),
              "daten/rweapons.txt, Eintrag \"Bogen\", Spalte 4: erwartet werden 5 durch \";\" "
              "getrennte Werte, gefunden: \"5;15\".");
}

TEST(RuleFiles, MoveCheckReadsSingleNamesAndLists) {
    TempDir d;
    write_tables(d);
    RuleData data = RuleData::load(DataFolders(d.str()));
    EXPECT_TRUE(data.move_check("-", "Umwandeln"));
    // The name must match whole: the beginning of "Umwandeln" is not enough, even where the field
    // is a string and not a list.
    EXPECT_FALSE(data.move_check("-", "Umwandel"));
    EXPECT_TRUE(data.move_check("Säbel", "Wuchtschlag"));
    // An entry without moves answers false, whereas a weapon without an entry, as below, is an
    // error.
    EXPECT_FALSE(data.move_check("Bogen", "Finte"));
    EXPECT_EQ(message_of([&] { data.move_check("Keule", "Finte"); }),
              "In daten/weaponskills.txt gibt es keinen Eintrag \"Keule\".");
}
