// The recovery file: written after every change, replaced whole, removed at a normal
// end, kept by one run at a time, found in the state folder of the base-directory
// convention; its writer thread keeps only the newest text and tells of a failure.
#include "persistence/journal.hpp"

#include "combatlist/session.hpp"
#include "persistence/savefile.hpp"
#include "support/fixture.hpp"
#include "support/tempdir.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// The recovery file is a compact save document: what it loads to, saved as usual.
std::string as_saved(const std::filesystem::path& file, Services& services) {
    return encode_save(decode_save(read_file(file.string()), services));
}

TEST(Journal, EveryChangeIsWrittenAndANormalEndRemovesIt) {
    Env env;
    TempDir dir;
    const auto file = dir.path() / "state" / "tharnok" / "terminal.thk";
    Journal journal(file);
    EXPECT_FALSE(journal.left_behind());
    Session session(env.services);
    session.on_change = [&](const combatlist& list) {
        EXPECT_EQ(journal.write(list), "");
        EXPECT_EQ(journal.flush(), "");
    };
    session.do_it("add Hagen 12");
    EXPECT_EQ(as_saved(file, env.services), encode_save(session.list()));
    Build::mercenary("Söldner").into(session.list(), 2);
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

// A writer that holds its first write until released and keeps every text it wrote.
class HeldWrites {
public:
    Journal::WriteFile writer() {
        return [this](const std::string& path, const std::string& text) {
            {
                std::unique_lock lock(m_);
                started_ = true;
                cv_.notify_all();
                cv_.wait(lock, [this] { return released_; });
                texts_.push_back(text);
            }
            write_file_atomically(path, text);
        };
    }
    void wait_until_started() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return started_; });
    }
    void release() {
        std::lock_guard lock(m_);
        released_ = true;
        cv_.notify_all();
    }
    std::vector<std::string> texts() {
        std::lock_guard lock(m_);
        return texts_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool started_ = false, released_ = false;
    std::vector<std::string> texts_;
};

TEST(Journal, WhileTheDiskIsBusyOnlyTheNewestEncounterWaitsAndIsWrittenBeforeTheEnd) {
    Env env;
    TempDir dir;
    const auto file = dir.path() / "desktop.thk";
    HeldWrites held;
    std::string last;
    {
        Journal journal(file, held.writer());
        Session session(env.services);
        session.on_change = [&](const combatlist& list) { EXPECT_EQ(journal.write(list), ""); };
        session.do_it("add Hagen 12");
        held.wait_until_started(); // the writer is busy with the first encounter
        for (const char* line : {"add Kunar 9", "kr", "1 lang Zauber 3", "ini2 4"})
            session.do_it(line); // none of these waits for the disk
        last = encode_save(session.list());
        held.release();
    } // the journal goes without the normal end: what was handed over is written first
    ASSERT_EQ(held.texts().size(), 2u) << "the encounters in between were dropped for the newest";
    EXPECT_EQ(as_saved(file, env.services), last);
}

TEST(Journal, TheNormalEndWaitsForAWriteUnderWayAndDropsWhatWaits) {
    Env env;
    TempDir dir;
    const auto file = dir.path() / "desktop.thk";
    HeldWrites held;
    Journal journal(file, held.writer());
    Build::mercenary("Söldner").into(env.list, 1);
    EXPECT_EQ(journal.write(env.list), "");
    held.wait_until_started();
    EXPECT_EQ(journal.write(env.list), ""); // waits behind the first
    std::thread disk([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        held.release();
    });
    journal.remove();
    disk.join();
    EXPECT_EQ(journal.flush(), ""); // whatever was still to come has come
    EXPECT_FALSE(std::filesystem::exists(file)) << "the write under way came after the removal";
    EXPECT_EQ(held.texts().size(), 1u);
    // The journal goes on after a removal (the desktop program's "Nein").
    EXPECT_EQ(journal.write(env.list), "");
    EXPECT_EQ(journal.flush(), "");
    EXPECT_EQ(as_saved(file, env.services), encode_save(env.list));
}

TEST(Journal, AFailedWriteIsToldInGermanAtALaterWriteAndOnlyOnce) {
    Env env;
    TempDir dir;
    write_bytes(in_dir(dir, "belegt"), "");
    Journal journal(dir.path() / "belegt" / "tharnok.thk");
    const std::string reason = "Kann den Ordner " + in_dir(dir, "belegt") + " nicht anlegen: ";
    EXPECT_EQ(journal.write(env.list), "") << "taken; the writer fails after the command";
    std::string told;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (told.empty() && std::chrono::steady_clock::now() < end)
        told = journal.write(env.list);
    EXPECT_EQ(told.rfind(reason, 0), 0u) << told;
    // The write handed over with that answer fails too, and is told once.
    const std::string again = journal.flush();
    EXPECT_EQ(again.rfind(reason, 0), 0u) << again;
    EXPECT_EQ(journal.flush(), "");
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
