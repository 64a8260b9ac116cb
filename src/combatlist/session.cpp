/*
 * Runs command lines against one live combat list and keeps a snapshot per step for undo. A
 * command first pushes a snapshot, then runs, and only the slots whose handles were replaced since
 * are compared with that snapshot. Fighters that ended up equal get their old handle back, a
 * result beyond the saveable range is taken back, and a step that changed nothing is dropped. This
 * order matters, because the later comparisons look at handles and not at records.
 */
#include "combatlist/session.hpp"

#include "auxiliary/errors.hpp"

#include <algorithm>

namespace tharnok {

Session::Session(Services& services) : services_(services), list1_(services) {}

std::string describe_fault(const std::exception& e) {
    return "Der Befehl wurde abgebrochen: " + fault_text(e);
}

// Reports the fault and carries on, but rolls nothing back: whatever the action wrote before
// throwing stays in the list, and do_it keeps the step so that undo can remove it.
void Session::guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const RandomExhausted&) {
        throw; // a scripted replay that ran dry ends the run, it is no rule fault
    } catch (const std::exception& e) {
        services_.out.line(describe_fault(e));
    }
}

void Session::push_snapshot(std::string line) {
    listhistory_.push_back(Step{list1_.state(), std::move(line)});
    // The snapshot shares every fighter, so from here each write replaces a handle.
    list1_.combatants.track();
}

// When the roster counts as replaced whole, the current slots stand in for the notes. An erased
// slot is then missing, which as_before makes up for by comparing sizes.
std::vector<std::int64_t> Session::replaced_slots() const {
    const Roster& now = list1_.combatants;
    const Roster::Replaced& replaced = now.replaced();
    std::vector<std::int64_t> slots;
    if (replaced.whole) {
        slots.reserve(now.size());
        for (const auto& e : now.entries())
            slots.push_back(e.slot);
        return slots;
    }
    slots = replaced.slots;
    // unique removes neighbouring repeats only, hence the sort: notes of 3, 1, 3 become 1, 3.
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return slots;
}

namespace {
// Null for an empty slot. The pointer leads into the roster's own vector, so it must not be kept
// across an insert, an erase or a restore.
const Roster::Handle* handle_at(const Roster& r, std::int64_t slot) {
    auto it = r.find(slot);
    return it == r.end() ? nullptr : &it.raw()->fighter;
}
} // namespace

// Needs a snapshot in listhistory_. An edit clones a shared fighter even if it then writes equal
// values; putting the old handle back frees the duplicate and lets as_before compare pointers.
void Session::share_unchanged(const std::vector<std::int64_t>& slots) {
    const Roster& before = listhistory_.back().combatants;
    for (std::int64_t slot : slots) {
        const Roster::Handle* b = handle_at(before, slot);
        const Roster::Handle* now = handle_at(list1_.combatants, slot);
        if (b && now && *b != *now && (*now)->same_record(**b)) list1_.combatants.share(slot, *b);
    }
}

bool Session::as_before(const std::vector<std::int64_t>& slots) const {
    const combatlist::State& before = listhistory_.back();
    if (static_cast<const ListFields&>(list1_) != before) return false;
    if (list1_.combatants.size() != before.combatants.size()) return false;
    // Every slot whose handle was replaced, inserted or erased is among `slots`.
    return std::all_of(slots.begin(), slots.end(), [&](std::int64_t slot) {
        const Roster::Handle* b = handle_at(before.combatants, slot);
        const Roster::Handle* now = handle_at(list1_.combatants, slot);
        // With a handle missing on either side, the slot is unchanged only if both are missing, as
        // for a fighter inserted and erased within one command.
        return b && now ? *b == *now : b == now;
    });
}

bool Session::drop_unchanged_step() {
    if (listhistory_.empty()) return false;
    const std::vector<std::int64_t> slots = replaced_slots();
    share_unchanged(slots);
    if (!as_before(slots)) return false;
    listhistory_.pop_back();
    return true;
}

// A fighter whose handle is still the snapshot's is skipped, so a value already out of range there
// does not block commands that leave that fighter alone.
void Session::keep_saveable(const std::vector<std::int64_t>& slots) {
    const Roster& before = listhistory_.back().combatants;
    for (std::int64_t slot : slots) {
        const Roster::Handle* now = handle_at(list1_.combatants, slot);
        const Roster::Handle* b = handle_at(before, slot);
        // Only a fighter the command changed has a handle of its own.
        if (!now || (b && *b == *now)) continue;
        const combatant& c = **now;
        if (auto field = c.field_beyond(MAX_SAVED_MAGNITUDE)) {
            services_.out.line(fmt("Der Befehl wurde zurückgenommen: das Feld \"%s\" von %s läge danach "
                                   "außerhalb von ±%s.",
                                   {*field, c.name, std::to_string(MAX_SAVED_WHOLE)}));
            // Copied rather than moved as in undo, because do_it still compares with this snapshot
            // and then drops the step. The return is needed too: the restore replaces the roster
            // the loop reads from.
            list1_.restore(listhistory_.back());
            return;
        }
    }
}

void Session::do_it(const std::string& line) {
    push_snapshot(line);
    guarded([&] { list1_.process(line); });
    const std::vector<std::int64_t> slots = replaced_slots();
    share_unchanged(slots);
    keep_saveable(slots);
    if (as_before(slots)) listhistory_.pop_back();
    // The line is recorded even when its step was dropped, and undo does not remove it, so
    // history_ can be longer than listhistory_.
    history_.push_back(line);
    services_.out.line("");
    // A page that cannot be built is reported like a failed command; the window
    // keeps the page it shows.
    if (list1_.set && render) guarded([&] { render(list1_); });
    changed();
}

bool Session::undo() {
    if (listhistory_.empty()) {
        services_.out.line("Es gibt nichts mehr zurückzunehmen.");
        return false;
    }
    services_.out.line("Stelle vorherigen Zustand wieder her.");
    services_.out.line("Zurückgenommen: " + listhistory_.back().line);
    // Moving empties the snapshot, so its line is printed before this and the step is popped right
    // after.
    list1_.restore(std::move(listhistory_.back()));
    listhistory_.pop_back();
    if (render) guarded([&] { render(list1_); });
    changed();
    return true;
}

// Neither history is touched, so earlier steps remain and an undo after this returns to the last
// of them. The page is not rendered here.
void Session::replace(combatlist list) {
    list1_ = std::move(list);
    changed();
}

} // namespace tharnok
