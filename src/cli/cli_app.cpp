#include "cli/cli_app.hpp"

#include "auxiliary/sections.hpp"
#include "netview/page.hpp"
#include "persistence/savefile.hpp"

#include <algorithm>
#include <ostream>

namespace tharnok {

void StreamOutput::line(std::string_view text) {
    os_ << text << '\n';
    os_.flush();
}

CliApp::CliApp(Services& services) : services_(services), session_(services) {}

bool CliApp::keep_journal(const std::filesystem::path& file) {
    journal_ = Journal(file);
    journal_.keep_seed(services_.rng.seed());
    if (journal_.file().empty()) return false; // none wanted, or another run keeps it
    // Set aside before the first command writes the new run's encounter over it.
    std::filesystem::path aside = file;
    aside.replace_filename(file.stem().string() + "-abgebrochen" + file.extension().string());
    std::error_code ec;
    if (journal_.left_behind()) std::filesystem::rename(file, aside, ec);
    if (std::filesystem::is_regular_file(aside, ec)) left_behind_ = aside;
    session_.on_change = [this](const combatlist& list) {
        const std::string failure = journal_.write(list);
        // Said once a run: the fight goes on, it is only not kept against a crash.
        if (!failure.empty() && !journal_failure_said_) {
            journal_failure_said_ = true;
            services_.out.line("Die Wiederherstellungsdatei kann nicht geschrieben werden: " + failure);
        }
    };
    return !left_behind_.empty();
}

void CliApp::serve_players(netview::Server& server, EnemyNames naming) {
    auto before = session_.on_change;
    session_.on_change = [before, &server, naming](const combatlist& list) {
        if (before) before(list);
        netview::publish_view(server, list, naming);
    };
    netview::publish_view(server, session_.list(), naming);
}

void CliApp::end() { journal_.remove(); }

std::string CliApp::restore() {
    if (left_behind_.empty()) return "Es gibt keinen Kampf eines abgebrochenen Laufs.";
    try {
        session_.replace(load_combatlist(left_behind_.string(), services_));
    } catch (const std::exception& e) {
        return "Wiederherstellen fehlgeschlagen: " + fault_text(e);
    }
    std::error_code ec;
    std::filesystem::remove(left_behind_, ec);
    left_behind_.clear();
    if (session_.render) session_.render(session_.list());
    return "Der Kampf des abgebrochenen Laufs ist wiederhergestellt (Kampfrunde " +
           std::to_string(session_.list().round_counter) + ").";
}

namespace {

// ---- adding fighters (what the desktop program's add buttons do) ----

// A typed name is taken only when it is one of the folder's listed names, so that
// no typed path ("../...") can make the program open a file outside the folder.
bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void render(CliApp& app) {
    if (app.session().render) app.session().render(app.session().list());
}

// Names the fighters from slot `first` on (new fighters get the slots above all
// others), in slot order.
void report_added(CliApp& app, std::int64_t first) {
    const combatlist& list = app.session().list();
    std::vector<std::string> added;
    for (auto it = list.combatants.lower_bound(first); it != list.combatants.end(); ++it)
        added.push_back(std::to_string(it->first) + " " + it->second.name);
    if (added.empty())
        app.services().out.line("Niemand wurde hinzugefügt.");
    else
        app.services().out.line("Hinzugefügt: " + join(added, ", ") + ".");
}

bool cmd_neu(CliApp& app, const std::string& name) {
    Output& out = app.services().out;
    app.session().push_snapshot(); // first, as the add button does: every use is one undo step
    if (!listed(get_Ecombatants(app.services().data.folders), name)) {
        const std::string refused = app.services().data.folders.refused(E_path, name);
        out.line(refused.empty() ? "Die Datei " + E_path + name + ".txt gibt es nicht. \":liste\" zeigt die Namen."
                                 : refused);
        return true;
    }
    const std::int64_t first = app.session().list().next_slot();
    app.session().list().add_combatant(name);
    report_added(app, first);
    app.session().changed();
    render(app);
    return true;
}

bool cmd_gruppe(CliApp& app, const std::string& rest) {
    Output& out = app.services().out;
    app.session().push_snapshot(); // first, as the add button does: every use is one undo step
    const auto blank = rest.rfind(' ');
    const std::string name = blank == std::string::npos ? rest : rest.substr(0, blank);
    const std::string count = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
    const auto number = parse_int(count);
    if (!number || *number < 1) {
        out.line("Die Anzahl \"" + count + "\" ist keine ganze Zahl ab 1: \":gruppe NAME ANZAHL\".");
        return true;
    }
    if (*number > combatlist::MAX_GROUP_SIZE) {
        out.line(too_big_group_message());
        return true;
    }
    if (!listed(get_Kcombatants(app.services().data.folders), name)) {
        const std::string refused = app.services().data.folders.refused(K_path, name);
        out.line(refused.empty() ? "Die Datei " + K_path + name + ".txt gibt es nicht. \":liste\" zeigt die Namen."
                                 : refused);
        return true;
    }
    const std::int64_t first = app.session().list().next_slot();
    try {
        app.session().list().add_group(name, *number);
    } catch (...) {
        // The members added before the fault stay; say who they are, then the fault.
        if (app.session().list().next_slot() > first) report_added(app, first);
        app.session().changed();
        render(app);
        throw;
    }
    report_added(app, first);
    app.session().changed();
    render(app);
    return true;
}

bool cmd_liste(CliApp& app, const std::string&) {
    const DataFolders& folders = app.services().data.folders;
    auto listing = [](const std::vector<std::string>& names) {
        return names.empty() ? std::string("(keine)") : join(names, ", ");
    };
    app.services().out.line("Einzelkämpfer und Tiere: " + listing(get_Ecombatants(folders)));
    app.services().out.line("Kampfgruppen: " + listing(get_Kcombatants(folders)));
    // Hidden fighters, so that "zeige#" can find them again.
    std::vector<std::string> hidden;
    const combatlist& list = app.session().list();
    for (std::int64_t slot : list.hidden_slots())
        hidden.push_back(std::to_string(slot) + " " + list.find(slot)->name);
    if (!hidden.empty()) app.services().out.line("Ausgeblendet (zurück mit zeige#): " + join(hidden, ", "));
    return true;
}

bool save_command(CliApp& app, const std::string& path) {
    if (path.empty()) {
        app.services().out.line("Speichern fehlgeschlagen: Kein Pfad angegeben: \":speichern PFAD\".");
        return true;
    }
    try {
        save_combatlist(path, app.session().list());
    } catch (const std::exception& e) {
        app.services().out.line("Speichern fehlgeschlagen: " + fault_text(e));
    }
    return true;
}

// A failed load keeps the encounter; a loaded one replaces it without an undo step.
bool load_command(CliApp& app, const std::string& path) {
    if (path.empty()) {
        app.services().out.line("Laden fehlgeschlagen: Kein Pfad angegeben: \":laden PFAD\".");
        return true;
    }
    try {
        app.session().replace(load_combatlist(path, app.services()));
    } catch (const std::exception& e) {
        app.services().out.line("Laden fehlgeschlagen: " + fault_text(e));
        return true;
    }
    render(app);
    return true;
}

} // namespace

const std::vector<CliApp::FrontCommand>& CliApp::front_commands() {
    static const std::vector<FrontCommand> table = {
        {":ende", "beendet das Programm", [](CliApp&, const std::string&) { return false; }},
        {":übersicht", "zeigt die Übersicht aller Kämpfer als Tabelle",
         [](CliApp& app, const std::string&) {
             // Built in full before anything is printed: a fault leaves no half table.
             const std::string text = app.session().list().get_text_status();
             app.services().out.line(text.substr(0, text.size() - 1));
             return true;
         }},
        {":html", "zeigt die Übersichtsseite, wie sie das Übersichtsfenster erhält",
         [](CliApp& app, const std::string&) {
             app.services().out.line(app.session().list().get_status());
             return true;
         }},
        {":neu", "NAME: fügt einen Kämpfer aus einzelne/NAME.txt hinzu", cmd_neu},
        {":gruppe", "NAME ANZAHL: fügt eine Gruppe aus gruppen/NAME.txt hinzu", cmd_gruppe},
        {":liste", "zeigt die Einzelkämpfer, Tiere und Kampfgruppen", cmd_liste},
        {":speichern", "speichert den Kampf in die Datei PFAD (Rest der Zeile)", save_command},
        {":laden", "lädt den Kampf aus der Datei PFAD (Rest der Zeile)", load_command},
        {":wiederherstellen", "holt den Kampf eines Laufs zurück, der nicht regulär endete",
         [](CliApp& app, const std::string&) {
             app.services().out.line(app.restore());
             return true;
         }},
    };
    return table;
}

bool CliApp::front_command(const std::string& line) {
    std::string name = line.substr(0, line.find(' '));
    std::string rest = name.size() < line.size() ? line.substr(name.size() + 1) : std::string();
    for (const auto& cmd : front_commands())
        if (cmd.name == name) {
            bool go_on = true;
            session_.guarded([&] { go_on = cmd.run(*this, rest); });
            return go_on;
        }
    std::string known;
    for (const auto& cmd : front_commands())
        known += (known.empty() ? "" : ", ") + cmd.name;
    services_.out.line("Diesen Befehl der Oberfläche gibt es nicht: " + name + " (bekannt: " + known + ")");
    return true;
}

bool CliApp::handle(const std::string& line) {
    // A terminal set to another encoding sends bytes that no save file can hold.
    if (!valid_utf8(line)) {
        services_.out.line("Die Zeile ist " + utf8_fault(line) +
                           " und wurde nicht ausgeführt; das Terminal muss UTF-8 senden.");
        return true;
    }
    if (line == "back") {
        session_.undo();
        return true;
    }
    if (!line.empty() && line[0] == ':') return front_command(line);
    session_.do_it(line);
    return true;
}

} // namespace tharnok
