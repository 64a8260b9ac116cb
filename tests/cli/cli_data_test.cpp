// The terminal front end with data files: adding fighters and groups, the listing,
// the data checker, and starting without rule tables.
#include "auxiliary/sections.hpp"
#include "cli/cli_app.hpp"
#include "support/data_env.hpp"
#include "support/run_cli.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tharnok;
using tharnok::testing::CliRun;
using tharnok::testing::DataEnv;
using tharnok::testing::run_cli;
using tharnok::testing::TempDir;

namespace {

// Runs tharnok-cli in `dir` with `args` and `input`; standard error joins the output.
CliRun run_in(const std::string& dir, const std::string& args, const std::string& input = "") {
    return run_cli(input, args, dir, true);
}

// A front end on the fixture data set with scripted draws.
struct App : DataEnv {
    CliApp app{services};
    std::string handle(const std::string& line) {
        out.lines.clear();
        app.handle(line);
        return out.take();
    }
};

} // namespace

TEST(CliData, AddingFromFilesTakesASnapshotAndWritesNoEmptyLine) {
    App a;
    EXPECT_EQ(a.handle(":liste"), "Einzelkämpfer und Tiere: Wache, _Wolf\nKampfgruppen: Wachtrupp\n");
    EXPECT_EQ(a.app.session().undo_depth(), 0u);

    for (double u : {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.7})
        a.rng.push(u);
    a.rng.push_die(6, 3);
    EXPECT_EQ(a.handle(":neu Wache"), "Hinzugefügt: 1 Wache.\n");
    EXPECT_EQ(a.app.session().undo_depth(), 1u);
    EXPECT_TRUE(a.app.session().list().combatants.at(1).status.initiative.same(Num(10.0)));

    // Refused: nobody added, and no undo step, as with the add buttons.
    EXPECT_EQ(a.handle(":neu Geist"),
              "Die Datei einzelne/Geist.txt gibt es nicht. \":liste\" zeigt die Namen.\n");
    // A typed path never leaves the folder, even where the file exists.
    EXPECT_EQ(a.handle(":neu ../daten/skills"),
              "Die Datei einzelne/../daten/skills.txt gibt es nicht. \":liste\" zeigt die Namen.\n");
    EXPECT_EQ(a.handle(":gruppe Wachtrupp zwei"),
              "Die Anzahl \"zwei\" ist keine ganze Zahl ab 1: \":gruppe NAME ANZAHL\".\n");
    EXPECT_EQ(a.handle(":gruppe Wachtrupp"),
              "Die Anzahl \"\" ist keine ganze Zahl ab 1: \":gruppe NAME ANZAHL\".\n");
    EXPECT_EQ(a.handle(":gruppe Rotte 3"),
              "Die Datei gruppen/Rotte.txt gibt es nicht. \":liste\" zeigt die Namen.\n");
    EXPECT_EQ(a.handle(":gruppe Wachtrupp 1000000000000"), "Eine Kampfgruppe hat höchstens 100 Kämpfer.\n");
    EXPECT_EQ(a.app.session().undo_depth(), 1u);
    EXPECT_EQ(a.app.session().list().combatants.size(), 1u);

    // A group file name may hold blanks: the count is the last word.
    a.dir.write("gruppen/Zwei Wölfe.txt", "#G\n#single\n_Wolf\t2\t0\n#fraction\n");
    for (int i = 0; i < 4; ++i)
        a.rng.push(0.5);
    EXPECT_EQ(a.handle(":gruppe Zwei Wölfe 5"), "Hinzugefügt: 2 Wolf, 3 Wolf_1.\n");
    EXPECT_EQ(a.app.session().undo_depth(), 2u);
    a.handle("back");
    EXPECT_EQ(a.app.session().list().combatants.size(), 1u);

    // A fault in the data: reported in one line, the snapshot restores the state.
    a.dir.write("einzelne/Kaputt.txt", "Kaputt\n");
    EXPECT_EQ(a.handle(":neu Kaputt"), "Der Befehl wurde abgebrochen: einzelne/Kaputt.txt, Zeile "
                                       "1: Datenzeile vor dem ersten Abschnitt "
                                       "(die erste Zeile mit \"#\" ist die Überschrift, die zweite "
                                       "öffnet den Abschnitt \"name\").\n");
    EXPECT_EQ(a.app.session().list().combatants.size(), 1u);
}

TEST(CliData, ShippedDataPassesTheChecker) {
    CliRun r = run_in(THARNOK_SOURCE_DIR, "--check-data");
    EXPECT_EQ(r.out.rfind("Regeltabellen aus daten/\nEinzelkämpfer und Tiere aus einzelne/: Armbrustschütze, "
                          "Bandit, ",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\nKampfgruppen aus gruppen/: Kultzirkel, "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), "Keine Probleme gefunden.\n");
    EXPECT_EQ(r.status, 0);
}

TEST(CliData, AnEmptyWorkingDirectoryTakesTheUsersDataFolder) {
    // Rule tables and a beast in the user's folder, the archetype in the working
    // directory: the lists merge both, the tables come from where they are.
    TempDir work, user;
    std::filesystem::copy(tharnok::testing::FIXTURE_DATA, user.path() / "tharnok",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(work.path() / "einzelne");
    std::filesystem::rename(user.path() / "tharnok/einzelne/Wache.txt", work.path() / "einzelne/Wache.txt");
    const std::string env = "XDG_DATA_HOME='" + user.str() + "'";
    const std::string mine = user.str() + "/tharnok/";

    CliRun r = run_cli("", "--check-data", work.str(), true, env);
    EXPECT_EQ(r.out, "Regeltabellen aus " + mine + "daten/\n"
                     "Einzelkämpfer und Tiere aus einzelne/: Wache\n"
                     "Einzelkämpfer und Tiere aus " + mine + "einzelne/: _Wolf\n"
                     "Kampfgruppen aus " + mine + "gruppen/: Wachtrupp\n"
                     "Keine Probleme gefunden.\n");
    EXPECT_EQ(r.status, 0);
    r = run_cli(":liste\n:gruppe Wachtrupp 2\n", "--seed 3", work.str(), true, env);
    EXPECT_EQ(r.out.rfind("Einzelkämpfer und Tiere: Wache, _Wolf\nKampfgruppen: Wachtrupp\nHinzugefügt: 1 ", 0), 0u)
        << r.out;
    EXPECT_EQ(r.status, 0);

    // A fault in the user's file is named with its whole path.
    user.write("tharnok/einzelne/_Wolf.txt", "Wolf\n");
    r = run_cli(":neu _Wolf\n", "--seed 3", work.str(), true, env); // an unseeded run names its seed first
    EXPECT_EQ(r.out.rfind("Der Befehl wurde abgebrochen: " + mine + "einzelne/_Wolf.txt, Zeile 1: ", 0), 0u)
        << r.out;
}

TEST(CliData, BrokenCopyIsReportedWithFileAndLine) {
    TempDir d;
    std::filesystem::copy(tharnok::testing::FIXTURE_DATA, d.path(), std::filesystem::copy_options::recursive);
    {
        std::ofstream(d.path() / "daten/weapons.txt", std::ios::app)
            << "Keule\tKnüppel\t1;2\t0;0\t12;0\t0\tN\t2\te\t-20;-20\n";
    }
    d.write("gruppen/Wachtrupp.txt", "Wache\t1\t0\n#single\n");
    d.write("einzelne/_Ratte.txt", "#R\n#name\nRatte\n#desc\nGroß\n#combatvals\nKO\t3\t1\n#"
                                   "weapons\nBiss\t1;1\t5;1\tQ\n#sfs\n");
    CliRun r = run_in(d.str(), "--check-data");
    EXPECT_EQ(r.out,
              "Regeltabellen aus daten/\n"
              "Einzelkämpfer und Tiere aus einzelne/: Wache, _Ratte, _Wolf\n"
              "Kampfgruppen aus gruppen/: Wachtrupp\n"
              "daten/weapons.txt, Zeile 7, Eintrag \"Keule\", Spalte 1: Der Waffentyp \"Knüppel\" hat keine "
              "Zeile in daten/weaponskills.txt.\n"
              "daten/weapons.txt, Zeile 7, Eintrag \"Keule\", Spalte 4: die KK-Stufe von TP/KK ist 0; der "
              "Schaden würde durch 0 geteilt.\n"
              "einzelne/_Ratte.txt: Der Abschnitt \"combatvals\" braucht neun Zeilen, hat aber 1.\n"
              "einzelne/_Ratte.txt, Zeile 9: Feld 4: \"Q\" sind keine Distanzklassen (H, N, S, P, X oder "
              "-).\n"
              "gruppen/Wachtrupp.txt, Zeile 1: Datenzeile vor dem ersten Abschnitt (die erste Zeile mit "
              "\"#\" ist "
              "die Überschrift, die zweite öffnet den Abschnitt \"single\").\n"
              "5 Probleme gefunden.\n");
    EXPECT_EQ(r.status, 1);
}

TEST(CliData, EveryShippedGroupOfFifteenPlaysARound) {
    const auto groups = get_Kcombatants(DataFolders(THARNOK_SOURCE_DIR));
    ASSERT_FALSE(groups.empty());
    for (const auto& g : groups) {
        CliRun r = run_in(THARNOK_SOURCE_DIR, "--seed 7", ":gruppe " + g + " 15\nkr\nkr\n");
        EXPECT_EQ(r.status, 0) << g;
        EXPECT_EQ(r.out.rfind("Hinzugefügt: 1 ", 0), 0u) << g << "\n" << r.out;
        EXPECT_EQ(r.out.find("abgebrochen"), std::string::npos) << g << "\n" << r.out;
        EXPECT_NE(r.out.find("Neue Kamprunde (3)"), std::string::npos) << g;
    }
}

TEST(CliData, AMissingRuleTableStopsTheStart) {
    TempDir d;
    std::filesystem::copy(tharnok::testing::FIXTURE_DATA, d.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(d.path() / "daten/armor.txt");
    // The tables are one set: the user's complete set does not fill the gap.
    TempDir user;
    std::filesystem::copy(tharnok::testing::FIXTURE_DATA, user.path() / "tharnok",
                          std::filesystem::copy_options::recursive);
    CliRun r = run_cli("kr\n", "", d.str(), true, "XDG_DATA_HOME='" + user.str() + "'");
    const std::string installed = std::filesystem::path(THARNOK_CLI).parent_path().parent_path().string();
    EXPECT_EQ(r.out, "tharnok-cli: Die Datei daten/armor.txt fehlt oder kann nicht gelesen werden.\n"
                     "Die sechs Regeldateien gehören zusammen in einen Ordner daten/; gesucht wird er im "
                     "Arbeitsverzeichnis, in " + user.str() + "/tharnok/ und in " + installed +
                         "/share/tharnok/.\n");
    EXPECT_EQ(r.status, 1);
}

// A game master may copy anything into the data folders: a pipe that nobody writes,
// a link to an endless device, a huge file. None is opened for reading in a way that
// waits, none is read whole; each is named in one German line.
TEST(CliData, PipesDevicesAndHugeFilesInTheDataFoldersAreRefusedAtOnce) {
    TempDir d;
    std::filesystem::copy(tharnok::testing::FIXTURE_DATA, d.path(), std::filesystem::copy_options::recursive);
    const auto at = [&](const char* rel) { return (d.path() / rel).string(); };
    ASSERT_EQ(::mkfifo(at("einzelne/Fifo.txt").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(at("gruppen/Fifo.txt").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", at("einzelne/Null.txt"));
    std::ofstream(at("einzelne/Riesig.txt")).close();
    std::filesystem::resize_file(at("einzelne/Riesig.txt"), 3ULL << 30U); // sparse: no disk taken
    const std::string pipe = "Das ist keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket).";
    const std::string huge = "Die Datei ist größer als 1 MiB, zu groß für eine Datendatei.";
    const std::string left_out = " Die Datei wird nicht angeboten.\n";

    CliRun check = run_in(d.str(), "--check-data");
    EXPECT_EQ(check.out, "Regeltabellen aus daten/\nEinzelkämpfer und Tiere aus einzelne/: Wache, _Wolf\n"
                         "Kampfgruppen aus gruppen/: Wachtrupp\n"
                         "einzelne/Fifo.txt: " + pipe + left_out + "einzelne/Null.txt: " + pipe + left_out +
                             "einzelne/Riesig.txt: " + huge + left_out + "gruppen/Fifo.txt: " + pipe + left_out +
                             "4 Probleme gefunden.\n");
    EXPECT_EQ(check.status, 1);

    CliRun play = run_in(d.str(), "--seed 1", ":liste\n:neu Fifo\n:neu Null\n:neu Riesig\n:gruppe Fifo 2\n");
    EXPECT_EQ(play.out, "Einzelkämpfer und Tiere: Wache, _Wolf\nKampfgruppen: Wachtrupp\n"
                        "einzelne/Fifo.txt: " + pipe + left_out + "einzelne/Null.txt: " + pipe + left_out +
                            "einzelne/Riesig.txt: " + huge + left_out + "gruppen/Fifo.txt: " + pipe + left_out);
    EXPECT_EQ(play.status, 0);

    // A rule table is read before anything else: the start ends with the line.
    std::filesystem::remove(at("daten/armor.txt"));
    ASSERT_EQ(::mkfifo(at("daten/armor.txt").c_str(), 0644), 0);
    CliRun start = run_in(d.str(), "", "kr\n");
    EXPECT_EQ(start.out.rfind("tharnok-cli: Kann nicht lesen: daten/armor.txt: " + pipe +
                                  "\nDie sechs Regeldateien gehören zusammen in einen Ordner daten/; ",
                              0),
              0u)
        << start.out;
    EXPECT_EQ(start.status, 1);

    // The script of random numbers, the same way.
    CliRun script = run_in(d.str(), "--random-script einzelne/Fifo.txt");
    EXPECT_EQ(script.out.substr(0, script.out.find('\n')),
              "tharnok-cli: Kann nicht lesen: einzelne/Fifo.txt: " + pipe);
    script = run_in(d.str(), "--random-script einzelne/Null.txt");
    EXPECT_EQ(script.out.substr(0, script.out.find('\n')),
              "tharnok-cli: Kann nicht lesen: einzelne/Null.txt: " + pipe);
    EXPECT_EQ(script.status, 2);
}
