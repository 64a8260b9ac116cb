#include "combatlist/combatlist.hpp"

#include "auxiliary/errors.hpp"

#include <set>

namespace tharnok {

combatlist::combatlist(Services& s) : services_(&s) {}

combatlist::combatlist(const combatlist& o)
    : light(o.light), debug(o.debug), combatants(o.combatants), round_counter(o.round_counter),
      ground(o.ground), set(o.set), services_(o.services_) {
    reseat();
}

combatlist::combatlist(combatlist&& o) noexcept
    : light(std::move(o.light)), debug(o.debug), combatants(std::move(o.combatants)),
      round_counter(o.round_counter), ground(std::move(o.ground)), set(o.set), services_(o.services_) {
    reseat();
}

combatlist& combatlist::operator=(const combatlist& o) {
    if (this != &o) {
        combatlist copy(o);
        *this = std::move(copy);
    }
    return *this;
}

combatlist& combatlist::operator=(combatlist&& o) noexcept {
    light = std::move(o.light);
    debug = o.debug;
    combatants = std::move(o.combatants);
    round_counter = o.round_counter;
    ground = std::move(o.ground);
    set = o.set;
    services_ = o.services_;
    reseat();
    return *this;
}

void combatlist::reseat() {
    for (auto& [slot, c] : combatants)
        c.set_list(this);
}

void combatlist::clear() { make_combatants(); }
void combatlist::make_combatants() { combatants.clear(); }

std::int64_t combatlist::next_slot() const {
    if (combatants.empty()) return 1;
    return combatants.rbegin()->first + 1;
}

combatant* combatlist::find(std::int64_t slot) {
    auto it = combatants.find(slot);
    return it == combatants.end() ? nullptr : &it->second;
}

std::int64_t combatlist::add_combatant(const std::string& filename, const std::string& name,
                                       const std::string& ini, Scalar extra) {
    if (next_slot() > MAX_SLOT)
        throw Error("Die Kampfliste ist voll: höchstens " + std::to_string(MAX_SLOT) + " Plätze.");
    combatant c(*this, filename, name, ini, std::move(extra));
    const std::string base = name.empty() ? c.name : name;
    std::set<std::string> taken;
    for (const auto& [slot, other] : combatants)
        taken.insert(other.name);
    std::string candidate = base;
    for (long n = 1; taken.count(candidate); ++n)
        candidate = base + "_" + std::to_string(n);
    c.name = candidate;
    std::int64_t slot = next_slot();
    auto [it, inserted] = combatants.insert_or_assign(slot, std::move(c));
    it->second.set_list(this);
    set = true;
    return slot;
}

void combatlist::remove_combatant(std::int64_t slot) {
    if (combatant* c = find(slot)) c->show = false;
}

void combatlist::start_round() {
    if (round_counter >= MAX_ROUND)
        return out().line("Mehr als " + std::to_string(MAX_ROUND) + " Kampfrunden zählt Tharnok nicht.");
    round_counter += 1;
    for (auto& [slot, c] : combatants)
        if (c.show) c.update_ongoing();
    out().line("Neue Kamprunde (" + std::to_string(round_counter) + ")");
    for (auto& [slot, c] : combatants) {
        if (!c.show) continue;
        c.refresh_actions();
        c.refresh_ini();
        c.check_combatstatus();
        c.do_kr_changes();
    }
}

} // namespace tharnok
