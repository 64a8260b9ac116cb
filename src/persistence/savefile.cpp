// The save file: envelope, atomic writing and the reader's steps in their order.
#include "persistence/savefile.hpp"

#include "auxiliary/files.hpp"
#include "persistence/document.hpp"

#include <cerrno>
#include <cstring>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tharnok {

namespace {

// A failure of one system call while saving; carries errno for the message.
struct WriteFailure {
    int err;
};

// The call again while the system reports it interrupted (a signal arrived); a
// call interrupted has done nothing, so repeating it is safe.
template <class Call> auto again_if_interrupted(Call call) {
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

void write_all(WriteCalls& sys, int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = again_if_interrupted([&] { return sys.write(fd, text.data() + done, text.size() - done); });
        if (n < 0) throw WriteFailure{errno};
        done += static_cast<std::size_t>(n); // a short write goes on where it stopped
    }
}

// The name of the temporary file, short so that a name near the system's limit
// still leaves room for it.
constexpr std::string_view TEMP_NAME = ".thk-XXXXXX";

// When this run began. A temporary file older than that was left by a run that ended
// in the middle of a write (killed, or the computer stopped): no write under way
// still needs it.
const std::time_t RUN_START = std::time(nullptr);

void remove_left_over(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (n.size() != TEMP_NAME.size() || !n.starts_with(TEMP_NAME.substr(0, 5))) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < RUN_START)
            ::unlink(it->path().c_str());
    }
}

// While one lives, a write past the file-size limit fails with EFBIG instead of the
// signal that would end the program and leave the temporary file behind. The
// signal's disposition belongs to the whole process and two threads may save at
// once (a save and the recovery file's writer): the first one in sets it, the last
// one out puts back what was there before.
class IgnoreFileSizeSignal {
public:
    IgnoreFileSizeSignal() {
        std::lock_guard lock(mutex_);
        if (holders_++ > 0) return;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        active_ = ::sigaction(SIGXFSZ, &ignore, &before_) == 0;
    }
    ~IgnoreFileSizeSignal() {
        std::lock_guard lock(mutex_);
        if (--holders_ == 0 && active_) ::sigaction(SIGXFSZ, &before_, nullptr);
    }
    IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
    IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;

private:
    static inline std::mutex mutex_;
    static inline int holders_ = 0;
    static inline struct sigaction before_ {};
    static inline bool active_ = false;
};

// The mode mask of the process, read once before main() starts any thread: reading
// it means setting it, and another thread creating a file meanwhile would get the
// mode the mask was set to for the moment.
const mode_t CREATION_MASK = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

// The file a save to `path` replaces: through symbolic links (a dangling one names
// the file to create), so the link itself stays.
std::filesystem::path save_target(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path target(path);
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        if (hops == 40) throw WriteFailure{ELOOP};
        std::error_code ec;
        fs::path next = fs::read_symlink(target, ec);
        if (ec) throw WriteFailure{ec.value()};
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

// Writes `text` next to `path` and renames it over it, so an existing file is
// either replaced whole or left as it was. This needs write permission on the
// folder, not only on the file.
void write_atomically(const std::string& path, const std::string& text, WriteCalls& sys) {
    namespace fs = std::filesystem;
    const std::string prefix = "Kann nicht schreiben: " + path + ": ";
    fs::path target;
    try {
        target = save_target(path);
    } catch (const WriteFailure& f) {
        throw Error(prefix + cause(f.err));
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // Renaming over a folder fails anyway; over a pipe or a device it would put a
    // plain file in place of something that is none.
    if (exists && S_ISDIR(existing.st_mode)) throw Error(prefix + cause(EISDIR));
    if (exists && !S_ISREG(existing.st_mode))
        throw Error(prefix + "Das ist keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket).");
    const fs::path dir = target.parent_path();
    const std::string folder = dir.empty() ? std::string(".") : dir.string();
    remove_left_over(dir);
    const std::string tmpl = (dir / TEMP_NAME).string();
    std::vector<char> name;
    IgnoreFileSizeSignal no_signal;
    int fd = again_if_interrupted([&] {
        name.assign(tmpl.begin(), tmpl.end()); // a failed try may have changed it
        name.push_back('\0');
        return sys.make_temp(name.data());
    });
    if (fd < 0) {
        const int err = errno;
        // The folder is there but takes no new file (a file system of the system's
        // own, such as /proc): "no such file" would be wrong about a file that exists.
        std::error_code ec;
        if (err == ENOENT && fs::is_directory(folder, ec))
            throw Error(prefix + "Im Ordner " + folder + " kann keine Datei angelegt werden (" + std::strerror(err) +
                        ")");
        throw Error(prefix + cause(err));
    }
    const std::string tmp(name.data());
    auto discard = [&] {
        if (fd >= 0) sys.close(fd);
        ::unlink(tmp.c_str());
    };
    try {
        const mode_t mode = exists ? existing.st_mode & 07777 : static_cast<mode_t>(0666 & ~CREATION_MASK);
        if (again_if_interrupted([&] { return sys.change_mode(fd, mode); }) != 0) throw WriteFailure{errno};
        write_all(sys, fd, text);
        if (again_if_interrupted([&] { return sys.sync(fd); }) != 0) throw WriteFailure{errno};
        const int closed = sys.close(fd);
        fd = -1; // released even when close reports a fault
        // Interrupted, the descriptor is gone all the same and the text is on the disk
        // already (synced above): nothing is missing.
        if (closed != 0 && errno != EINTR) throw WriteFailure{errno};
        if (again_if_interrupted([&] { return sys.rename(tmp.c_str(), target.c_str()); }) != 0)
            throw WriteFailure{errno};
    } catch (const WriteFailure& f) {
        discard();
        throw Error(prefix + cause(f.err));
    } catch (...) { // out of memory: the temporary file goes all the same
        discard();
        throw;
    }
    // Make the rename itself durable; the new file is complete either way. A folder
    // that cannot be opened for reading, or a file system that syncs no folder, is
    // left as it is; a disk that fails here is told.
    const int dfd = again_if_interrupted([&] { return sys.open_folder(folder.c_str()); });
    if (dfd < 0) return;
    const int synced = again_if_interrupted([&] { return sys.sync_folder(dfd); });
    const int err = errno;
    sys.close(dfd);
    if (synced != 0 && err != EINVAL && err != ENOTSUP && err != EBADF && err != EROFS)
        throw Error(prefix + "Der Ordner ließ sich nicht auf den Datenträger schreiben (die Datei selbst ist "
                             "vollständig): " + cause(err));
}

// White space before the first character; JSON itself allows only the first four.
constexpr const char* BLANKS = " \t\n\r\f\v";
constexpr std::string_view BOM = "\xEF\xBB\xBF";

// Far deeper than any save file; keeps the recursive work on a document (copying,
// printing) from running out of stack on a hostile one.
constexpr std::size_t MAX_DEPTH = 100;

// Builds the document from the parser's events and stops at what a document may
// not hold: nesting beyond MAX_DEPTH and numbers that would silently change (a
// whole number beyond 64 bits, which the parser turns into a real, or a real
// beyond the double range). `refusal` then holds the German message.
class DocumentBuilder : public json::json_sax_t {
public:
    explicit DocumentBuilder(json& root) : root_(root) {}
    std::string refusal;

    bool null() override { return put(nullptr); }
    bool boolean(bool v) override { return put(v); }
    bool number_integer(json::number_integer_t v) override { return put(v); }
    bool number_unsigned(json::number_unsigned_t v) override { return put(v); }
    bool number_float(json::number_float_t v, const json::string_t& text) override {
        if (text.find_first_of(".eE") == std::string::npos) return out_of_range(text);
        return put(v);
    }
    bool string(json::string_t& v) override { return put(std::move(v)); }
    bool binary(json::binary_t&) override { return false; } // never produced by a text
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(json::string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string& token, const json::exception& e) override {
        return e.id == 406 ? out_of_range(token) : false; // 406: a real beyond the double range
    }

private:
    json& place(json v) {
        if (open_.empty()) return root_ = std::move(v);
        json& top = *open_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return top.back();
        }
        return top[key_] = std::move(v); // a repeated key: the last one wins
    }
    bool put(json v) {
        place(std::move(v));
        return true;
    }
    bool open(json container) {
        if (open_.size() >= MAX_DEPTH) {
            refusal =
                "Die Datei ist zu tief verschachtelt (mehr als " + std::to_string(MAX_DEPTH) + " Ebenen).";
            return false;
        }
        open_.push_back(&place(std::move(container)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }
    bool out_of_range(const std::string& token) {
        // A number token is ASCII, so it can be cut anywhere.
        const std::string shown = token.size() > 40 ? token.substr(0, 40) + "…" : token;
        refusal = "Die Zahl " + shown + " in der Datei liegt außerhalb des darstellbaren Bereichs.";
        return false;
    }

    json& root_;
    std::vector<json*> open_;
    std::string key_;
};

} // namespace

std::string encode_save(const combatlist& list) {
    json doc = json::object();
    doc["format"] = FORMAT_NAME;
    doc["format_version"] = FORMAT_VERSION;
    doc["combatlist"] = to_dict(list);
    try {
        return doc.dump(2);
    } catch (const json::exception&) {
        // Names typed at the command line may hold bytes that are no UTF-8 text.
        throw SaveFormatError(
            "Ein Text des Kampfes ist kein gültiges UTF-8 und kann nicht gespeichert werden.");
    }
}

int WriteCalls::make_temp(char* name) { return ::mkstemp(name); }
int WriteCalls::change_mode(int fd, mode_t mode) { return ::fchmod(fd, mode); }
ssize_t WriteCalls::write(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int WriteCalls::sync(int fd) { return ::fsync(fd); }
int WriteCalls::close(int fd) { return ::close(fd); }
int WriteCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int WriteCalls::open_folder(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
int WriteCalls::sync_folder(int fd) { return ::fsync(fd); }

WriteCalls& system_calls() {
    static WriteCalls calls;
    return calls;
}

void write_file_atomically(const std::string& path, const std::string& text, WriteCalls& calls) {
    write_atomically(path, text, calls);
}

void create_folder_of(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw Error("Kann den Ordner " + folder.string() + " nicht anlegen: " + cause(ec.value()));
}

void save_combatlist(const std::string& path, const combatlist& list, WriteCalls& calls) {
    // The whole document is built first: a failure here leaves the file untouched.
    const std::string text = encode_save(list);
    write_atomically(path, text, calls);
}

combatlist decode_save(const std::string& text, Services& services) {
    if (!valid_utf8(text))
        throw PersistenceError("Die Datei ist kein UTF-8-kodierter Tharnok-JSON-Spielstand.");
    // Some editors put a byte order mark before the text; it is no content.
    std::string_view body(text);
    if (body.starts_with(BOM)) body.remove_prefix(BOM.size());
    const auto first = body.find_first_not_of(BLANKS);
    if (first == std::string::npos) throw PersistenceError("Die Datei ist leer.");
    json doc;
    DocumentBuilder builder(doc);
    // The parser ends its input at a NUL byte, which a JSON text never holds: what
    // follows it would go unread.
    const bool parsed = body.find('\0') == std::string_view::npos && json::sax_parse(body, &builder);
    if (!parsed) {
        if (!builder.refusal.empty()) throw PersistenceError(builder.refusal);
        // A text that begins like a JSON value is a damaged JSON file, not an old save.
        if (std::string_view("{[\"-0123456789").find(body[first]) != std::string_view::npos)
            throw PersistenceError("Die Datei enthält kein gültiges JSON.");
        throw PersistenceError(
            "Die Datei ist kein JSON-Spielstand; Spielstände im alten Tharnok-Format (vor JSON) werden "
            "nicht mehr unterstützt. Bitte einen JSON-Spielstand verwenden.");
    }
    if (!doc.is_object()) throw PersistenceError("Der Spielstand muss ein JSON-Objekt enthalten.");
    auto format = doc.find("format");
    if (format == doc.end() || *format != FORMAT_NAME)
        throw PersistenceError("Unbekanntes Tharnok-Spielstandformat.");
    auto version = doc.find("format_version");
    if (version == doc.end() || !version->is_number() || version->get<double>() != 1.0)
        throw PersistenceError("Nicht unterstützte Spielstandversion: " +
                               (version == doc.end() ? std::string("(fehlt)") : render_value(*version)));
    auto cl = doc.find("combatlist");
    if (cl == doc.end()) throw PersistenceError("Im Spielstand fehlt der Kampfstatus.");
    try {
        return combatlist_from_dict(*cl, services);
    } catch (const SaveFormatError& e) {
        throw PersistenceError(std::string("Ungültiger Tharnok-Spielstand: ") + e.what());
    }
}

combatlist load_combatlist(const std::string& path, Services& services) {
    return decode_save(read_regular_file(path, path, FileKind::save), services);
}

} // namespace tharnok
