// tharnok-cli: the terminal front end.
#include "auxiliary/errors.hpp"
#include "auxiliary/files.hpp"
#include "cli/cli_app.hpp"
#include "combatlist/datacheck.hpp"
#include "netview/qr.hpp"
#include "netview/server.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <editline/readline.h>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <unistd.h>

using namespace tharnok;

namespace {

// The caller returns this value as the exit code. The codes are 0 for a normal end, 1 for data
// problems or a players' view that does not start, 2 for a wrong call, 3 for a used-up random
// script and 4 for an uncaught fault.
int usage_error(const std::string& msg) {
    std::cerr << "tharnok-cli: " << msg << "\n"
              << "Aufruf: tharnok-cli [--seed N] [--random-script DATEI] [--spieleransicht PORT\n"
              << "                    [--spieleransicht-adresse ADRESSE]... [--gegner-nummern]]\n"
              << "        tharnok-cli --check-data\n";
    return 2;
}

// Gives null and fills `error` when the file cannot be read or a line is malformed. One bad line
// rejects the whole script, so a run never starts with part of its dice.
std::unique_ptr<Random> read_script(const std::string& path, std::string& error) {
    std::string text;
    try {
        text = read_regular_file(path, path, FileKind::script);
    } catch (const FileError& e) {
        error = e.what();
        return nullptr;
    }
    auto rng = std::make_unique<ScriptedRandom>();
    std::istringstream in(text);
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and "#" lines are skipped, so the number in the message
        // matches the line in the user's editor.
        ++lineno;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto v = parse_decimal(line);
        // The range is half open, as the message says: 0 is accepted and 1 is refused.
        if (!v || *v < 0.0 || *v >= 1.0) {
            error = path + ", Zeile " + std::to_string(lineno) + ": keine Zahl von 0 bis unter 1: " + line;
            return nullptr;
        }
        rng->push(*v);
    }
    return rng;
}

// A seed is any number of the engine's 64 bits, as every unseeded run names its own.
std::string read_seed(const std::string& text, std::uint64_t& seed) {
    if (!is_unsigned_int(text)) return "--seed braucht eine ganze Zahl ab 0.";
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // Tested apart from the other errors because the text is a proper number here, merely above
    // 18446744073709551615; from_chars leaves `seed` unchanged in that case.
    if (ec == std::errc::result_out_of_range) {
        // A very long argument is cut to its first 40 characters to keep the message readable.
        const std::string shown = text.size() > 40 ? text.substr(0, 40) + "…" : text;
        return "--seed: Die Zahl " + shown + " ist zu groß (höchstens " +
               std::to_string(std::numeric_limits<std::uint64_t>::max()) + ").";
    }
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // pointer must be compared too.
    if (ec != std::errc() || end != text.data() + text.size()) return "--seed braucht eine ganze Zahl ab 0.";
    return "";
}

// False means the end of the input. The prompt and the history exist only in interactive use.
bool next_line(bool interactive, std::string& line) {
    if (!interactive) return static_cast<bool>(std::getline(std::cin, line));
    char* raw = readline("tharnok> ");
    if (!raw) return false;
    // readline hands over a buffer from malloc, so the text is copied before the buffer is freed
    // below. Empty lines stay out of the history.
    line = raw;
    if (*raw) add_history(raw);
    std::free(raw);
    return true;
}

// The data checker: one line per problem, then a summary; exit 1 on any problem.
int check_data_files() {
    const DataFolders folders = DataFolders::standard();
    for (const auto& line : data_sources(folders))
        std::cout << line << '\n';
    const auto problems = check_data(folders);
    for (const auto& p : problems)
        std::cout << p << '\n';
    if (problems.empty())
        std::cout << "Keine Probleme gefunden.\n";
    else if (problems.size() == 1)
        std::cout << "1 Problem gefunden.\n";
    else
        std::cout << problems.size() << " Probleme gefunden.\n";
    std::cout.flush();
    return problems.empty() ? 0 : 1;
}

// Reads all options first, then loads the rules, then builds the application and loops over the
// input. The declaration order matters: Services holds references to the dice, the output and the
// rules, so these must be declared before the application that uses them.
int run(int argc, char** argv) {
    std::unique_ptr<Random> rng;
    bool check = false;
    std::optional<int> view_port;
    std::vector<std::string> view_addresses;
    EnemyNames naming = EnemyNames::names;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--check-data") {
            check = true;
        } else if (arg == "--gegner-nummern") {
            naming = EnemyNames::numbered;
        } else if ((arg == "--seed" || arg == "--random-script" || arg == "--spieleransicht" ||
                    arg == "--spieleransicht-adresse") &&
                   i + 1 >= argc) {
            // This branch stands before those that take a value, so their argv[++i] cannot run
            // past the last argument.
            return usage_error(arg + " braucht einen Wert.");
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (std::string error = read_seed(argv[++i], seed); !error.empty()) return usage_error(error);
            // --seed and --random-script fill the same pointer, so the later one on the command
            // line wins.
            rng = std::make_unique<EngineRandom>(seed);
        } else if (arg == "--spieleransicht") {
            auto port = parse_int(argv[++i]);
            if (!port || *port < 0 || *port > 65535)
                return usage_error("--spieleransicht braucht einen Port von 0 bis 65535 (0: ein freier).");
            view_port = static_cast<int>(*port);
        } else if (arg == "--spieleransicht-adresse") {
            const std::string a = argv[++i];
            view_addresses.push_back(a == "alle" ? netview::ALL_ADDRESSES : a);
        } else if (arg == "--random-script") {
            std::string error;
            rng = read_script(argv[++i], error);
            if (!rng) return usage_error(error);
        } else {
            return usage_error("Unbekannte Option: " + arg);
        }
    }
    // Checked after the loop, so that the options may come in any order.
    if (!view_port && (!view_addresses.empty() || naming == EnemyNames::numbered))
        return usage_error("--spieleransicht-adresse und --gegner-nummern gehören zu --spieleransicht PORT.");
    if (check) return check_data_files();
    // Remembered before the pointer is filled, because afterwards a chosen source and a fresh one
    // look alike. Only a fresh one has its seed printed below.
    const bool fresh_dice = !rng;
    if (fresh_dice) rng = std::make_unique<EngineRandom>();

    RuleData data;
    const DataFolders folders = DataFolders::standard();
    try {
        // Rules that cannot be loaded end the run here, before the recovery file is touched or a
        // port is opened.
        data = RuleData::load(folders);
    } catch (const DataError& e) {
        std::cerr << "tharnok-cli: " << e.what() << "\n" << rules_hint(folders) << "\n";
        return 1;
    }
    // Named before anything is rolled, so that --seed replays this run's dice.
    if (fresh_dice) std::cerr << "Startwert der Würfel: " << *rng->seed() << '\n';
    StreamOutput out(std::cout);
    Services services{*rng, out, data};
    CliApp app(services);

    // Depends on standard input alone. In the condition below, keep_journal stands first so that
    // it runs for piped input too; only the hint is left out there.
    const bool interactive = isatty(STDIN_FILENO) != 0;
    // Piped input gets no hint: what a script prints must not depend on earlier runs.
    if (app.keep_journal(Journal::state_file("terminal.thk")) && interactive)
        out.line("Der letzte Lauf endete nicht regulär; \":wiederherstellen\" holt seinen Kampf zurück.");
    // The players' view listens on the loopback address unless told otherwise: a
    // terminal run is often a test or a trial, not a table with phones.
    netview::Server view_server;
    if (view_port) {
        if (view_addresses.empty()) view_addresses.push_back("127.0.0.1");
        // An empty text means that the server is listening.
        const std::string failure = view_server.start(view_addresses, *view_port);
        if (!failure.empty()) {
            app.end();
            std::cerr << "tharnok-cli: " << failure << "\n";
            return 1;
        }
        // Comes after keep_journal, because serve_players wraps the change hook it finds.
        app.serve_players(view_server, naming);
        const auto links = view_server.links();
        for (const auto& link : links)
            out.line("Spieleransicht: " + link);
        // The code is drawn only on a terminal, so redirected output keeps just the plain link
        // lines. It holds the first link alone, even when several addresses are served.
        if (isatty(STDOUT_FILENO) != 0) out.line(netview::qr_text(netview::qr_code(links.front())));
    }

    std::string line;
    try {
        while (next_line(interactive, line)) {
            // Input with Windows line ends would otherwise carry a carriage return into the last
            // word of each command.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!app.handle(line)) break;
        }
    } catch (const RandomExhausted& e) {
        app.end();
        // The results are flushed first, so that they appear before the error message when both
        // streams share a terminal.
        std::cout.flush();
        std::cerr << "tharnok-cli: " << e.what() << "\n";
        return 3;
    }
    app.end();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The last resort: a fault no command caught (out of memory while reading or
    // checking) ends the run with one German line, not with the system's text. The
    // recovery file, written after every command, keeps the encounter.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        // Neither handler calls CliApp::end(), which would remove the recovery file; that is why
        // the encounter can still be restored afterwards.
        std::cout.flush();
        std::cerr << "tharnok-cli: " << fault_text(e) << " Das Programm wird beendet.\n";
    } catch (...) {
        std::cout.flush();
        std::cerr << "tharnok-cli: Unbekannter Fehler. Das Programm wird beendet.\n";
    }
    // Reached only through one of the handlers, as the try block itself returns.
    return 4;
}
