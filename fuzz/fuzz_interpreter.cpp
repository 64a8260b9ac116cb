// The command language on a mixed encounter: a player character, non-player
// characters with melee and ranged weapons, a beast, a long action and a deferred
// shot. Every line is run, undone and compared with the state before it, then run
// for good. The overview is drawn (or refused with a message) after every line.
#include "commands.hpp"
#include "harness.hpp"

#include "cli/cli_app.hpp"
#include "persistence/savefile.hpp"

using namespace tharnok;
using namespace tharnok::fuzz;

namespace {

// Front-end commands that name a path write only into the fuzzer's own folder, and
// groups stay small: every line is compared as the whole encounter's save text, and
// a hundred fighters would make each comparison a hundred times slower.
std::string confined(const std::string& line, const DataFolder& folder) {
    for (const char* cmd : {":speichern", ":laden"})
        if (line.rfind(cmd, 0) == 0) return std::string(cmd) + " " + folder.file("stand.thk");
    if (line.rfind(":gruppe ", 0) == 0) {
        const auto blank = line.rfind(' ');
        return line.substr(0, blank) + " 2";
    }
    return line;
}

std::string state(const combatlist& list) {
    try {
        return encode_save(list);
    } catch (const std::exception& e) {
        finding(std::string("the encounter does not save: ") + e.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static DataFolder folder;
    static EngineRandom rng;
    static CollectOutput out;
    static Services services{rng, out, folder.data};
    // Built once; every input starts from a copy of it.
    static const combatlist base = [] {
        CliApp app(services);
        for (const char* line : {"add Hagen 12", ":neu Söldner", ":neu Bogenschütze", ":neu _Wolf",
                                 "2 lang Zauber 3", "3 z", "kr", "3 20", "kr"})
            app.handle(line);
        return app.session().list();
    }();
    rng = EngineRandom(size);
    out.lines.clear();
    CliApp app(services);
    app.session().replace(base);

    const std::string input(reinterpret_cast<const char*>(bytes), size);
    std::size_t start = 0;
    for (int lines = 0; start <= input.size() && lines < 32; ++lines) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string line = confined(input.substr(start, end - start), folder);
        start = end + 1;
        Session& session = app.session();
        if (line != "back" && (line.empty() || line[0] != ':')) {
            // Undo is exact: the line, undone, leaves the encounter as it was.
            const std::string before = state(session.list());
            session.do_it(line);
            session.undo();
            if (state(session.list()) != before) finding("undoing \"" + line + "\" does not restore the encounter");
        }
        app.handle(line);
        answered("overview", [&] { (void)session.list().get_status(); });
        out.lines.clear();
    }
    return 0;
}
