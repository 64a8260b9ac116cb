// The recovery file in the user's state folder.
#include "persistence/journal.hpp"

#include "persistence/document.hpp"
#include "auxiliary/files.hpp"
#include "persistence/savefile.hpp"

#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <optional>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tharnok {

namespace {

// What one write puts in the file, taken from the encounter on the calling thread:
// the fighters' texts in slot order and the combat list's own members. Only texts
// cross to the writer, never a fighter or its handle.
struct Document {
    std::vector<std::pair<std::shared_ptr<const std::string>, std::int64_t>> fighters;
    std::string tail; // "{...}" of the combat list's own members
    std::optional<std::uint64_t> seed;
    MessageLog::Pieces log; // the content of one JSON string
};

std::string assemble(const Document& d) {
    std::size_t size = d.tail.size() + 100;
    for (const auto& piece : d.log)
        size += piece->size();
    for (const auto& [text, slot] : d.fighters)
        size += text->size() + 40;
    std::string out;
    out.reserve(size);
    out += "{\"combatlist\":{\"combatants\":[";
    bool first = true;
    for (const auto& [text, slot] : d.fighters) {
        if (!first) out += ',';
        first = false;
        out += "{\"combatant\":";
        out += *text;
        out += ",\"slot\":";
        out += std::to_string(slot);
        out += '}';
    }
    out += "],";
    out.append(d.tail, 1); // its members follow the fighters
    out += ",\"format\":\"" + FORMAT_NAME + "\",\"format_version\":" + std::to_string(FORMAT_VERSION);
    // Beside the encounter, where the reader of a save file does not look.
    if (!d.log.empty()) {
        out += ",\"log\":\"";
        for (const auto& piece : d.log)
            out += *piece;
        out += '"';
    }
    if (d.seed) out += ",\"seed\":" + std::to_string(*d.seed);
    out += "}";
    return out;
}

} // namespace

// The one thread that writes the file, so that a command does not wait for the
// disk. It keeps only the newest document handed over; the calling thread waits
// for it only at flush() and remove(). Everything below `m` is guarded by it.
struct Journal::Writer {
    Writer(std::filesystem::path f, WriteFile w) : file(std::move(f)), write_file(std::move(w)) {
        thread = std::thread([this] { run(); });
    }
    ~Writer() {
        {
            std::lock_guard lock(m);
            stopping = true;
        }
        wake.notify_one();
        thread.join(); // writes a pending document first
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Hands over `d`; returns a failure of an earlier write not yet told.
    std::string hand(Document d) {
        std::string failed;
        {
            std::lock_guard lock(m);
            if (pending) std::swap(*pending, d); // the older one is dropped below
            else pending = std::move(d);
            failed = std::exchange(failure, {});
        }
        wake.notify_one();
        return failed;
    }

    // Waits until the writer has nothing left (`drop`: a pending document is not
    // written); returns a failure not yet told.
    std::string wait(bool drop) {
        std::optional<Document> dropped;
        std::unique_lock lock(m);
        if (drop) std::swap(dropped, pending);
        idle.wait(lock, [this] { return !pending && !busy; });
        return std::exchange(failure, {});
    }

    void run() {
        std::unique_lock lock(m);
        for (;;) {
            wake.wait(lock, [this] { return pending || stopping; });
            if (!pending) return;
            Document d = std::move(*pending);
            pending.reset();
            busy = true;
            lock.unlock();
            std::string failed = write(d);
            d = {};
            lock.lock();
            busy = false;
            if (failure.empty()) failure = std::move(failed);
            idle.notify_all();
        }
    }

    std::string write(const Document& d) const {
        try {
            create_folder_of(file.string());
            // Replaced whole or not at all, as every save: a crash mid-write leaves
            // the previous state.
            const std::string text = assemble(d);
            if (write_file) write_file(file.string(), text);
            else write_file_atomically(file.string(), text);
        } catch (const std::exception& e) {
            return fault_text(e);
        }
        return "";
    }

    const std::filesystem::path file;
    const WriteFile write_file;
    std::mutex m;
    std::condition_variable wake; // for the writer: a document, or the end
    std::condition_variable idle; // for the caller: the writer has nothing left
    std::optional<Document> pending;
    bool busy = false;     // a document is being written
    bool stopping = false; // the journal goes
    std::string failure;   // of a write, not yet told
    std::thread thread;
};

Journal::Journal(std::filesystem::path file, WriteFile write_file) : file_(std::move(file)) {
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
        return;
    }
    writer_ = std::make_unique<Writer>(file_, std::move(write_file));
}

Journal::~Journal() {
    writer_.reset(); // before the lock goes
    if (lock_ >= 0) ::close(lock_);
}

Journal::Journal(Journal&& o) noexcept
    : file_(std::move(o.file_)), seed_(o.seed_), log_(o.log_), lock_(o.lock_), writer_(std::move(o.writer_)),
      written_(std::move(o.written_)) {
    o.file_.clear();
    o.lock_ = -1;
}

Journal& Journal::operator=(Journal&& o) noexcept {
    if (this != &o) {
        writer_.reset();
        if (lock_ >= 0) ::close(lock_);
        file_ = std::move(o.file_);
        seed_ = o.seed_;
        log_ = o.log_;
        lock_ = o.lock_;
        writer_ = std::move(o.writer_);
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
    if (!writer_) return "";
    Document d;
    try {
        // Both in slot order: one walk finds each fighter's last text, if its handle
        // is unchanged.
        std::vector<Written> now;
        now.reserve(list.combatants.size());
        d.fighters.reserve(list.combatants.size());
        auto old = written_.begin();
        for (const auto& e : list.combatants.entries()) {
            while (old != written_.end() && old->slot < e.slot)
                ++old;
            Written w = old != written_.end() && old->slot == e.slot && old->fighter == e.fighter
                            ? std::move(*old)
                            : Written{e.slot, e.fighter,
                                      std::make_shared<const std::string>(to_dict(*e.fighter).dump())};
            d.fighters.emplace_back(w.text, e.slot);
            now.push_back(std::move(w));
        }
        written_ = std::move(now);
        d.tail = list_fields(list).dump();
        d.seed = seed_;
        if (log_) d.log = log_->json_pieces(LOG_KEPT);
    } catch (const json::exception&) {
        written_.clear();
        return "Ein Text des Kampfes ist kein gültiges UTF-8.";
    } catch (const Error& e) {
        written_.clear();
        return e.what();
    }
    return writer_->hand(std::move(d));
}

std::string Journal::flush() { return writer_ ? writer_->wait(false) : ""; }

combatlist Journal::restore(Services& services) const { return load_combatlist(file_.string(), services); }

Journal::Recovered Journal::read(const std::filesystem::path& file, Services& services) {
    const std::string text = read_regular_file(file.string(), file.string(), FileKind::save);
    combatlist list = decode_save(text, services);
    return {std::move(list), log_in_document(text)};
}

void Journal::remove() {
    written_.clear();
    if (!writer_) return;
    // Nothing is written after this unless handed over anew.
    writer_->wait(true);
    std::error_code ec;
    std::filesystem::remove(file_, ec);
}

} // namespace tharnok
