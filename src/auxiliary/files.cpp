/*
 * Checks files by their metadata and reads accepted ones in pieces, turning failures into German
 * sentences. The listing check and the reader share refusal_of, so a file is judged by the same
 * rules in both. The reader applies them to the opened descriptor, so what it checks is what it
 * reads, even if the path has changed since the listing. System error numbers get their wording
 * from cause, while refusals for kind or size have sentences of their own.
 */
#include "auxiliary/files.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tharnok {

namespace {

constexpr std::size_t MiB = std::size_t{1024} * 1024;

const char* const NOT_REGULAR = "Das ist keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket).";

const char* kind_name(FileKind kind) {
    switch (kind) {
    case FileKind::data: return "eine Datendatei";
    case FileKind::save: return "einen Spielstand";
    case FileKind::script: return "eine Datei mit Zufallszahlen";
    case FileKind::settings: return "eine Einstellungsdatei";
    case FileKind::icon: return "ein Fenstersymbol";
    }
    return "diese Art Datei";
}

// The limit is divided back to whole MiB, so a save file is reported with "64 MiB".
std::string too_large(FileKind kind) {
    return "Die Datei ist größer als " + std::to_string(size_limit(kind) / MiB) + " MiB, zu groß für " +
           kind_name(kind) + ".";
}

// The refusal of a file already opened or looked at; empty when it may be read.
std::string refusal_of(const struct stat& st, FileKind kind) {
    // A folder is not a regular file either, so it must be tested first to get its own sentence
    // rather than the one about devices and pipes.
    if (S_ISDIR(st.st_mode)) return cause(EISDIR);
    if (!S_ISREG(st.st_mode)) return NOT_REGULAR;
    // The limit itself is still allowed: a data file of 1048576 bytes passes, one of 1048577 is
    // refused.
    if (static_cast<unsigned long long>(st.st_size) > size_limit(kind)) return too_large(kind);
    return {};
}

// Closes the descriptor on every way out of the reader, thrown errors included. Copying is deleted
// because two owners would close the same number twice; a negative value from a failed open is
// never closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::size_t size_limit(FileKind kind) {
    switch (kind) {
    case FileKind::data:
    case FileKind::settings:
    case FileKind::icon: return 1 * MiB;
    case FileKind::save: return 64 * MiB;
    case FileKind::script: return 16 * MiB;
    }
    // Reached only by a value outside the enumerators, which gets the smallest limit.
    return 1 * MiB;
}

// Expects an errno value that the caller has saved. An unlisted number gets the general sentence,
// and the system's text in brackets still tells the cause.
std::string cause(int err) {
    const char* german = nullptr;
    switch (err) {
    case ENOSPC:
    case EDQUOT: german = "Kein Platz mehr auf dem Datenträger"; break;
    case EACCES:
    case EPERM: german = "Keine Berechtigung"; break;
    case EROFS: german = "Das Dateisystem ist schreibgeschützt"; break;
    case EISDIR: german = "Das ist ein Ordner"; break;
    case ENOENT: german = "Den Ordner oder die Datei gibt es nicht"; break;
    case ENOTDIR: german = "Ein Teil des Pfades ist kein Ordner"; break;
    case EFBIG: german = "Die Datei wird zu groß"; break;
    case ENAMETOOLONG: german = "Der Name ist zu lang"; break;
    case ELOOP: german = "Zu viele symbolische Verknüpfungen"; break;
    case EIO: german = "Ein-/Ausgabefehler des Datenträgers"; break;
    case EINTR: german = "Vom System unterbrochen"; break;
    case ETXTBSY: german = "Die Datei ist in Gebrauch"; break;
    case EINVAL: german = "Der Vorgang ist hier nicht möglich"; break;
    case ENXIO:
    case ENODEV: german = "Das Gerät gibt es nicht"; break;
    case ENOMEM: german = "Nicht genug Arbeitsspeicher"; break;
    case EMFILE:
    case ENFILE: german = "Zu viele offene Dateien"; break;
    default: german = "Fehler des Betriebssystems"; break;
    }
    return std::string(german) + " (" + std::strerror(err) + ")";
}

std::string file_refusal(const std::string& path, FileKind kind) {
    struct stat st {};
    // stat follows symbolic links, so a link is judged by its target.
    if (::stat(path.c_str(), &st) != 0) return cause(errno);
    return refusal_of(st, kind);
}

std::string read_regular_file(const std::string& path, const std::string& shown, FileKind kind) {
    const std::string prefix = "Kann nicht lesen: " + shown + ": ";
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        // errno is copied before the message is built, since the calls made for the text may
        // change it.
        const int err = errno;
        throw FileError(prefix + cause(err), err);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        const int err = errno;
        throw FileError(prefix + cause(err), err);
    }
    if (std::string why = refusal_of(st, kind); !why.empty())
        throw FileError(prefix + why, S_ISDIR(st.st_mode) ? EISDIR : 0);
    // A regular file reads the same either way; the flag only kept the open from waiting.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    // The size may have been wrong (a file growing while read, a file of the
    // system's that tells 0): the limit holds for what is read, not what was told.
    const std::size_t limit = size_limit(kind);
    std::string text;
    // The told size has passed refusal_of, so this reserves no more than the kind's limit.
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            // A signal arrived before any byte was read, so repeating the call loses nothing.
            if (errno == EINTR) continue;
            const int err = errno;
            throw FileError(prefix + cause(err), err);
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        // Tested after each piece, so the text exceeds the limit by at most one buffer of 65536
        // bytes before the read is given up.
        if (text.size() > limit) throw FileError(prefix + too_large(kind), 0);
    }
    return text;
}

} // namespace tharnok
