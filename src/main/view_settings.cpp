/*
 * Keeps three zoom percentages in a small key=value file and steps them along a fixed list of
 * levels. default_file picks the path, load reads it over the defaults, and save writes all three
 * values back. An empty path switches both load and save off without an error.
 */
#include "main/view_settings.hpp"

#include "auxiliary/files.hpp"
#include "auxiliary/num.hpp"
#include "persistence/savefile.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace tharnok {

namespace fs = std::filesystem;

// Relies on ZOOM_LEVELS being in ascending order. From 105, a step in gives 110 and a step out
// gives 100; at 300 a further step in stays at 300.
int zoomed(int percent, ZoomStep step) {
    switch (step) {
    case ZoomStep::reset:
        return 100;
    case ZoomStep::in:
        for (int level : ZOOM_LEVELS)
            if (level > percent) return level;
        return ZOOM_LEVELS.back();
    case ZoomStep::out:
        for (auto it = ZOOM_LEVELS.rbegin(); it != ZOOM_LEVELS.rend(); ++it)
            if (*it < percent) return *it;
        return ZOOM_LEVELS.front();
    }
    return percent;
}

fs::path ViewSettings::default_file() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !fs::path(home).is_absolute()) return {};
        base = fs::path(home) / ".config";
    }
    return base / "tharnok" / "ansicht.conf";
}

void ViewSettings::load() {
    if (file_.empty()) return;
    std::istringstream in;
    try {
        in.str(read_regular_file(file_.string(), file_.string(), FileKind::settings));
    } catch (const FileError&) {
        return; // no file yet, or none to trust: the usual zoom
    }
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const auto value = parse_int(line.substr(eq + 1));
        // The check comes before the casts below, so only listed values reach them: "messages=120"
        // is skipped and the default stays. If a key occurs twice, the last valid line wins.
        if (!value || std::find(ZOOM_LEVELS.begin(), ZOOM_LEVELS.end(), *value) == ZOOM_LEVELS.end()) continue;
        if (key == "overview")
            overview = static_cast<int>(*value);
        else if (key == "messages")
            messages = static_cast<int>(*value);
        else if (key == "players")
            players = static_cast<int>(*value);
    }
}

std::string ViewSettings::save() const {
    if (file_.empty()) return {};
    // The heading must stay free of "=", because load skips only lines without one before it looks
    // at keys.
    const std::string text = "# Tharnok: Zoom der Fenster in Prozent\noverview=" + std::to_string(overview) +
                             "\nmessages=" + std::to_string(messages) + "\nplayers=" + std::to_string(players) +
                             "\n";
    try {
        create_folder_of(file_.string());
        write_file_atomically(file_.string(), text);
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

} // namespace tharnok
