#pragma once
// The terminal front end: command lines from a stream, results to a stream,
// exactly as the desktop program's message window would receive them. Lines
// beginning with ":" stand for what the desktop program does with buttons and menus.

#include "combatlist/player_view.hpp"
#include "persistence/shell.hpp"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tharnok {

namespace netview {
class Server;
}

// Writes every line to a stream.
class StreamOutput final : public Output {
public:
    explicit StreamOutput(std::ostream& os) : os_(os) {}
    void line(std::string_view text) override;

private:
    std::ostream& os_;
};

class CliApp {
public:
    explicit CliApp(Services& services);

    // Handles one input line; gives false when the program is to end.
    bool handle(const std::string& line);
    Shell& shell() { return shell_; }
    Session& session() { return shell_.session(); }
    Services& services() { return shell_.services(); }

    // Keeps the recovery file `file` (see Shell::keep_journal); an encounter a run
    // that did not end normally left waits for ":wiederherstellen". True when there is one.
    bool keep_journal(const std::filesystem::path& file) { return shell_.keep_journal(file); }
    // The normal end: the recovery file goes.
    void end() { shell_.end(); }

    // Shows the players' view on `server` from now on, after every change (call it
    // after keep_journal).
    void serve_players(netview::Server& server, EnemyNames naming);

    struct FrontCommand {
        std::string name;                                          // ":ende" ...
        std::string help;                                          // one German line
        std::function<bool(CliApp&, const std::string& rest)> run; // false ends
    };
    static const std::vector<FrontCommand>& front_commands();

private:
    bool front_command(const std::string& line);
    Shell shell_;
};

} // namespace tharnok
