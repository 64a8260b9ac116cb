/*
 * Turns typed lines into calls on the shell and prints the results, one line at a time, to a
 * stream. CliApp::handle refuses lines that are not UTF-8, sends those beginning with ":" through
 * a static command table and passes the rest to the shell. Table entries run under the session's
 * guard and return whether the program goes on. The overview commands and the listing read the
 * session directly, while adding, saving, loading and restoring go through the shell. When a
 * players' view is served, the session's change hook publishes every new state to it.
 */
#include "cli/cli_app.hpp"

#include "auxiliary/sections.hpp"
#include "netview/page.hpp"

#include <ostream>

namespace tharnok {

void StreamOutput::line(std::string_view text) {
    os_ << text << '\n';
    // Flushed per line, so that a reader on a pipe sees each result before the next command is
    // handled.
    os_.flush();
}

namespace {

// The terminal's lines for a refused addition; they point to ":liste".
std::string refusal_line(AddRefusal why, const std::string& name, const std::string& count) {
    // The two fighter cases share one text and name the fighter folder. The two group cases leave
    // the switch and reach the return below it, so a reason without a case of its own would also
    // be reported as a missing group file.
    switch (why) {
    case AddRefusal::bad_count:
        return "Die Anzahl \"" + count + "\" ist keine ganze Zahl ab 1: \":gruppe NAME ANZAHL\".";
    case AddRefusal::too_many:
        return too_big_group_message();
    case AddRefusal::no_fighter_chosen:
    case AddRefusal::unknown_fighter:
        return "Die Datei " + E_path + name + ".txt gibt es nicht. \":liste\" zeigt die Namen.";
    case AddRefusal::no_group_chosen:
    case AddRefusal::unknown_group:
        break;
    }
    return "Die Datei " + K_path + name + ".txt gibt es nicht. \":liste\" zeigt die Namen.";
}

} // namespace

void CliApp::serve_players(netview::Server& server, EnemyNames naming) {
    // The hook already installed is copied and called first, so its work goes on. Assigning a new
    // hook without it would silently cut off whatever keep_journal had set up. The server is held
    // by reference and must outlive the last change to the session.
    auto before = session().on_change;
    session().on_change = [before, &server, naming](const combatlist& list) {
        if (before) before(list);
        netview::publish_view(server, list, naming);
    };
    // The hook fires only on a change, so the current state is published once here; otherwise the
    // page would wait for the first command.
    netview::publish_view(server, session().list(), naming);
}

CliApp::CliApp(Services& services) : shell_(services) {
    shell_.refusal_line = refusal_line;
}

namespace {

bool cmd_neu(CliApp& app, const std::string& name) {
    app.shell().add_fighter(name);
    return true;
}

bool cmd_gruppe(CliApp& app, const std::string& rest) {
    // The last blank separates name from count, so names may contain blanks: "Wache am Tor 3"
    // gives "Wache am Tor" and "3". Without any blank the count is passed on empty, and the shell
    // decides about it.
    const auto blank = rest.rfind(' ');
    if (blank == std::string::npos)
        app.shell().add_group(rest, "");
    else
        app.shell().add_group(rest.substr(0, blank), rest.substr(blank + 1));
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
    // The pointer from find() is used unchecked, which relies on hidden_slots() naming only slots
    // that are in this list.
    for (std::int64_t slot : list.hidden_slots())
        hidden.push_back(std::to_string(slot) + " " + list.find(slot)->name);
    if (!hidden.empty()) app.services().out.line("Ausgeblendet (zurück mit zeige#): " + join(hidden, ", "));
    return true;
}

// ":speichern" and ":laden" act on the rest of the line; without a path the usage
// is the failure. A failed load keeps the encounter; a loaded one replaces it
// without an undo step.
bool on_path(CliApp& app, const std::string& path, const char* failed, const char* usage,
             bool (Shell::*act)(const std::string&)) {
    // Both outcomes return true, because a missing path or a failed file operation must not end
    // the program.
    if (path.empty())
        app.shell().complain(failed, std::string("Kein Pfad angegeben: \"") + usage + " PFAD\".");
    else
        (app.shell().*act)(path);
    return true;
}

bool save_command(CliApp& app, const std::string& path) {
    return on_path(app, path, SAVE_FAILED, ":speichern", &Shell::save);
}

bool load_command(CliApp& app, const std::string& path) {
    return on_path(app, path, LOAD_FAILED, ":laden", &Shell::load);
}

bool restore_command(CliApp& app, const std::string&) {
    Shell& shell = app.shell();
    if (!shell.left_behind())
        app.services().out.line("Es gibt keinen Kampf eines abgebrochenen Laufs.");
    else
        shell.restore();
    return true;
}

} // namespace

const std::vector<CliApp::FrontCommand>& CliApp::front_commands() {
    // Built once on first use. The order here is also the order of the names in the message for an
    // unknown command, and ":ende" is the one entry that returns false.
    static const std::vector<FrontCommand> table = {
        {":ende", "beendet das Programm", [](CliApp&, const std::string&) { return false; }},
        {":übersicht", "zeigt die Übersicht aller Kämpfer als Tabelle",
         [](CliApp& app, const std::string&) {
             // Built in full before anything is printed: a fault leaves no half table.
             const std::string text = app.session().list().get_text_status();
             // The last character of the table is left out because line() adds a newline of its
             // own.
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
        {":wiederherstellen", "holt den Kampf eines Laufs zurück, der nicht regulär endete", restore_command},
    };
    return table;
}

bool CliApp::front_command(const std::string& line) {
    // Without a blank, find() gives npos and the whole line becomes the name. ":gruppe Wache 3"
    // gives the name ":gruppe" and the rest "Wache 3"; just one blank is dropped, so further ones
    // stay in the rest.
    std::string name = line.substr(0, line.find(' '));
    std::string rest = name.size() < line.size() ? line.substr(name.size() + 1) : std::string();
    for (const auto& cmd : front_commands())
        if (cmd.name == name) {
            // Starts as true, so that a command that throws before it returns leaves the program
            // running.
            bool go_on = true;
            session().guarded([&] { go_on = cmd.run(*this, rest); });
            return go_on;
        }
    std::string known;
    for (const auto& cmd : front_commands())
        known += (known.empty() ? "" : ", ") + cmd.name;
    services().out.line("Diesen Befehl der Oberfläche gibt es nicht: " + name + " (bekannt: " + known + ")");
    return true;
}

bool CliApp::handle(const std::string& line) {
    // A terminal set to another encoding sends bytes that no save file can hold.
    if (!valid_utf8(line)) {
        services().out.line("Die Zeile ist " + utf8_fault(line) +
                            " und wurde nicht ausgeführt; das Terminal muss UTF-8 senden.");
        return true;
    }
    // The colon must be the very first character; a line with a blank before it goes to the shell
    // as an ordinary command, and so does an empty line.
    if (!line.empty() && line[0] == ':') return front_command(line);
    shell_.enter(line);
    return true;
}

} // namespace tharnok
