#pragma once
// Command execution with undo, shared by the desktop program and the terminal front
// end: the current combat list, the stack of snapshots and the command history.

#include "combatlist/combatlist.hpp"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tharnok {

class Session {
public:
    explicit Session(Services& services);

    combatlist& list() { return list1_; }
    const combatlist& list() const { return list1_; }
    // The command lines in the order typed. A deque, like the snapshots: a vector
    // would move every line each time it grew, one step in a long battle paying for
    // thousands.
    using History = std::deque<std::string>;
    const History& history() const { return history_; }
    std::size_t undo_depth() const { return listhistory_.size(); }
    // One undo step: the encounter before a change, and the line that changed it
    // (for an add button what it was asked to add), which the undo step names.
    struct Step : combatlist::State {
        std::string line;
    };
    // The snapshots, oldest first.
    const std::deque<Step>& snapshots() const { return listhistory_; }

    // Called to show the overview page anew (after a command once `set`, after undo).
    std::function<void(const combatlist&)> render;
    // Called after every change of the encounter: a command, an undo step, a load
    // (and, through changed(), an add button). The recovery file hangs on it.
    std::function<void(const combatlist&)> on_change;
    void changed() {
        if (on_change) on_change(list1_);
    }

    // Executes one command line: snapshot, interpreter, history, empty line, render.
    // A fault inside the command is described in one German line; the snapshot
    // taken before it restores the state with one undo step. A line that left the
    // encounter exactly as it was (a report, a refusal, a typo) keeps no step, so
    // undo always takes back the last change.
    void do_it(const std::string& line);
    // The undo step: it says what it takes back ("Zurückgenommen: tp1 5"), or that
    // nothing is left; false when there was nothing to undo.
    bool undo();
    // Pushes a snapshot of the current list (the add buttons do this themselves).
    void push_snapshot(std::string line = {});
    // Drops the last snapshot again when nothing changed since it was taken; true
    // when it did. Looks only at what the roster noted as replaced and at the list's
    // own fields, never at every fighter.
    bool drop_unchanged_step();
    // Replaces the current list (loading); pushes no snapshot.
    void replace(combatlist list);
    // Runs a front-end action that may fail with a rule-data fault, reporting the
    // fault in one German line instead of ending the program.
    void guarded(const std::function<void()>& action);

private:
    // The slots whose fighter the command replaced since the snapshot, ascending
    // (every slot when the roster cannot tell).
    std::vector<std::int64_t> replaced_slots() const;
    // A fighter that the command reached but left as it was is shared with the
    // snapshot again, so the step keeps only what the command changed.
    void share_unchanged(const std::vector<std::int64_t>& slots);
    // True when the list is what the last snapshot holds: the same fields and, in
    // every slot the command reached, the same handle.
    bool as_before(const std::vector<std::int64_t>& slots) const;
    // A command on fighters loaded with huge values could carry a number past what a
    // save file holds; it is taken back with one line, so what plays always saves.
    void keep_saveable(const std::vector<std::int64_t>& slots);

    Services& services_;
    // The one live list: every fighter on it and in its snapshots points here.
    combatlist list1_;
    // A deque never moves what it holds, so no step pays for the history's growth.
    std::deque<Step> listhistory_;
    History history_;
};

// The one German line that describes a fault inside a command.
std::string describe_fault(const std::exception& e);

} // namespace tharnok
