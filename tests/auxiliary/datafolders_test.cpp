// Where data files are found: the three roots, the merge by name, the rule tables as
// one set, and the report of where each file came from.
#include "auxiliary/datafolders.hpp"
#include "auxiliary/ruledata.hpp"
#include "auxiliary/sections.hpp"
#include "combatlist/datacheck.hpp"
#include "support/data_error.hpp"
#include "support/tempdir.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using namespace tharnok;
using tharnok::testing::message_of;
using tharnok::testing::TempDir;

namespace {

const std::string FIXTURES = std::string(THARNOK_SOURCE_DIR) + "/tests/auxiliary/fixtures";

// A working directory, a user's folder and an installed one, each its own folder.
struct ThreeRoots {
    TempDir work, user, shipped;
    DataFolders folders{{{work.str(), DataOrigin::working_directory, true},
                         {user.str(), DataOrigin::user},
                         {shipped.str(), DataOrigin::shipped}}};
};

} // namespace

TEST(DataFolders, TheStandardRootsFollowTheEnvironment) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* program;
        std::vector<std::string> roots; // after the working directory
    };
    const std::vector<Case> cases = {
        {"/x/data", "/home/gm", "/opt/t/bin/tharnok", {"/x/data/tharnok", "/opt/t/share/tharnok"}},
        // Unset, empty or relative: the default below the home folder.
        {nullptr, "/home/gm", "/usr/bin/tharnok-cli", {"/home/gm/.local/share/tharnok", "/usr/share/tharnok"}},
        {"", "/home/gm", "/usr/bin/tharnok", {"/home/gm/.local/share/tharnok", "/usr/share/tharnok"}},
        {"daten", "/home/gm", "/usr/bin/tharnok", {"/home/gm/.local/share/tharnok", "/usr/share/tharnok"}},
        // Without a home folder and without the program's place only what is known.
        {nullptr, nullptr, "/usr/bin/tharnok", {"/usr/share/tharnok"}},
        {nullptr, "", "", {}},
    };
    for (const auto& c : cases) {
        const auto roots = DataFolders::standard_roots(c.xdg, c.home, c.program);
        ASSERT_FALSE(roots.empty());
        EXPECT_EQ(roots[0].path, "");
        std::vector<std::string> rest;
        for (std::size_t i = 1; i < roots.size(); ++i)
            rest.push_back(roots[i].path);
        EXPECT_EQ(rest, c.roots) << (c.xdg ? c.xdg : "(unset)") << " " << c.program;
        if (roots.size() == 3) {
            EXPECT_EQ(roots[1].origin, DataOrigin::user);
            EXPECT_EQ(roots[2].origin, DataOrigin::shipped);
        }
    }
}

TEST(DataFolders, NamesMergeAndTheFirstRootWins) {
    ThreeRoots t;
    t.work.write("einzelne/Wache.txt", "#\n");
    t.user.write("einzelne/Wache.txt", "#\n");
    t.user.write("einzelne/Hexe.txt", "#\n");
    t.user.write("gruppen/Zirkel.txt", "#\n");
    t.shipped.write("einzelne/Wache.txt", "#\n");
    t.shipped.write("einzelne/Hexe.txt", "#\n");
    t.shipped.write("einzelne/_Wolf.txt", "#\n");
    const auto files = t.folders.files(E_path);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "Hexe");
    EXPECT_EQ(files[0].root, 1u);
    EXPECT_EQ(files[0].hidden, (std::vector<std::size_t>{2}));
    EXPECT_EQ(files[1].name, "Wache");
    EXPECT_EQ(files[1].root, 0u);
    EXPECT_EQ(files[1].hidden, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(files[2].name, "_Wolf");
    EXPECT_EQ(get_Kcombatants(t.folders), std::vector<std::string>{"Zirkel"});

    // The working directory's stand-in names its files as the working directory's;
    // the others are named with their whole path.
    EXPECT_EQ(t.folders.locate(E_path, "Wache").shown, "einzelne/Wache.txt");
    EXPECT_EQ(t.folders.locate(E_path, "Wache").path, t.work.str() + "/einzelne/Wache.txt");
    EXPECT_EQ(t.folders.locate(E_path, "Hexe").shown, t.user.str() + "/einzelne/Hexe.txt");
    EXPECT_EQ(t.folders.locate(E_path, "_Wolf").path, t.shipped.str() + "/einzelne/_Wolf.txt");
    EXPECT_EQ(t.folders.locate(E_path, "Geist").shown, "einzelne/Geist.txt");

    // One folder reached twice is one root, so it never hides its own files.
    DataFolders twice({{t.user.str(), DataOrigin::user}, {t.user.str() + "/.", DataOrigin::shipped}});
    EXPECT_EQ(twice.roots().size(), 1u);
}

TEST(DataFolders, TheRuleTablesAreOneSetFromTheFirstDatenFolder) {
    ThreeRoots t;
    std::filesystem::copy(FIXTURES + "/daten", t.shipped.path() / "daten");
    // A user's set that lacks a file is not filled up from the shipped one.
    std::filesystem::copy(FIXTURES + "/daten", t.user.path() / "daten");
    std::filesystem::remove(t.user.path() / "daten/armor.txt");
    EXPECT_EQ(t.folders.rules_root(datapath), 1u);
    EXPECT_EQ(message_of([&] { RuleData::load(t.folders); }),
              "Die Datei " + t.user.str() + "/daten/armor.txt fehlt oder kann nicht gelesen werden.");
    std::filesystem::remove_all(t.user.path() / "daten");
    EXPECT_EQ(RuleData::load(t.folders).folders.rules_root(datapath), 2u);
    EXPECT_EQ(rules_hint(t.folders), "Die sechs Regeldateien gehören zusammen in einen Ordner daten/; gesucht "
                                     "wird er in " + t.work.str() + "/, in " + t.user.str() + "/ und in " +
                                         t.shipped.str() + "/.");
}

TEST(DataFolders, TheReportNamesEveryFolderAndWarnsOfHiddenShippedFiles) {
    ThreeRoots t;
    std::filesystem::copy(FIXTURES, t.shipped.path(), std::filesystem::copy_options::recursive);
    std::filesystem::copy(FIXTURES + "/daten", t.user.path() / "daten");
    t.user.write("einzelne/Hexe.txt", "#\n");
    t.work.write("einzelne/_Wolf.txt", "#\n");
    const std::string user = t.user.str() + "/", shipped = t.shipped.str() + "/";
    EXPECT_EQ(data_sources(t.folders),
              (std::vector<std::string>{
                  "Regeltabellen aus " + user + "daten/",
                  "Einzelkämpfer und Tiere aus einzelne/: _Wolf",
                  "Einzelkämpfer und Tiere aus " + user + "einzelne/: Hexe",
                  "Einzelkämpfer und Tiere aus " + shipped + "einzelne/: Wache",
                  "Kampfgruppen aus " + shipped + "gruppen/: Wachtrupp",
                  "Warnung: Die Regeltabellen aus " + user + "daten/ verdecken die mitgelieferten aus " +
                      shipped + "daten/.",
                  "Warnung: einzelne/_Wolf.txt verdeckt die mitgelieferte Datei " + shipped +
                      "einzelne/_Wolf.txt.",
              }));
    // The checker reads the files the report names, and names them so.
    const auto problems = check_data(t.folders, 1);
    auto any_begins = [&](const std::string& prefix) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(any_begins("einzelne/_Wolf.txt: "));
    EXPECT_TRUE(any_begins(user + "einzelne/Hexe.txt: "));
    EXPECT_FALSE(any_begins(shipped + "einzelne/_Wolf.txt"));
    EXPECT_FALSE(any_begins(shipped + "einzelne/Wache.txt"));
}
