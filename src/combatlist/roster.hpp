#pragma once
// The fighters of an encounter by slot number. Each fighter is held through a shared
// handle, so copying a roster (an undo snapshot) copies one handle per fighter and
// nothing else. Every way of reading (iteration, `find`, `at`) is const and never
// copies a fighter; `edit` is the one way to write to one, and it clones that one
// fighter when a copy still shares it, so a command pays for what it touches.
//
// The interface follows std::map where the code used one: iteration gives
// (slot, fighter) pairs in slot order, `find` gives an iterator, `at` a fighter.
//
// The roster also notes the slots whose handle it replaced since `track()` (an edit
// that cloned, an insert, an erase), so a step after a snapshot, which shares every
// fighter, finds what the command wrote without looking at every fighter; and its
// `version` tells a reader that nothing at all was written since its last look.

#include "combatant/combatant.hpp"

#include <cstdint>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tharnok {

class Roster {
public:
    using Handle = std::shared_ptr<combatant>;
    struct Entry {
        std::int64_t slot;
        Handle fighter;
    };
    using Entries = std::vector<Entry>;

    Roster() = default;
    // A roster copied, moved or assigned as a whole counts as replaced whole.
    Roster(const Roster& o) : entries_(o.entries_) {}
    Roster(Roster&& o) noexcept : entries_(std::move(o.entries_)) { o.touched(); }
    Roster& operator=(const Roster& o) {
        entries_ = o.entries_;
        replaced_whole();
        return *this;
    }
    Roster& operator=(Roster&& o) noexcept {
        entries_ = std::move(o.entries_);
        replaced_whole();
        o.touched();
        return *this;
    }
    ~Roster() = default;

    // What was replaced since the last `track()`: the slots in the order noted
    // (repeats possible), or `whole` when that is unknown or every fighter at once.
    struct Replaced {
        std::vector<std::int64_t> slots;
        bool whole = true;
    };
    void track() {
        replaced_.slots.clear();
        replaced_.whole = false;
    }
    const Replaced& replaced() const { return replaced_; }
    // A new value at every write (an edit, also one that did not clone, an insert, an
    // erase, a handle put back, the roster assigned), and no two rosters ever share
    // one: a reader that kept the value of its last look knows at once whether
    // anything may have changed since.
    std::uint64_t version() const { return version_; }

    // Iterates (slot, fighter) pairs, read-only.
    class const_iterator {
    public:
        using value_type = std::pair<const std::int64_t, const combatant&>;
        using base = Entries::const_iterator;
        using difference_type = std::ptrdiff_t;

        const_iterator() = default;
        explicit const_iterator(base it) : it_(it) {}
        // Kept in the iterator, so that `auto& [slot, c] : roster` binds to it.
        value_type& operator*() const {
            stash_.reset();
            stash_.emplace(it_->slot, *it_->fighter);
            return *stash_;
        }
        value_type* operator->() const { return &**this; }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        const_iterator operator++(int) {
            auto old = *this;
            ++it_;
            return old;
        }
        const_iterator& operator--() {
            --it_;
            return *this;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.it_ == b.it_; }
        base raw() const { return it_; }

    private:
        base it_{};
        mutable std::optional<value_type> stash_;
    };
    using iterator = const_iterator;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        replaced_whole();
    }

    const_iterator begin() const { return const_iterator(entries_.begin()); }
    const_iterator end() const { return const_iterator(entries_.end()); }

    const_iterator find(std::int64_t slot) const { return const_iterator(locate(slot)); }
    // The first fighter at `slot` or above.
    const_iterator lower_bound(std::int64_t slot) const {
        return const_iterator(std::lower_bound(entries_.begin(), entries_.end(), slot, before));
    }
    std::size_t count(std::int64_t slot) const { return locate(slot) != entries_.end() ? 1 : 0; }
    const combatant& at(std::int64_t slot) const {
        auto it = locate(slot);
        if (it == entries_.end()) throw std::out_of_range("no fighter in slot " + std::to_string(slot));
        return *it->fighter;
    }
    // The fighter at `slot` (or at `it`) for writing: its own record from here on.
    combatant& edit(std::int64_t slot) {
        auto it = locate(slot);
        if (it == entries_.end()) throw std::out_of_range("no fighter in slot " + std::to_string(slot));
        return edit(const_iterator(it));
    }
    combatant& edit(const_iterator it) {
        Entry& e = entries_[static_cast<std::size_t>(it.raw() - entries_.cbegin())];
        touched();
        if (e.fighter.use_count() > 1) note(e.slot);
        return own(e.fighter);
    }
    // The highest slot in use; 0 when empty.
    std::int64_t last_slot() const { return entries_.empty() ? 0 : entries_.back().slot; }

    // Stores `c` under `slot`, replacing a fighter there.
    combatant& insert_or_assign(std::int64_t slot, combatant c) {
        auto handle = std::make_shared<combatant>(std::move(c));
        touched();
        note(slot);
        auto it = lower(slot);
        if (it != entries_.end() && it->slot == slot)
            it->fighter = std::move(handle);
        else
            it = entries_.insert(it, Entry{slot, std::move(handle)});
        return *it->fighter;
    }
    bool emplace(std::int64_t slot, combatant c) {
        if (count(slot)) return false;
        insert_or_assign(slot, std::move(c));
        return true;
    }
    std::size_t erase(std::int64_t slot) {
        auto it = lower(slot);
        if (it == entries_.end() || it->slot != slot) return 0;
        touched();
        note(slot);
        entries_.erase(it);
        return 1;
    }

    // The handles themselves, for sharing fighters between snapshots. Writing
    // through them counts as replacing the whole roster; `share` puts back one handle.
    const Entries& entries() const { return entries_; }
    Entries& all_handles() {
        replaced_whole();
        return entries_;
    }
    // Puts `handle` (an equal record) at `slot` in place of the fighter there.
    void share(std::int64_t slot, Handle handle) {
        auto it = lower(slot);
        if (it != entries_.end() && it->slot == slot) it->fighter = std::move(handle);
        touched();
    }

private:
    // Slot order, for the binary searches.
    static bool before(const Entry& e, std::int64_t slot) { return e.slot < slot; }
    Entries::iterator lower(std::int64_t slot) {
        return std::lower_bound(entries_.begin(), entries_.end(), slot, before);
    }
    Entries::const_iterator locate(std::int64_t slot) const {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), slot, before);
        return it != entries_.end() && it->slot == slot ? it : entries_.end();
    }
    void note(std::int64_t slot) {
        if (replaced_.whole) return;
        // Past one note per fighter a walk over all of them is as cheap.
        if (replaced_.slots.size() > entries_.size()) return replaced_whole();
        replaced_.slots.push_back(slot);
    }
    void replaced_whole() {
        replaced_.whole = true;
        replaced_.slots.clear();
        touched();
    }
    static std::uint64_t next_version() {
        static std::atomic<std::uint64_t> last{0};
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    void touched() { version_ = next_version(); }
    Entries entries_;
    Replaced replaced_;
    std::uint64_t version_ = next_version();
};

} // namespace tharnok
