#pragma once
// The recovery file: after every change the encounter is written to a file in the
// user's state folder, replaced whole each time; a normal end removes it. A file
// found at start is what a crash, a killed process or a power cut left behind.

#include "combatlist/combatlist.hpp"
#include "persistence/message_log.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tharnok {

class Journal {
public:
    // Writes a whole file; throws Error with a German text on failure.
    using WriteFile = std::function<void(const std::string& path, const std::string& text)>;

    // `file` empty: no journal is kept (tests, or a state folder that cannot be made).
    // While a journal lives it holds a lock beside its file, so a second run of the
    // same front end keeps none of its own and leaves the first one's file alone; the
    // system drops the lock with the process, however it ends. `write_file` empty:
    // the file is written as every save is (atomically, flushed to disk).
    explicit Journal(std::filesystem::path file = {}, WriteFile write_file = {});
    // Writes what was handed over and not yet written, then lets the writer go.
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
    // Takes the text of the encounter, encoding only the fighters that changed since
    // the last write, and hands it to the journal's writer thread, which writes the
    // file while the fight goes on; a text still waiting there when the next one
    // comes is dropped for the newer one. "" or the German reason why the text could
    // not be taken, or why an earlier write failed on the writer (each failure is
    // told once). Said once per run by the caller, since the fight goes on without it.
    std::string write(const combatlist& list);
    // The run's dice seed, written beside the encounter from the next write on, so
    // that tharnok-cli --seed rolls the same dice again; none: no seed is written.
    void keep_seed(std::optional<std::uint64_t> seed) { seed_ = seed; }
    // The message log, written beside the encounter from the next write on (its
    // newest LOG_KEPT bytes), so that a restored fight comes back with it; none: no
    // log is written. The log must outlive the journal's writes.
    void keep_log(MessageLog* log) { log_ = log; }
    static constexpr std::size_t LOG_KEPT = std::size_t{16} * 1024 * 1024;
    // Waits until everything handed over is written; "" or the German reason of a
    // failure not yet told.
    std::string flush();
    // The encounter of the recovery file; throws as load_combatlist does.
    combatlist restore(Services& services) const;

    // A recovery file read back: the encounter and the log kept with it ("" in a file
    // that kept none).
    struct Recovered {
        combatlist list;
        std::string log;
    };
    // Reads `file`; throws as load_combatlist does. A log it cannot read is no log.
    static Recovered read(const std::filesystem::path& file, Services& services);
    // The normal end: waits for a write under way, then the file goes.
    void remove();

private:
    struct Writer;

    std::filesystem::path file_;
    std::optional<std::uint64_t> seed_;
    MessageLog* log_ = nullptr;
    int lock_ = -1;
    std::unique_ptr<Writer> writer_;
    // Each fighter's text from the last write, by its shared handle. Holding the
    // handle keeps the fighter shared, so a command that changes it changes a copy
    // under a new handle: an unchanged handle is an unchanged fighter. The texts are
    // never changed once made, so the writer can hold them too; the handles stay on
    // the calling thread.
    struct Written {
        std::int64_t slot;
        std::shared_ptr<combatant> fighter;
        std::shared_ptr<const std::string> text;
    };
    // In slot order, as the roster.
    std::vector<Written> written_;
};

} // namespace tharnok
