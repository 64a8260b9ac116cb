#include "cli/cli_app.hpp"

#include <ostream>

namespace tharnok {

void StreamOutput::line(std::string_view text) {
    os_ << text << '\n';
    os_.flush();
}

CliApp::CliApp(Services& services) : services_(services), session_(services) {}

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
    for (const auto& cmd : front_commands()) known += (known.empty() ? "" : ", ") + cmd.name;
    services_.out.line("Diesen Befehl der Oberfläche gibt es nicht: " + name + " (bekannt: " + known + ")");
    return true;
}

bool CliApp::handle(const std::string& line) {
    if (line == "back") {
        session_.undo();
        return true;
    }
    if (!line.empty() && line[0] == ':') return front_command(line);
    session_.do_it(line);
    return true;
}

} // namespace tharnok
