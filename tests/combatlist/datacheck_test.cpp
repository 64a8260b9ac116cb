// The data checker on an archetype file with the mistakes game masters make.
#include "combatlist/datacheck.hpp"
#include "support/data_env.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace tharnok;
using tharnok::testing::DataEnv;

TEST(DataCheck, ArchetypeMistakesAreNamedByLine) {
    DataEnv env;
    env.dir.write("einzelne/Fehler.txt", "#Fehler\n#name\nFehler\n#desc\nRäuber\tmit Keule\n"
                                         "#attributes\nMU\t12\t1\nKL 11 1\nIN\t13,5\t1\nCH\t10\t1\n"
                                         "FF\t12\t1\nGE\t14\t1\nKO\t13\t1\nKk\t12\t1\n"
                                         "#charmods\nlepmod\t0\t0\n"
                                         "#skills\nSchwerter\t100\t10\t2\nDolche\t80\t8\t1\n"
                                         "Selbstbeherschung\t60\t5\t2\n"
                                         "#armor\nGambeson\t1\nKettenhemd\t1\n#morearmor\nHelm\t30%\n"
                                         "#rightwep\nSchwert\t1\tSchwerter\n#leftwep\n-\t1\n"
                                         "#sidewep\nDolch\t1\tDolche\n#sfs\nParierwaffen II\t50\n");
    const std::string f = "einzelne/Fehler.txt";
    EXPECT_EQ(
        check_data(DataFolders(env.dir.str()), 5),
        (std::vector<std::string>{
            f + ", Zeile 5: Abschnitt \"desc\": die Zeile enthält einen Tabulator; nur der Text "
                "davor wird verwendet.",
            f + ", Zeile 8: Abschnitt \"attributes\": die Zeile braucht 3 Felder, hat aber 1.",
            f + ", Zeile 9: Feld 2: \"13,5\" ist keine Zahl.",
            f + ", Zeile 8: \"KL 11 1\" ist keine der acht Eigenschaften.",
            f + ", Zeile 14: \"Kk\" ist keine der acht Eigenschaften.",
            f + ": Im Abschnitt \"attributes\" fehlt KL.",
            f + ": Im Abschnitt \"attributes\" fehlt KK.",
            f + ": Im Abschnitt \"charmods\" fehlt \"aumod\".",
            f + ", Zeile 23: Die Rüstung \"Kettenhemd\" steht nicht in daten/armor.txt.",
            f + ", Zeile 25: Feld 2: \"30%\" ist keine Zahl.",
            f + ", Zeile 29: Abschnitt \"leftwep\": die Zeile braucht 3 Felder, hat aber 2.",
            f + ", Zeile 31: Die Fertigkeit \"Dolche\" zur Waffe \"Dolch\" hat der Kämpfer nicht immer "
                "(sie braucht im Abschnitt \"skills\" 100 Prozent).",
            f + ", Zeile 20: Die Fertigkeit \"Selbstbeherschung\" steht nicht in daten/skills.txt und "
                "gehört zu keiner Waffe; sie würde nie gebraucht.",
            f + ", Zeile 33: Die Sonderfertigkeit \"Parierwaffen II\" setzt \"Parierwaffen I\" voraus, die "
                "im Abschnitt \"sfs\" fehlt; sie fiele immer weg.",
        }));
}

// A column number in these messages leaves out the key: for "Keule", column 1 is "Hiebwaffe",
// column 2 is "100000;2" and column 8 is "x". The two demands on the bare hand "-" are reported
// after the row-by-row findings of both tables.
TEST(DataCheck, RuleTableFaultsNameFileLineKeyAndColumn) {
    DataEnv env;
    // This replaces the whole weapon table, so "Schwert" and "Dolch" vanish along with it and the
    // guard's file gains findings of its own. The row "-" breaks two rules at once: its type is
    // "Hand" instead of "-", and its last field starts with 0 instead of -20.
    env.dir.write("daten/weapons.txt", "-\tHand\t1;0\t0;0\t14;5\t0\tH\t0\te\t0;0\n"
                                       "Keule\tHiebwaffe\t100000;2\t0;0\t12;3\t0\tN\t2\tx\t-20;-20\n");
    // "KO;viel" has the shape of a minimum attribute but no number after the semicolon. "Zäh" is
    // named as a prerequisite without having a row of its own in this table.
    env.dir.write("daten/sfpreqs.txt", "Eisern\tKO;viel\tZäh\n");
    const auto problems = check_data(DataFolders(env.dir.str()), 1);
    const std::vector<std::string> expected = {
        "daten/weapons.txt, Zeile 1, Eintrag \"-\", Spalte 1: Der Waffentyp \"Hand\" hat keine Zeile in "
        "daten/weaponskills.txt.",
        "daten/weapons.txt, Zeile 2, Eintrag \"Keule\", Spalte 1: Der Waffentyp \"Hiebwaffe\" hat keine "
        "Zeile in daten/weaponskills.txt.",
        "daten/weapons.txt, Zeile 2, Eintrag \"Keule\", Spalte 2: die Zahl der Würfel muss zwischen 0 und "
        "1000 liegen.",
        "daten/weapons.txt, Zeile 2, Eintrag \"Keule\", Spalte 8: \"x\" ist weder \"e\" noch \"z\".",
        "daten/sfpreqs.txt, Zeile 1, Eintrag \"Eisern\", Spalte 1: \"KO;viel\" ist keine "
        "Mindest-Eigenschaft (z.B. KK;12).",
        "daten/sfpreqs.txt, Zeile 1, Eintrag \"Eisern\", Spalte 2: die vorausgesetzte Fähigkeit \"Zäh\" hat "
        "keine Zeile.",
        "daten/weapons.txt, Zeile 1, Eintrag \"-\", Spalte 1: die leere Hand \"-\" muss den Waffentyp \"-\" "
        "haben.",
        "daten/weapons.txt, Zeile 1, Eintrag \"-\", Spalte 9: die leere Hand \"-\" muss als ersten PW-Wert "
        "-20 haben.",
        // The guard's weapons are gone; the group of guards is not generated to say so again.
        "einzelne/Wache.txt, Zeile 26: Die Waffe \"Schwert\" steht weder in daten/weapons.txt noch in "
        "daten/rweapons.txt.",
        "einzelne/Wache.txt, Zeile 30: Die Gürtelwaffe \"Dolch\" steht nicht in daten/weapons.txt.",
    };
    EXPECT_EQ(problems, expected);
}

TEST(DataCheck, ATwoHandedWeaponNeedsAnEmptyLeftSheath) {
    DataEnv env;
    std::ifstream in(env.dir.path() / "einzelne/Wache.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "Schwert\t1\tSchwerter\n#leftwep\n-\t1\t-\n";
    // Without this stop, a changed guard file would make the replace below throw std::out_of_range
    // for npos instead of failing with a readable check.
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(
        text.find(from), from.size(),
        "Schwert\t1\tSchwerter\nZweihänder\t1\tSchwerter\n#leftwep\n-\t1\t-\nHolzschild\t1\tSchwerter\n");
    env.dir.write("einzelne/Wache.txt", text);
    EXPECT_EQ(check_data(DataFolders(env.dir.str()), 1),
              std::vector<std::string>{
                  "einzelne/Wache.txt, Zeile 27: Die Zweihandwaffe \"Zweihänder\" lässt "
                  "keine Hand frei für \"Holzschild\" aus dem Abschnitt \"leftwep\" (Zeile 30)."});
}

TEST(DataCheck, WhatNoSaveFileCouldHoldIsAProblem) {
    DataEnv env;
    std::ifstream in(env.dir.str() + "/einzelne/_Wolf.txt", std::ios::binary);
    std::string wolf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = wolf.find("Aktionen\t1.6\t0");
    ASSERT_NE(at, std::string::npos);
    // The search text is 14 bytes long, the same as the count passed to replace. The copy made by
    // std::string(wolf) keeps the original text intact for the files written after it. 20000 is a
    // readable number, so the fault shows up when the fighter is generated, where the limit is
    // 10000.
    env.dir.write("einzelne/_Schwarm.txt", std::string(wolf).replace(at, 14, "Aktionen\t20000\t0"));
    // A name and a text in ISO-8859-1 ("ö" and "ä" as one byte each).
    env.dir.write("einzelne/J\xF6rg.txt", wolf);
    // The odd contents of this group file are not reported; the finding about its name is the one
    // expected for it. The message shows the byte as the escaped text \xE4, and the position
    // counts bytes from 1.
    env.dir.write("gruppen/B\xE4ren.txt", "#B\n#x\n");
    env.dir.write("einzelne/_Latin.txt", std::string(wolf).replace(wolf.find("\nWolf\n"), 6, "\nW\xF6lfin\n"));
    EXPECT_EQ(check_data(DataFolders(env.dir.str()), 3),
              (std::vector<std::string>{
                  "einzelne/J\\xF6rg.txt: Der Dateiname ist kein gültiges UTF-8 (Byte 0xF6 an Stelle 2); die "
                  "Datei wird nicht angeboten.",
                  "gruppen/B\\xE4ren.txt: Der Dateiname ist kein gültiges UTF-8 (Byte 0xE4 an Stelle 2); die "
                  "Datei wird nicht angeboten.",
                  "einzelne/_Latin.txt, Zeile 3: kein gültiges UTF-8 (Byte 0xF6 an Stelle 2).",
                  "einzelne/_Schwarm.txt, Zeile 11: Erzeugung fehlgeschlagen: Die Zahl der Aktionen (gezogen: "
                  "20000) muss zwischen -10000 und 10000 liegen.",
              }));
}

// The maneuvers a weapon type may list are those the rules check by name; the passing
// attack checks none.
TEST(DataCheck, AWeaponTypeListsOnlyManeuversTheRulesCheck) {
    DataEnv env;
    std::ifstream in(env.dir.path() / "daten/weaponskills.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    env.dir.write("daten/weaponskills.txt",
                  text + "Stock\t0\tWuchtschlag;Doppelschlag;Windmühle;Meisterparade;Klingenwand;Defensiver "
                         "Kampfstil;Passierschlag;Wuchtschlg\n");
    const std::string at = "daten/weaponskills.txt, Zeile 9, Eintrag \"Stock\", Spalte 2: Das Manöver ";
    EXPECT_EQ(check_data(env.dir.str(), 1),
              (std::vector<std::string>{at + "\"Passierschlag\" kennen die Regeln nicht.",
                                        at + "\"Wuchtschlg\" kennen die Regeln nicht."}));
}
