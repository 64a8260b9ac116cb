// Weapons in hand from the terminal front end with a random script: "bereit", a
// deferred draw, disarming, and undo after every line back to the same save file.
#include "support/data_env.hpp"
#include "support/run_cli.hpp"

#include <gtest/gtest.h>

using namespace tharnok::testing;

TEST(WeaponsSession, ReadyDrawDisarmAndUndoEveryLine) {
    TempDir dir;
    std::filesystem::copy(FIXTURE_DATA, dir.path(), std::filesystem::copy_options::recursive);
    std::string script;
    for (int i = 0; i < 2000; ++i)
        script += "0.5\n"; // every w20 shows 10, every w6 shows 3
    dir.write("script.txt", script);

    const std::vector<std::string> lines = {"b", "1 z 3", "1 ak", "kr", "1 ak", "e1"};
    // Before each line a save, then the line, undo, a second save, and the line again.
    std::string input = ":neu Wache\n:neu Wache\nadd Hagen 12\n:übersicht\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string n = std::to_string(i);
        input += ":speichern vor" + n + ".thk\n" + lines[i] + "\nback\n:speichern zurück" + n + ".thk\n" +
                 lines[i] + "\n";
    }
    input += ":übersicht\n:speichern ende.thk\n";
    CliRun r = run_cli(input, "--random-script script.txt", dir.str());
    ASSERT_EQ(r.status, 0) << r.out;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string before = read_file(dir.str() + "/vor" + std::to_string(i) + ".thk");
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(read_file(dir.str() + "/zurück" + std::to_string(i) + ".thk"), before) << lines[i];
    }
    // Sheathed before "bereit", in hand with real values after it.
    EXPECT_NE(r.out.find("1  Wache    19(19)  0/0    Schwert (Scheide)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Neue Kamprunde (2)\n"), std::string::npos);
    // The deferred draw takes the dagger from the belt; the sword goes there instead.
    EXPECT_NE(r.out.find("Wache ist fertig mit Waffe ziehen.\n"), std::string::npos);
    EXPECT_NE(r.out.find("KK Probe+8. Misslungen (-6).\nWache wird entwaffnet.\n"), std::string::npos);
    EXPECT_NE(r.out.find("2  Wache_1  19(19)  12/11  Schwert"), std::string::npos) << r.out;

    const std::string end = read_file(dir.str() + "/ende.thk");
    EXPECT_NE(end.find("\"ground\": [\n      \"Dolch\"\n    ]"), std::string::npos) << end;
}
