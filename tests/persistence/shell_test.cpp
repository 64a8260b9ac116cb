// What both front ends share around the interpreter: browsing the history, adding by
// name, and the recovery file with its set-aside encounter and its failure line.
#include "persistence/shell.hpp"

#include "persistence/savefile.hpp"
#include "support/data_env.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// The base class is built first, so services exists when shell takes it. The callback holds this,
// so a ShellEnv must stay where it was built.
struct ShellEnv : DataEnv {
    Shell shell{services};
    std::vector<std::string> complaints;
    ShellEnv() {
        shell.complain = [this](const std::string& title, const std::string& reason) {
            complaints.push_back(title + " | " + reason);
        };
    }
};

TEST(Shell, TheHistoryIsBrowsedOneEntryAtATimeAndStopsAtBothEnds) {
    ShellEnv e;
    for (const char* line : {"a", "b", "c"})
        e.shell.enter(line);
    using Step = std::optional<std::string>;
    // True stands for a step up, false for a step down. Going up past "a" gives nothing and stays
    // on "a", so the next step down gives "b". Below "c" comes the empty input line once, then
    // nothing.
    const std::vector<std::pair<bool, Step>> steps = {
        {false, std::nullopt}, {true, "c"},  {true, "b"}, {true, "a"}, {true, std::nullopt},
        {false, "b"},          {false, "c"}, {false, ""}, {false, std::nullopt}, {true, "c"}};
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].first ? e.shell.history_up() : e.shell.history_down(), steps[i].second) << i;
    // The last step went up to "c", the newest entry, which is position -1. Position 0 is the
    // empty line below it.
    EXPECT_EQ(e.shell.history_position(), -1);
    // A command starts the browsing again at the newest entry; "back" is no entry.
    e.shell.enter("d");
    EXPECT_EQ(e.shell.history_position(), 0);
    e.shell.enter("back");
    EXPECT_EQ(e.shell.history_up(), "d");
}

TEST(Shell, EveryStepOfAnEchoedRunSaysWhatItDid) {
    ShellEnv e;
    e.shell.echo = true;
    e.shell.refusal_line = [](AddRefusal, const std::string& name, const std::string&) { return "Kein " + name + "."; };
    const std::string saved = (e.dir.path() / "kampf.thk").string();
    e.shell.enter("add Ulf 10");
    e.shell.enter("kr");
    ASSERT_TRUE(e.shell.save(saved));
    e.shell.enter("add Ida 8");
    ASSERT_TRUE(e.shell.load(saved)); // no step of its own
    e.shell.add_fighter("Niemand"); // refused: no step
    // The draws are queued before the fighter is added, since adding is what uses them up.
    for (double u : {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.7})
        e.rng.push(u);
    e.rng.push_die(6, 3);
    e.shell.add_fighter("Wache");
    // Four steps can be taken back: Wache, Ida, kr and Ulf. Loading neither adds a step nor clears
    // the earlier ones, so "add Ida 8" is still undone after the load. The fifth "back" finds
    // nothing.
    for (int i = 0; i < 5; ++i)
        e.shell.enter("back");
    const std::string took = "back\nStelle vorherigen Zustand wieder her.\nZurückgenommen: ";
    EXPECT_EQ(e.out.take(), "add Ulf 10\n\nkr\nNeue Kamprunde (2)\n\n"
                            "Gespeichert: " + saved + " (1 Kämpfer, Kampfrunde 2).\n"
                            "add Ida 8\n\n"
                            "Geladen: " + saved + " (1 Kämpfer, Kampfrunde 2).\n"
                            "Kein Niemand.\nHinzugefügt: 2 Wache.\n" +
                            took + "Einzelkämpfer \"Wache\" hinzufügen\n" +
                            took + "add Ida 8\n" + took + "kr\n" + took + "add Ulf 10\n"
                            "back\nEs gibt nichts mehr zurückzunehmen.\n");
}

TEST(Shell, ARefusedAdditionSaysWhyAndLeavesNoUndoStep) {
    ShellEnv e;
    // The refusal is printed as its number, so the expected text also pins the order of the
    // AddRefusal values. For a single fighter the count is empty, which leaves nothing after the
    // slash.
    e.shell.refusal_line = [](AddRefusal why, const std::string& name, const std::string& count) {
        return std::to_string(static_cast<int>(why)) + " " + name + "/" + count;
    };
    // The name first, then the count, then whether the folder lists the name.
    e.shell.add_fighter("");
    e.shell.add_fighter("../daten/skills");
    // Both arguments are bad, and the answer 1 is the one for the missing name. Likewise "Rotte"
    // with 0 or 101 gets 4 or 5 for the count; with the valid count 3 the unknown name is reached
    // and gives 3.
    e.shell.add_group("", "x");
    e.shell.add_group("Rotte", "0");
    e.shell.add_group("Rotte", "101");
    e.shell.add_group("Rotte", "3");
    EXPECT_EQ(e.out.take(), "0 /\n2 ../daten/skills/\n1 /x\n4 Rotte/0\n5 Rotte/101\n3 Rotte/3\n");
    EXPECT_EQ(e.shell.session().undo_depth(), 0u);
    EXPECT_TRUE(e.shell.list().combatants.empty());
}

TEST(Shell, AFailedLoadOrSaveIsToldAndKeepsTheEncounter) {
    ShellEnv e;
    e.shell.enter("add Ulf 10");
    EXPECT_FALSE(e.shell.load((e.dir.path() / "fehlt.thk").string()));
    EXPECT_FALSE(e.shell.save((e.dir.path() / "kein" / "ordner.thk").string()));
    ASSERT_EQ(e.complaints.size(), 2u);
    // Searching backwards from position 0 can match at the start alone, so this tests a prefix.
    // The reason after the bar is left open.
    EXPECT_EQ(e.complaints[0].rfind(std::string(LOAD_FAILED) + " | ", 0), 0u) << e.complaints[0];
    EXPECT_EQ(e.complaints[1].rfind(std::string(SAVE_FAILED) + " | ", 0), 0u) << e.complaints[1];
    EXPECT_EQ(e.shell.list().combatants.size(), 1u);
}

TEST(Shell, AnEncounterLeftBehindIsSetAsideUntilRestoredOrDropped) {
    ShellEnv e;
    const auto file = e.dir.path() / "state" / "terminal.thk";
    const auto aside = e.dir.path() / "state" / "terminal-abgebrochen.thk";
    e.shell.enter("add Ulf 10");
    e.shell.enter("kr");
    std::filesystem::create_directories(file.parent_path());
    // Writing the recovery file by hand plays the part of a run that ended without clearing it up.
    save_combatlist(file.string(), e.shell.list());
    const std::string left = encode_save(e.shell.list());

    // A second shell on the same services: it shares the output with the first but has its own
    // encounter.
    Shell next(e.services);
    ASSERT_TRUE(next.keep_journal(file));
    EXPECT_TRUE(std::filesystem::exists(aside));
    // The new run's own changes go to the recovery file, not over the old encounter.
    next.enter("add Kunar 9");
    // The recovery file is written behind the commands, so the flush comes before the restore.
    EXPECT_EQ(next.journal().flush(), "");
    e.out.lines.clear();
    ASSERT_TRUE(next.restore());
    EXPECT_EQ(e.out.take(), "Der Kampf des abgebrochenen Laufs ist wiederhergestellt: " + aside.string() +
                                " (1 Kämpfer, Kampfrunde 2).\n");
    // The bytes match the old encounter, so Kunar is gone: restoring replaces the current list and
    // does not merge.
    EXPECT_EQ(encode_save(next.list()), left);
    EXPECT_FALSE(next.left_behind());
    EXPECT_FALSE(std::filesystem::exists(aside));
    EXPECT_FALSE(next.restore()); // once only

    // One that cannot be read stays set aside until it is dropped.
    next.end();
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the next shell looks for it.
    std::ofstream(aside, std::ios::binary) << "{";
    ShellEnv broken;
    ASSERT_TRUE(broken.shell.keep_journal(file));
    EXPECT_FALSE(broken.shell.restore());
    ASSERT_EQ(broken.complaints.size(), 1u);
    EXPECT_EQ(broken.complaints[0].rfind(std::string(RESTORE_FAILED) + " | ", 0), 0u) << broken.complaints[0];
    EXPECT_TRUE(broken.shell.left_behind());
    broken.shell.drop_left_behind();
    EXPECT_FALSE(std::filesystem::exists(aside));
    broken.shell.end();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Shell, ARecoveryFileThatCannotBeWrittenIsToldOnceARun) {
    ShellEnv e;
    const auto file = e.dir.path() / "state" / "terminal.thk";
    // False says that no encounter was left behind, not that the journal is off: the commands
    // below still lead to write attempts.
    EXPECT_FALSE(e.shell.keep_journal(file));
    std::filesystem::create_directories(file); // a folder where the file should go
    const std::string line = "Die Wiederherstellungsdatei kann nicht geschrieben werden: ";
    // Counts by the start of the line, because the reason that follows it depends on the system.
    auto told = [&] {
        std::size_t n = 0;
        for (const auto& l : e.out.lines)
            if (l.rfind(line, 0) == 0) ++n;
        return n;
    };
    // The writer fails behind the command; the next command tells it.
    for (int i = 0; i < 400 && told() == 0; ++i) {
        e.shell.enter("kr");
        // At most 400 rounds of 5 ms, about two seconds of sleep, are granted to the writer; the
        // loop ends as soon as the line appears.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(told(), 1u);
    // Five more commands give a repeated failure the chance to be told again, and the count must
    // stay at one.
    for (int i = 0; i < 5; ++i) {
        e.shell.enter("kr");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(told(), 1u);
}

} // namespace
