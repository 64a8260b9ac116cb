/*
 * Saves and loads encounters through a CliApp inside the test process, with most files in a
 * temporary folder. One test follows a good round trip and what it means for undo; the other
 * collects the message of each failing command and then checks that the encounter is still there.
 * Messages are read from env.out, which is cleared after the set-up.
 */
#include "cli/cli_app.hpp"

#include "support/fixture.hpp"
#include "support/tempdir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tharnok;
using namespace tharnok::testing;

TEST(CliSaveLoad, SaveAndLoadByPathWithoutAnUndoStep) {
    Env env;
    CliApp app(env.services);
    TempDir dir;
    const std::string path = in_dir(dir, "mein kampf.thk"); // the path is the rest of the line
    app.handle("add Hagen 12");
    app.handle(":speichern " + path);
    app.handle("add Kunar 8");
    env.out.lines.clear();
    // Two "add" lines lie behind this depth; the load below replaces the list but may not change
    // it.
    const std::size_t depth = app.session().undo_depth();

    app.handle(":laden " + path);
    EXPECT_EQ(env.out.take(), "Geladen: " + path + " (1 Kämpfer, Kampfrunde 1).\n");
    EXPECT_EQ(app.session().undo_depth(), depth);
    ASSERT_EQ(app.session().list().combatants.size(), 1u);
    // A fighter is tied to the list that owns it; after a load that has to be the session's own
    // list, not another one used while reading the file.
    EXPECT_TRUE(app.session().list().combatants.at(1).belongs_to(&app.session().list()));

    // Undo after a load returns to the state before the last command before it.
    app.handle("back");
    // The newest undo step is still "add Kunar 8", so "back" restores the state before it, with
    // Hagen alone.
    EXPECT_EQ(env.out.take(), "Stelle vorherigen Zustand wieder her.\nZurückgenommen: add Kunar 8\n");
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
    // What exists but is no file to read or write (a pipe, a device, a file of the
    // system's own) is named as such, in German.
    const std::string fifo = in_dir(dir, "fifo.thk");
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    app.handle(":laden " + fifo);
    app.handle(":laden /dev/zero");
    app.handle(":speichern /proc/version");
    // One line per command, in the order of the calls, so the indices below are call numbers from
    // 0. The assertion stops the test before a missing line is indexed.
    ASSERT_EQ(env.out.lines.size(), 8u);
    const std::string no_file = ": Das ist keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket).";
    EXPECT_EQ(env.out.lines[5], "Laden fehlgeschlagen: Kann nicht lesen: " + fifo + no_file);
    EXPECT_EQ(env.out.lines[6], "Laden fehlgeschlagen: Kann nicht lesen: /dev/zero" + no_file);
    // The file exists, but the message is about its folder: saving fails at creating a file in
    // /proc.
    EXPECT_EQ(env.out.lines[7], "Speichern fehlgeschlagen: Kann nicht schreiben: /proc/version: Im Ordner /proc "
                                "kann keine Datei angelegt werden (No such file or directory)");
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
