#include "combatlist/session.hpp"

#include "auxiliary/errors.hpp"

namespace tharnok {

Session::Session(Services& services) : services_(services), list1_(services) {}

std::string describe_fault(const std::exception& e) {
    return "Der Befehl wurde abgebrochen: " + fault_text(e);
}

void Session::guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const RandomExhausted&) {
        throw; // a scripted replay that ran dry ends the run, it is no rule fault
    } catch (const std::exception& e) {
        services_.out.line(describe_fault(e));
    }
}

void Session::push_snapshot() { listhistory_.push_back(list1_.state()); }

void Session::share_unchanged() {
    const auto& before = listhistory_.back().combatants.entries();
    auto& now = list1_.combatants.entries();
    auto b = before.begin();
    for (auto& e : now) {
        while (b != before.end() && b->slot < e.slot)
            ++b;
        if (b == before.end()) break;
        if (b->slot == e.slot && b->fighter != e.fighter && e.fighter->same_record(*b->fighter))
            e.fighter = b->fighter;
    }
}

void Session::keep_saveable() {
    const auto& before = listhistory_.back().combatants.entries();
    auto b = before.begin();
    for (const auto& e : list1_.combatants.entries()) {
        while (b != before.end() && b->slot < e.slot)
            ++b;
        // Only a fighter the command changed has a handle of its own.
        if (b != before.end() && b->slot == e.slot && b->fighter == e.fighter) continue;
        if (auto field = e.fighter->field_beyond(MAX_SAVED_MAGNITUDE)) {
            services_.out.line(fmt("Der Befehl wurde zurückgenommen: das Feld \"%s\" von %s läge danach "
                                   "außerhalb von ±%s.",
                                   {*field, e.fighter->name, std::to_string(MAX_SAVED_WHOLE)}));
            list1_.restore(listhistory_.back());
            return;
        }
    }
}

void Session::do_it(const std::string& line) {
    push_snapshot();
    guarded([&] { list1_.process(line); });
    share_unchanged();
    keep_saveable();
    history_.push_back(line);
    services_.out.line("");
    // A page that cannot be built is reported like a failed command; the window
    // keeps the page it shows.
    if (list1_.set && render) guarded([&] { render(list1_); });
    changed();
}

bool Session::undo() {
    if (listhistory_.empty()) return false;
    services_.out.line("Stelle vorherigen Zustand wieder her.");
    list1_.restore(std::move(listhistory_.back()));
    listhistory_.pop_back();
    if (render) guarded([&] { render(list1_); });
    changed();
    return true;
}

void Session::replace(combatlist list) {
    list1_ = std::move(list);
    changed();
}

} // namespace tharnok
