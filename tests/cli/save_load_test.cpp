#include "cli/cli_app.hpp"

#include "persistence/builders.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;
using namespace tharnok::testing::savefile;

TEST(CliSaveLoad, SaveAndLoadByPathWithoutAnUndoStep) {
    Env env;
    CliApp app(env.services);
    TempDir dir;
    const std::string path = in_dir(dir, "mein kampf.thk"); // the path is the rest of the line
    app.handle("add Hagen 12");
    app.handle(":speichern " + path);
    app.handle("add Kunar 8");
    env.out.lines.clear();
    const std::size_t depth = app.session().undo_depth();

    app.handle(":laden " + path);
    EXPECT_TRUE(env.out.lines.empty());
    EXPECT_EQ(app.session().undo_depth(), depth);
    ASSERT_EQ(app.session().list().combatants.size(), 1u);
    EXPECT_EQ(&app.session().list().combatants.at(1).list(), &app.session().list());

    // Undo after a load returns to the state before the last command before it.
    app.handle("back");
    EXPECT_EQ(app.session().list().combatants.size(), 1u);
    EXPECT_EQ(app.session().list().combatants.at(1).name, "Hagen");
}

TEST(CliSaveLoad, FailuresAreReportedAndKeepTheEncounter) {
    Env env;
    CliApp app(env.services);
    TempDir dir;
    app.handle("add Hagen 12");
    const std::string empty = in_dir(dir, "leer.thk");
    write_bytes(empty, "");
    env.out.lines.clear();

    app.handle(":laden " + empty);
    app.handle(":laden " + in_dir(dir, "fehlt.thk"));
    app.handle(":speichern " + in_dir(dir, "fehlt/kampf.thk"));
    app.handle(":speichern");
    app.handle(":laden");
    ASSERT_EQ(env.out.lines.size(), 5u);
    EXPECT_EQ(env.out.lines[0], "Laden fehlgeschlagen: Die Datei ist leer.");
    EXPECT_EQ(env.out.lines[1], "Laden fehlgeschlagen: Kann nicht lesen: " + in_dir(dir, "fehlt.thk") +
                                    ": Den Ordner oder die Datei gibt es nicht (No such file or directory)");
    EXPECT_EQ(env.out.lines[2].rfind(
                  "Speichern fehlgeschlagen: Kann nicht schreiben: " + in_dir(dir, "fehlt/kampf.thk"), 0),
              0u)
        << env.out.lines[2];
    EXPECT_EQ(env.out.lines[3], "Speichern fehlgeschlagen: Kein Pfad angegeben: \":speichern PFAD\".");
    EXPECT_EQ(env.out.lines[4], "Laden fehlgeschlagen: Kein Pfad angegeben: \":laden PFAD\".");
    ASSERT_EQ(app.session().list().combatants.size(), 1u);
    EXPECT_EQ(app.session().list().combatants.at(1).name, "Hagen");
}
