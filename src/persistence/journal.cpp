// The recovery file in the user's state folder.
#include "persistence/journal.hpp"

#include "persistence/document.hpp"
#include "persistence/savefile.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tharnok {

Journal::Journal(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    const std::string lock = file_.string() + ".lock";
    lock_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file (no state folder) the writes fail and say why.
    if (lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock_);
        lock_ = -1;
        file_.clear(); // another run keeps this file
    }
}

Journal::~Journal() {
    if (lock_ >= 0) ::close(lock_);
}

Journal::Journal(Journal&& o) noexcept
    : file_(std::move(o.file_)), lock_(o.lock_), written_(std::move(o.written_)) {
    o.file_.clear();
    o.lock_ = -1;
}

Journal& Journal::operator=(Journal&& o) noexcept {
    if (this != &o) {
        if (lock_ >= 0) ::close(lock_);
        file_ = std::move(o.file_);
        lock_ = o.lock_;
        written_ = std::move(o.written_);
        o.file_.clear();
        o.lock_ = -1;
    }
    return *this;
}

std::filesystem::path Journal::state_file(const std::string& name) {
    namespace fs = std::filesystem;
    // The base-directory convention: a relative value is to be ignored.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "tharnok" / name;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "state" / "tharnok" / name;
    return {};
}

bool Journal::left_behind() const {
    std::error_code ec;
    return !file_.empty() && std::filesystem::is_regular_file(file_, ec);
}

std::string Journal::write(const combatlist& list) {
    if (file_.empty()) return "";
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) return "Kann den Ordner " + file_.parent_path().string() + " nicht anlegen: " + ec.message();
    try {
        std::map<const combatant*, Written> now;
        std::string entries;
        for (const auto& e : list.combatants.entries()) {
            auto it = written_.find(e.fighter.get());
            Written w = it != written_.end() ? std::move(it->second) : Written{e.fighter, to_dict(*e.fighter).dump()};
            if (!entries.empty()) entries += ',';
            entries += "{\"combatant\":" + w.text + ",\"slot\":" + std::to_string(e.slot) + "}";
            now.emplace(e.fighter.get(), std::move(w));
        }
        written_ = std::move(now);
        const std::string tail = list_fields(list).dump(); // "{...}": its members follow the fighters
        const std::string text = "{\"combatlist\":{\"combatants\":[" + entries + "]," + tail.substr(1) +
                                 ",\"format\":\"" + FORMAT_NAME + "\",\"format_version\":" +
                                 std::to_string(FORMAT_VERSION) + "}";
        // Replaced whole or not at all, as every save: a crash mid-write leaves the
        // previous state.
        write_file_atomically(file_.string(), text);
    } catch (const json::exception&) {
        written_.clear();
        return "Ein Text des Kampfes ist kein gültiges UTF-8.";
    } catch (const Error& e) {
        written_.clear();
        return e.what();
    }
    return "";
}

combatlist Journal::restore(Services& services) const { return load_combatlist(file_.string(), services); }

void Journal::remove() {
    written_.clear();
    if (file_.empty()) return;
    std::error_code ec;
    std::filesystem::remove(file_, ec);
}

} // namespace tharnok
