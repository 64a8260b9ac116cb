/*
 * Keeps the roster of an encounter: gives fighters slots and unique names, copies, moves and
 * restores the list, and runs a round. Writes to a fighter go through the roster's edit, so a
 * record shared with an undo state is not changed in place. Copying, moving and restoring end in
 * reseat, because each fighter points back to its list. The name index is derived from the roster
 * and is rebuilt when its fighter count no longer fits.
 */
#include "combatlist/combatlist.hpp"

#include "auxiliary/errors.hpp"


namespace tharnok {

combatlist::combatlist(Services& s) : services_(&s) {}

// names_ and page_ start empty in the copy: the index rebuilds on first use, and page_.order holds
// pointers into its own rows map, so a copied page would aim at the other list's rows.
combatlist::combatlist(const combatlist& o)
    : Surroundings(o), ListFields(o), combatants(o.combatants), services_(o.services_) {
    reseat();
}

combatlist::combatlist(combatlist&& o) noexcept
    : Surroundings(o), ListFields(std::move(o)), combatants(std::move(o.combatants)), services_(o.services_) {
    reseat();
}

combatlist& combatlist::operator=(const combatlist& o) {
    if (this != &o) {
        // The copy is finished before anything here changes, so a throwing copy leaves this list
        // as it was.
        combatlist copy(o);
        *this = std::move(copy);
    }
    return *this;
}

combatlist& combatlist::operator=(combatlist&& o) noexcept {
    // The fields of the list last: what moves them moves the whole of `o`.
    combatants = std::move(o.combatants);
    services_ = o.services_;
    static_cast<ListFields&>(*this) = std::move(o);
    // name_index() tests only the valid flag and the fighter count, so an old index could pass for
    // a new roster of the same size.
    names_ = NameIndex{};
    page_ = Page{};
    reseat();
    return *this;
}

combatlist::State combatlist::state() const { return State{{*this}, combatants}; }

void combatlist::restore(State s) {
    // Must run while combatants still holds the old roster, which reindex compares with the new
    // one to patch only the names that differ.
    reindex(s.combatants);
    combatants = std::move(s.combatants);
    static_cast<ListFields&>(*this) = std::move(s);
    reseat();
}

void combatlist::reseat() {
    for (auto& e : combatants.all_handles()) {
        if (e.fighter->belongs_to(this)) continue;
        own(e.fighter).set_list(this);
    }
}

void combatlist::NameIndex::remove(const std::string& name) {
    auto it = names.find(name);
    if (it == names.end()) return;
    // Several fighters may bear one name; it stays taken until the last of them goes.
    if (--it->second > 0) return;
    names.erase(it);
    // "base_N" is free again: the search for base starts at N at the latest.
    const auto cut = name.rfind('_');
    if (cut == std::string::npos || cut + 1 >= name.size() || !is_unsigned_int(name.substr(cut + 1))) return;
    auto hint = next.find(name.substr(0, cut));
    const auto n = parse_int(name.substr(cut + 1));
    // With Ork, Ork_1, Ork_2 and Ork_3 added in turn the hint stands at 3; removing Ork_2 lowers
    // it to 2, so the next Ork fills that gap.
    if (hint != next.end() && n && *n < hint->second) hint->second = static_cast<long>(*n);
}

void combatlist::reindex(const Roster& to) {
    if (!names_.valid || names_.known != combatants.size()) {
        names_.valid = false;
        return;
    }
    const auto& from = combatants.entries();
    const auto& target = to.entries();
    auto a = from.begin();
    auto b = target.begin();
    // Merge walk over two rosters in ascending slot order: a slot only in the old one gives up its
    // name, a slot only in the new one adds its name.
    while (a != from.end() || b != target.end()) {
        if (b == target.end() || (a != from.end() && a->slot < b->slot)) {
            names_.remove((a++)->fighter->name);
        } else if (a == from.end() || b->slot < a->slot) {
            names_.add((b++)->fighter->name);
        } else {
            if (a->fighter != b->fighter && a->fighter->name != b->fighter->name) {
                names_.remove(a->fighter->name);
                names_.add(b->fighter->name);
            }
            ++a;
            ++b;
        }
    }
    names_.known = to.size();
}

combatlist::NameIndex& combatlist::name_index() {
    if (!names_.valid || names_.known != combatants.size()) {
        names_ = NameIndex{};
        for (const auto& e : combatants.entries())
            names_.add(e.fighter->name);
        names_.known = combatants.size();
        names_.valid = true;
    }
    return names_;
}

// `base` itself when free, else the first free "base_N" from N = 1.
std::string combatlist::free_name(const std::string& base) {
    NameIndex& idx = name_index();
    if (!idx.names.count(base)) return base;
    long& n = idx.next[base];
    if (n < 1) n = 1;
    std::string candidate = base + "_" + std::to_string(n);
    while (idx.names.count(candidate))
        candidate = base + "_" + std::to_string(++n);
    return candidate;
}

void combatlist::clear() { make_combatants(); }
void combatlist::make_combatants() {
    combatants.clear();
    names_ = NameIndex{};
}

std::int64_t combatlist::next_slot() const { return combatants.last_slot() + 1; }

const combatant* combatlist::find(std::int64_t slot) const {
    auto it = combatants.find(slot);
    return it == combatants.end() ? nullptr : &it->second;
}

combatant* combatlist::edit(std::int64_t slot) {
    auto it = combatants.find(slot);
    return it == combatants.end() ? nullptr : &combatants.edit(it);
}

std::int64_t combatlist::add_combatant(const std::string& filename, const std::string& name,
                                       const std::string& ini, const Scalar& extra) {
    if (next_slot() > MAX_SLOT)
        throw Error("Die Kampfliste ist voll: höchstens " + std::to_string(MAX_SLOT) + " Plätze.");
    combatant c(*this, filename, name, ini, extra);
    c.name = free_name(name.empty() ? c.name : name);
    const std::int64_t slot = next_slot();
    NameIndex& idx = name_index();
    idx.add(c.name);
    combatants.insert_or_assign(slot, std::move(c)).set_list(this);
    // The name was added by hand, so the count follows; otherwise the next name_index() would
    // rebuild everything.
    idx.known = combatants.size();
    set = true;
    return slot;
}

void combatlist::remove_combatant(std::int64_t slot) {
    // The fighter is hidden, not erased: its slot stays occupied and its values wait for
    // show_combatant.
    if (combatant* c = edit(slot)) c->show = false;
}

void combatlist::show_combatant(std::int64_t slot) {
    combatant* c = edit(slot);
    if (!c) return;
    if (c->show) return out().line(c->name + " ist nicht ausgeblendet.");
    c->show = true;
    out().line(c->name + " ist wieder im Kampf.");
}

void combatlist::rename_combatant(std::int64_t slot, const std::string& name) {
    combatant* c = edit(slot);
    if (!c) return;
    if (c->name == name) return;
    NameIndex& idx = name_index();
    const std::string old = c->name;
    // The old name goes first so that it does not block itself: Ork_1 renamed to Ork beside
    // another Ork gets Ork_1 again, not Ork_2.
    idx.remove(old);
    c->name = free_name(name);
    idx.add(c->name);
    out().line(old + " heißt jetzt " + c->name + ".");
}

std::vector<std::int64_t> combatlist::hidden_slots() const {
    std::vector<std::int64_t> slots;
    for (const auto& [slot, c] : combatants)
        if (!c.show) slots.push_back(slot);
    return slots;
}

void combatlist::write_summary() {
    summary = true;
    out().line("Kampfbilanz nach " + std::to_string(round_counter) + " Kampfrunde(n):");
    for (const auto& [slot, c] : combatants)
        out().line(std::to_string(slot) + " " + c.tally_line() + (c.show ? "" : " (ausgeblendet)"));
}

void combatlist::start_round() {
    if (round_counter >= MAX_ROUND)
        return out().line("Mehr als " + std::to_string(MAX_ROUND) + " Kampfrunden zählt Tharnok nicht.");
    round_counter += 1;
    // Hidden fighters are left alone, and so not copied.
    for (auto it = combatants.begin(); it != combatants.end(); ++it)
        if (it->second.show) combatants.edit(it).update_ongoing();
    out().line("Neue Kamprunde (" + std::to_string(round_counter) + ")");
    for (auto it = combatants.begin(); it != combatants.end(); ++it) {
        if (!it->second.show) continue;
        combatant& c = combatants.edit(it);
        c.refresh_actions();
        c.refresh_ini();
        c.check_combatstatus();
        c.count_down_conditions();
        c.do_kr_changes();
    }
}

} // namespace tharnok
