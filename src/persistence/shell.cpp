#include "persistence/shell.hpp"

#include "auxiliary/errors.hpp"
#include "auxiliary/num.hpp"
#include "auxiliary/sections.hpp"
#include "persistence/savefile.hpp"

#include <algorithm>

namespace tharnok {

namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// What a loaded, saved or restored file holds, for its line.
std::string held(const combatlist& list) {
    return std::to_string(list.combatants.size()) + " Kämpfer, Kampfrunde " + std::to_string(list.round_counter);
}

} // namespace

Shell::Shell(Services& services)
    : complain([&services](const std::string& title, const std::string& reason) {
          services.out.line(title + ": " + reason);
      }),
      services_(services), session_(services) {}

void Shell::enter(const std::string& line) {
    if (echo) services_.out.line(line);
    if (line == "back")
        undo();
    else
        do_it(line);
    keep_log_written();
}

void Shell::do_it(const std::string& line) {
    session_.do_it(line);
    cursor_ = 0;
}

void Shell::undo() { session_.undo(); }

void Shell::render() {
    if (session_.render) session_.guarded([&] { session_.render(session_.list()); });
}

std::optional<std::string> Shell::history_up() {
    const auto& history = session_.history();
    if (-cursor_ >= static_cast<std::int64_t>(history.size())) return std::nullopt;
    --cursor_;
    return history[history.size() - static_cast<std::size_t>(-cursor_)];
}

std::optional<std::string> Shell::history_down() {
    if (cursor_ == 0) return std::nullopt;
    ++cursor_;
    if (cursor_ == 0) return std::string();
    const auto& history = session_.history();
    return history[history.size() - static_cast<std::size_t>(-cursor_)];
}

void Shell::added(std::int64_t first) {
    const combatlist& list = session_.list();
    std::vector<std::string> names;
    for (auto it = list.combatants.lower_bound(first); it != list.combatants.end(); ++it)
        names.push_back(std::to_string(it->first) + " " + it->second.name);
    services_.out.line(names.empty() ? "Niemand wurde hinzugefügt." : "Hinzugefügt: " + join(names, ", ") + ".");
}

void Shell::add_step(std::string what, const std::function<std::optional<AddRefusal>()>& check,
                     const std::string& folder, const std::string& name, const std::string& count,
                     const std::function<void()>& add) {
    session_.push_snapshot(std::move(what)); // first: every press is one undo step
    session_.guarded([&] {
        if (const auto refused = check()) {
            // A file the listing leaves out says why it does.
            std::string line;
            if (refused == AddRefusal::unknown_fighter || refused == AddRefusal::unknown_group)
                line = services_.data.folders.refused(folder, name);
            services_.out.line(line.empty() ? refusal_line(*refused, name, count) : line);
            return;
        }
        const std::int64_t first = list().next_slot();
        try {
            add();
        } catch (...) {
            // The members added before the fault stay; they are named before the fault.
            if (list().next_slot() > first) added(first);
            throw;
        }
        added(first);
    });
    // A refused press leaves no step, so "Back" takes back the last change.
    session_.drop_unchanged_step();
    session_.changed();
    render();
    keep_log_written();
}

void Shell::add_fighter(const std::string& name) {
    add_step(
        "Einzelkämpfer \"" + name + "\" hinzufügen",
        [&]() -> std::optional<AddRefusal> {
            if (name.empty()) return AddRefusal::no_fighter_chosen;
            if (!listed(get_Ecombatants(services_.data.folders), name)) return AddRefusal::unknown_fighter;
            return std::nullopt;
        },
        E_path, name, "", [&] { list().add_combatant(name); });
}

void Shell::add_group(const std::string& name, const std::string& count) {
    const auto number = parse_int(count);
    add_step(
        "Kampfgruppe \"" + name + "\" (" + count + ") hinzufügen",
        [&]() -> std::optional<AddRefusal> {
            if (name.empty()) return AddRefusal::no_group_chosen;
            // A slip of the finger ("1000" for "10") must not make the program generate
            // for minutes or run out of memory; no encounter at the table needs more.
            if (!number || *number < 1) return AddRefusal::bad_count;
            if (*number > combatlist::MAX_GROUP_SIZE) return AddRefusal::too_many;
            if (!listed(get_Kcombatants(services_.data.folders), name)) return AddRefusal::unknown_group;
            return std::nullopt;
        },
        K_path, name, count, [&] { list().add_group(name, *number); });
}

bool Shell::load(const std::string& path) {
    try {
        combatlist loaded = load_combatlist(path, services_);
        // Before the change, so that the recovery file's log holds it.
        services_.out.line("Geladen: " + path + " (" + held(loaded) + ").");
        session_.replace(std::move(loaded));
    } catch (const std::exception& e) {
        // The encounter, the undo stack and the history stay as they were.
        complain(LOAD_FAILED, fault_text(e));
        return false;
    }
    render();
    return true;
}

bool Shell::save(const std::string& path) {
    try {
        save_combatlist(path, session_.list());
    } catch (const std::exception& e) {
        complain(SAVE_FAILED, fault_text(e));
        return false;
    }
    services_.out.line("Gespeichert: " + path + " (" + held(session_.list()) + ").");
    keep_log_written();
    return true;
}

bool Shell::save_log(const std::string& path) {
    const std::string text = log_.text();
    try {
        write_file_atomically(path, text);
    } catch (const std::exception& e) {
        complain(SAVE_FAILED, fault_text(e));
        return false;
    }
    auto lines = std::count(text.begin(), text.end(), '\n');
    if (!text.empty() && text.back() != '\n') ++lines;
    services_.out.line("Protokoll gespeichert: " + path + " (" + std::to_string(lines) +
                       (lines == 1 ? " Zeile)." : " Zeilen)."));
    keep_log_written();
    return true;
}

void Shell::keep(const combatlist& list) {
    log_written_ = log_.size();
    const std::string failure = journal_.write(list);
    // Said once a run: the fight goes on, it is only not kept against a crash.
    if (!failure.empty() && !journal_failure_said_) {
        journal_failure_said_ = true;
        services_.out.line("Die Wiederherstellungsdatei kann nicht geschrieben werden: " + failure);
    }
}

void Shell::keep_log_written() {
    if (log_.size() != log_written_ && !journal_.file().empty()) keep(session_.list());
}

bool Shell::keep_journal(const std::filesystem::path& file) {
    journal_ = Journal(file);
    journal_.keep_seed(services_.rng.seed());
    journal_.keep_log(&log_);
    left_behind_.clear();
    session_.on_change = [this](const combatlist& list) {
        keep(list);
        if (after_change) after_change(list);
    };
    if (journal_.file().empty()) return false; // none wanted, or another run keeps it
    std::filesystem::path aside = file;
    aside.replace_filename(file.stem().string() + "-abgebrochen" + file.extension().string());
    std::error_code ec;
    if (journal_.left_behind()) std::filesystem::rename(file, aside, ec);
    if (std::filesystem::is_regular_file(aside, ec)) left_behind_ = aside;
    return left_behind();
}

bool Shell::restore() {
    if (left_behind_.empty()) return false;
    try {
        Journal::Recovered recovered = Journal::read(left_behind_, services_);
        // The earlier run's log comes first, then this run's, then the line, all
        // before the change, so that the recovery file keeps them together.
        if (!recovered.log.empty()) {
            log_.put_before(recovered.log);
            if (log_restored) log_restored(log_.text());
        }
        services_.out.line("Der Kampf des abgebrochenen Laufs ist wiederhergestellt: " + left_behind_.string() +
                           " (" + held(recovered.list) + ").");
        session_.replace(std::move(recovered.list));
    } catch (const std::exception& e) {
        complain(RESTORE_FAILED, fault_text(e));
        return false;
    }
    drop_left_behind();
    render();
    return true;
}

void Shell::drop_left_behind() {
    std::error_code ec;
    if (!left_behind_.empty()) std::filesystem::remove(left_behind_, ec);
    left_behind_.clear();
}

void Shell::end() {
    journal_.remove();
    journal_ = Journal();
}

} // namespace tharnok
