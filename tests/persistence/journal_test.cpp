// The recovery file: written after every change, replaced whole, removed at a normal
// end, kept by one run at a time, found in the state folder of the base-directory
// convention.
#include "persistence/journal.hpp"

#include "combatlist/session.hpp"
#include "persistence/builders.hpp"
#include "persistence/savefile.hpp"
#include "support/fixture.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;
using namespace tharnok::testing::savefile;

namespace {

// The recovery file is a compact save document: what it loads to, saved as usual.
std::string as_saved(const std::filesystem::path& file, Services& services) {
    return encode_save(decode_save(read_bytes(file.string()), services));
}

TEST(Journal, EveryChangeIsWrittenAndANormalEndRemovesIt) {
    Env env;
    TempDir dir;
    const auto file = dir.path() / "state" / "tharnok" / "terminal.thk";
    Journal journal(file);
    EXPECT_FALSE(journal.left_behind());
    Session session(env.services);
    session.on_change = [&](const combatlist& list) { EXPECT_EQ(journal.write(list), ""); };
    session.do_it("add Hagen 12");
    EXPECT_EQ(as_saved(file, env.services), encode_save(session.list()));
    add_nsc(session.list(), 2, "Söldner");
    session.changed();
    EXPECT_EQ(as_saved(file, env.services), encode_save(session.list()));
    // Only the fighter a command touched is written anew; the others keep their text.
    for (const char* line : {"kr", "tp2 9 br", "2 ak", "ini1 3", "1 lang Zauber 2"}) {
        session.do_it(line);
        EXPECT_EQ(as_saved(file, env.services), encode_save(session.list())) << line;
    }
    session.undo();
    session.undo();
    EXPECT_EQ(as_saved(file, env.services), encode_save(session.list()));
    session.replace(combatlist(env.services));
    EXPECT_EQ(as_saved(file, env.services), encode_save(combatlist(env.services)));

    // A second run finds the file of the first and can restore it.
    EXPECT_TRUE(journal.left_behind());
    const combatlist restored = journal.restore(env.services);
    EXPECT_EQ(encode_save(restored), encode_save(session.list()));
    journal.remove();
    EXPECT_FALSE(journal.left_behind());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Journal, OneRunAtATimeKeepsTheFile) {
    TempDir dir;
    const auto file = dir.path() / "desktop.thk";
    Journal first(file);
    EXPECT_EQ(first.file(), file);
    Journal second(file);
    EXPECT_TRUE(second.file().empty()) << "a second run would write over the first one's encounter";
    Env env;
    EXPECT_EQ(second.write(env.list), "");
    EXPECT_FALSE(std::filesystem::exists(file));
    // Once the first run's journal is gone, the next run keeps one again.
    first = Journal();
    Journal third(file);
    EXPECT_EQ(third.file(), file);
}

TEST(Journal, AFileThatCannotBeWrittenIsSaidInGerman) {
    Env env;
    TempDir dir;
    write_bytes(in_dir(dir, "belegt"), "");
    Journal journal(dir.path() / "belegt" / "tharnok.thk");
    const std::string failure = journal.write(env.list);
    EXPECT_EQ(failure.rfind("Kann den Ordner " + in_dir(dir, "belegt") + " nicht anlegen: ", 0), 0u) << failure;
}

TEST(Journal, TheStateFolderFollowsTheBaseDirectoryConvention) {
    const char* old_state = std::getenv("XDG_STATE_HOME");
    const char* old_home = std::getenv("HOME");
    const std::string saved_state = old_state ? old_state : "";
    const std::string saved_home = old_home ? old_home : "";
    ::setenv("HOME", "/home/spielleiter", 1);
    ::setenv("XDG_STATE_HOME", "/var/zustand", 1);
    EXPECT_EQ(Journal::state_file("desktop.thk"), "/var/zustand/tharnok/desktop.thk");
    ::setenv("XDG_STATE_HOME", "relativ", 1); // a relative value is ignored
    EXPECT_EQ(Journal::state_file("desktop.thk"), "/home/spielleiter/.local/state/tharnok/desktop.thk");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(Journal::state_file("terminal.thk"), "/home/spielleiter/.local/state/tharnok/terminal.thk");
    ::unsetenv("HOME");
    EXPECT_TRUE(Journal::state_file("terminal.thk").empty());
    if (old_state) ::setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
    if (old_home) ::setenv("HOME", saved_home.c_str(), 1);
}

} // namespace
