#pragma once
// What both front ends do around the interpreter, written once: a typed line (the
// undo step or a command), browsing the command history, adding fighters and groups
// by name, loading and saving with their German failures, and keeping the recovery
// file. A front end only shows what it gives: the page, a failure, a line.

#include "combatlist/session.hpp"
#include "persistence/journal.hpp"
#include "persistence/message_log.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tharnok {

// The titles of the failures the game master must read: a box's title in the desktop
// program, the start of the line in the terminal front end.
inline constexpr const char* LOAD_FAILED = "Laden fehlgeschlagen";
inline constexpr const char* SAVE_FAILED = "Speichern fehlgeschlagen";
inline constexpr const char* RESTORE_FAILED = "Wiederherstellen fehlgeschlagen";

// Why a name was not added; each front end says it in its own German line.
enum class AddRefusal { no_fighter_chosen, no_group_chosen, unknown_fighter, unknown_group, bad_count, too_many };

class Shell {
public:
    explicit Shell(Services& services);

    Session& session() { return session_; }
    const Session& session() const { return session_; }
    combatlist& list() { return session_.list(); }
    Services& services() { return services_; }
    Journal& journal() { return journal_; }
    // Everything the game master was shown, as the front end hands it over (the
    // desktop's message window; the terminal keeps none). The recovery file keeps it.
    MessageLog& log() { return log_; }

    // Tells a failure: `title` (one of the *_FAILED above) and the German reason. By
    // default one line "title: reason"; the desktop program shows a box instead.
    std::function<void(const std::string& title, const std::string& reason)> complain;
    // The German line for a refused addition (`name` and `count` as given).
    std::function<std::string(AddRefusal, const std::string& name, const std::string& count)> refusal_line;
    // Called after every change, after the recovery file took it (the player window).
    std::function<void(const combatlist&)> after_change;
    // Called when a restored fight brought its log back before this run's: the front
    // end shows the whole log anew.
    std::function<void(const std::string& whole_log)> log_restored;
    // Whether a line entered is written before what it answers: the desktop's message
    // window reads as a protocol, while a terminal shows what was typed already.
    bool echo = false;

    // One line as typed (or composed by the control panel): "back" is the undo step,
    // every other line a command. The history browsing starts again from the newest
    // entry.
    void enter(const std::string& line);
    // A command line as `enter` hands it on (it is no "back").
    void do_it(const std::string& line);
    void undo();
    // Shows the overview page anew; a page that cannot be built is one German line.
    void render();

    // Browsing the history as the up and down keys do: the line to show, or nothing
    // when the key does nothing. Down from the newest entry gives "", an empty line.
    std::optional<std::string> history_up();
    std::optional<std::string> history_down();
    // 0, or -k while the k-th newest entry is shown.
    std::int64_t history_position() const { return cursor_; }

    // An add button: one undo step whether or not anything was added; a name is taken
    // only when the folder lists it, so no typed path ("../...") opens a file outside.
    // The fighters added are named ("Hinzugefügt: 3 Wolf, 4 Wolf_1.").
    void add_fighter(const std::string& name);
    void add_group(const std::string& name, const std::string& count);

    // Loading replaces the encounter without an undo step; a failed load keeps it.
    // Each names the file and what it holds ("Geladen: kampf.thk (4 Kämpfer,
    // Kampfrunde 3)."), or tells the failure.
    bool load(const std::string& path);
    bool save(const std::string& path);
    // Writes the log as a UTF-8 text file, replaced whole as a save is, and says so;
    // a failure is told under SAVE_FAILED.
    bool save_log(const std::string& path);

    // Keeps the recovery file `file` after every change; a failure to write it is said
    // once a run. A file that a run which did not end normally left there is first set
    // aside (beside it, "-abgebrochen" in its name) before this run writes over it;
    // true when such an encounter waits to be restored. An empty `file` keeps none.
    bool keep_journal(const std::filesystem::path& file);
    bool left_behind() const { return !left_behind_.empty(); }
    // The set-aside encounter restored in place of this one (and gone from the disk),
    // said in one line; false, with the failure told, when it cannot be read.
    bool restore();
    // The set-aside encounter is not wanted.
    void drop_left_behind();
    // The normal end: the recovery file goes and its lock with it.
    void end();

private:
    void added(std::int64_t first);
    // Writes the recovery file, telling a failure once a run.
    void keep(const combatlist& list);
    // The recovery file takes lines written since its last write also when nothing
    // changed (a report), so a restored log lacks none of them.
    void keep_log_written();
    // `what` names the step for the undo step that takes it back.
    void add_step(std::string what, const std::function<std::optional<AddRefusal>()>& check,
                  const std::string& folder, const std::string& name, const std::string& count,
                  const std::function<void()>& add);

    Services& services_;
    Session session_;
    Journal journal_;
    bool journal_failure_said_ = false;
    MessageLog log_;
    std::size_t log_written_ = 0; // the log's size at the recovery file's last write
    std::filesystem::path left_behind_;
    std::int64_t cursor_ = 0;
};

} // namespace tharnok
