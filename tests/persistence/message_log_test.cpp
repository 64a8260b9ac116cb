// The message log: kept as it was shown, handed to the recovery file's writer in
// pieces that never change, and read back from a recovery file.
#include "persistence/journal.hpp"

#include "persistence/savefile.hpp"
#include "persistence/shell.hpp"
#include "support/fixture.hpp"
#include "support/tempdir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

std::string joined(const MessageLog::Pieces& pieces) {
    std::string all;
    for (const auto& p : pieces)
        all += *p;
    return all;
}

TEST(MessageLog, KeepsEveryTextAsShownAndEscapesItOnce) {
    MessageLog log;
    EXPECT_TRUE(log.empty());
    // Pieces of lines, quotes, a backslash, a tab, a control byte and umlauts; a byte
    // that is no UTF-8 becomes U+FFFD instead of making the recovery file unreadable.
    for (const char* piece : {"Neue Kamp", "frunde (2)\n", "\"Söldner\" \\ \t\x01\n", "Byte \xF6\n"})
        log.append(piece);
    const std::string shown = "Neue Kampfrunde (2)\n\"Söldner\" \\ \t\x01\nByte \xEF\xBF\xBD\n";
    EXPECT_EQ(log.text(), shown);
    const MessageLog::Pieces pieces = log.json_pieces(Journal::LOG_KEPT);
    EXPECT_EQ(nlohmann::json::parse("\"" + joined(pieces) + "\"").get<std::string>(), shown);
    // A piece handed over never changes: what comes later goes elsewhere.
    const std::string handed = joined(pieces);
    log.append("kr\n");
    EXPECT_EQ(joined(pieces), handed);
    EXPECT_EQ(log.text(), shown + "kr\n");
    // An earlier run's log goes first.
    log.put_before("Startwert der Würfel: 7\n");
    EXPECT_EQ(log.text(), "Startwert der Würfel: 7\n" + shown + "kr\n");
}

TEST(MessageLog, TheRecoveryFileKeepsTheNewestWholePiecesUpToItsLimit) {
    MessageLog log;
    const std::string old_line(70 * 1024, 'a'); // longer than a piece that takes more in
    log.append(old_line + "\n");
    log.json_pieces(0); // sealed as the journal would, after a command
    log.append("b\n");
    log.json_pieces(0);
    log.append("c\n");
    EXPECT_EQ(joined(log.json_pieces(old_line.size())), "b\\nc\\n");
    EXPECT_EQ(joined(log.json_pieces(0)), "b\\nc\\n") << "at least the newest piece";
    EXPECT_EQ(joined(log.json_pieces(Journal::LOG_KEPT)), old_line + "\\nb\\nc\\n");
    EXPECT_EQ(log.text(), old_line + "\nb\nc\n"); // the log itself stays whole
}

TEST(MessageLog, ARecoveryFileGivesItsLogBackAndOneWithoutALogRestoresAllTheSame) {
    Env env;
    TempDir dir;
    const auto file = dir.path() / "desktop.thk";
    combatlist fight(env.services);
    fight.process("add Hagen 12");
    MessageLog log;
    log.append("add Hagen 12\n\n");
    {
        Journal journal(file);
        journal.keep_log(&log);
        ASSERT_EQ(journal.write(fight), "");
        ASSERT_EQ(journal.flush(), "");
    }
    const Journal::Recovered back = Journal::read(file, env.services);
    EXPECT_EQ(encode_save(back.list), encode_save(fight));
    EXPECT_EQ(back.log, "add Hagen 12\n\n");
    // A save file, an old recovery file and one whose log is no text: the encounter
    // comes back without a log.
    const std::string saved = encode_save(fight);
    for (const std::string& text :
         {saved, saved.substr(0, saved.rfind('}')) + ",\"log\":[1]}", saved.substr(0, saved.rfind('}')) + ",\"log\":null}"}) {
        write_bytes(file.string(), text);
        const Journal::Recovered old = Journal::read(file, env.services);
        EXPECT_EQ(encode_save(old.list), saved);
        EXPECT_EQ(old.log, "");
    }
}

TEST(MessageLog, TheShellKeepsItWithTheRecoveryFileAndSavesItAsText) {
    Env env;
    TempDir dir;
    const auto file = dir.path() / "state" / "desktop.thk";
    std::vector<std::string> complaints;
    {
        Shell run(env.services);
        run.keep_journal(file);
        run.log().append("Startwert der Würfel: 7\n");
        run.enter("add Ulf 10");
        // A line shown after the last change (a report, a save) is kept too.
        run.log().append("nur gelesen\n");
        ASSERT_TRUE(run.save((dir.path() / "kampf.thk").string()));
        ASSERT_EQ(run.journal().flush(), "");
        EXPECT_EQ(Journal::read(file, env.services).log, "Startwert der Würfel: 7\nnur gelesen\n");
    } // as if killed: only a normal end (Shell::end) removes the file

    Shell next(env.services);
    next.complain = [&](const std::string& title, const std::string& reason) { complaints.push_back(title + ": " + reason); };
    std::string shown;
    next.log_restored = [&](const std::string& whole) { shown = whole; };
    ASSERT_TRUE(next.keep_journal(file));
    next.log().append("Startwert der Würfel: 8\n");
    ASSERT_TRUE(next.restore());
    EXPECT_EQ(shown, "Startwert der Würfel: 7\nnur gelesen\nStartwert der Würfel: 8\n");
    env.out.lines.clear();
    const std::string text = (dir.path() / "protokoll.txt").string();
    ASSERT_TRUE(next.save_log(text));
    EXPECT_EQ(read_file(text), shown);
    EXPECT_EQ(env.out.take(), "Protokoll gespeichert: " + text + " (3 Zeilen).\n");
    EXPECT_FALSE(next.save_log((dir.path() / "fehlt" / "protokoll.txt").string()));
    ASSERT_EQ(complaints.size(), 1u);
    EXPECT_EQ(complaints[0].rfind(std::string(SAVE_FAILED) + ": Kann nicht schreiben: ", 0), 0u) << complaints[0];
    next.end();

    // One line, even without its newline, is one "Zeile".
    Shell one(env.services);
    one.log().append("Startwert der Würfel: 9");
    const std::string single = (dir.path() / "eine.txt").string();
    env.out.lines.clear();
    ASSERT_TRUE(one.save_log(single));
    EXPECT_EQ(env.out.take(), "Protokoll gespeichert: " + single + " (1 Zeile).\n");
}

} // namespace
