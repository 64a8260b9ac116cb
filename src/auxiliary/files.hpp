#pragma once
// Reading a file the program did not write itself: a data file, a save, the recovery
// file, a settings file, a script of random numbers, a window icon. Such a file may be a pipe that
// never answers, a link to a device that never ends, or a huge file copied into the
// wrong folder; none of them may hang the program or fill its memory.

#include "auxiliary/errors.hpp"

#include <cstddef>
#include <string>

namespace tharnok {

// What a file is read as; each kind has a size that no honest file of it comes near.
enum class FileKind { data, save, script, settings, icon };

std::size_t size_limit(FileKind kind);

// A file that could not be read; the message is one German line naming the file.
class FileError : public Error {
public:
    FileError(const std::string& message, int err) : Error(message), err_(err) {}
    // The system's error number of a failed open or read; 0 for a refusal of ours
    // (no regular file, too large).
    int err() const { return err_; }

private:
    int err_;
};

// The common causes of a failed system call in German, the system's own text in
// brackets after them (rarer causes show the system's text alone).
std::string cause(int err);

// Why `path` would be refused, looked at without opening it (for folder listings):
// no regular file, larger than the kind allows, or not there. Empty when it may be read.
std::string file_refusal(const std::string& path, FileKind kind);

// The whole file. It is opened without blocking (a pipe with no writer cannot hang
// the open), refused unless it is a regular file within the kind's size, and only
// then read. Throws FileError: "Kann nicht lesen: SHOWN: <cause>".
std::string read_regular_file(const std::string& path, const std::string& shown, FileKind kind);

} // namespace tharnok
