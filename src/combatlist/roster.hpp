#pragma once
// The fighters of an encounter by slot number. Each fighter is held through a shared
// handle, so copying a roster (an undo snapshot) copies one handle per fighter and
// nothing else. Reading through a const roster never copies a fighter; the first
// mutable access to a fighter that a copy still shares clones that one fighter, so
// a command pays for what it touches.
//
// The interface follows std::map where the code used one: iteration gives
// (slot, fighter) pairs in slot order, `find` gives an iterator, `at` a fighter.

#include "combatant/combatant.hpp"

#include <cstdint>
#include <algorithm>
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

    // Iterates (slot, fighter) pairs; a mutable iterator owns each fighter it reaches.
    template <bool Mutable> class basic_iterator {
    public:
        using fighter_ref = std::conditional_t<Mutable, combatant&, const combatant&>;
        using value_type = std::pair<const std::int64_t, fighter_ref>;
        using base = std::conditional_t<Mutable, Entries::iterator, Entries::const_iterator>;
        using difference_type = std::ptrdiff_t;

        basic_iterator() = default;
        explicit basic_iterator(base it) : it_(it) {}
        // Kept in the iterator, so that `auto& [slot, c] : roster` binds to it.
        value_type& operator*() const {
            stash_.reset();
            stash_.emplace(it_->slot, fighter());
            return *stash_;
        }
        value_type* operator->() const { return &**this; }
        basic_iterator& operator++() {
            ++it_;
            return *this;
        }
        basic_iterator operator++(int) {
            auto old = *this;
            ++it_;
            return old;
        }
        basic_iterator& operator--() {
            --it_;
            return *this;
        }
        friend bool operator==(const basic_iterator& a, const basic_iterator& b) { return a.it_ == b.it_; }
        base raw() const { return it_; }

    private:
        fighter_ref fighter() const {
            if constexpr (Mutable)
                return own(it_->fighter);
            else
                return *it_->fighter;
        }
        base it_{};
        mutable std::optional<value_type> stash_;
    };
    using iterator = basic_iterator<true>;
    using const_iterator = basic_iterator<false>;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    const_iterator begin() const { return const_iterator(entries_.begin()); }
    const_iterator end() const { return const_iterator(entries_.end()); }
    iterator begin() { return iterator(entries_.begin()); }
    iterator end() { return iterator(entries_.end()); }

    const_iterator find(std::int64_t slot) const { return const_iterator(locate(slot)); }
    iterator find(std::int64_t slot) {
        auto it = locate(slot);
        return iterator(entries_.begin() + (it - entries_.cbegin()));
    }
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
    combatant& at(std::int64_t slot) {
        auto it = find(slot);
        if (it == end()) throw std::out_of_range("no fighter in slot " + std::to_string(slot));
        return it->second;
    }
    // The highest slot in use; 0 when empty.
    std::int64_t last_slot() const { return entries_.empty() ? 0 : entries_.back().slot; }

    // Stores `c` under `slot`, replacing a fighter there.
    combatant& insert_or_assign(std::int64_t slot, combatant c) {
        auto handle = std::make_shared<combatant>(std::move(c));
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
        entries_.erase(it);
        return 1;
    }

    // The handles themselves, for sharing fighters between snapshots.
    const Entries& entries() const { return entries_; }
    Entries& entries() { return entries_; }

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
    Entries entries_;
};

} // namespace tharnok
