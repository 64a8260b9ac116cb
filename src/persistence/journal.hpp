#pragma once
// The recovery file: after every change the encounter is written to a file in the
// user's state folder, replaced whole each time; a normal end removes it. A file
// found at start is what a crash, a killed process or a power cut left behind.

#include "combatlist/combatlist.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace tharnok {

class Journal {
public:
    // `file` empty: no journal is kept (tests, or a state folder that cannot be made).
    // While a journal lives it holds a lock beside its file, so a second run of the
    // same front end keeps none of its own and leaves the first one's file alone; the
    // system drops the lock with the process, however it ends.
    explicit Journal(std::filesystem::path file = {});
    ~Journal();
    Journal(Journal&& o) noexcept;
    Journal& operator=(Journal&& o) noexcept;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // $XDG_STATE_HOME/tharnok/NAME, or ~/.local/state/tharnok/NAME when that is unset
    // or not absolute; empty when neither can be found.
    static std::filesystem::path state_file(const std::string& name);

    const std::filesystem::path& file() const { return file_; }
    // True when a recovery file lies there (an earlier run did not end normally).
    bool left_behind() const;
    // Writes the encounter as a compact save document, encoding only the fighters
    // that changed since the last write; "" on success, else the German reason. Said
    // once per run by the caller, since the fight goes on without it.
    std::string write(const combatlist& list);
    // The encounter of the recovery file; throws as load_combatlist does.
    combatlist restore(Services& services) const;
    // The normal end: the file goes.
    void remove();

private:
    std::filesystem::path file_;
    int lock_ = -1;
    // Each fighter's text from the last write, by its shared handle. Holding the
    // handle keeps the fighter shared, so a command that changes it changes a copy
    // under a new handle: an unchanged handle is an unchanged fighter.
    struct Written {
        std::shared_ptr<combatant> fighter;
        std::string text;
    };
    std::map<const combatant*, Written> written_;
};

} // namespace tharnok
