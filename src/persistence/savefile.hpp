#pragma once
// The JSON save file of a whole encounter.

#include "auxiliary/errors.hpp"
#include "combatlist/combatlist.hpp"

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace tharnok {

// A refused save file; the message is German and shown to the user as it stands.
class PersistenceError : public Error {
public:
    using Error::Error;
};

inline const std::string FORMAT_NAME = "tharnok-save";
inline constexpr int FORMAT_VERSION = 1;

// The system calls of a write, in the order they come. The defaults are the system's
// own (`system_calls()`); a test hands in calls that fail one after the other.
class WriteCalls {
public:
    virtual ~WriteCalls() = default;
    virtual int make_temp(char* name);                                // mkstemp: the temporary file
    virtual int change_mode(int fd, mode_t mode);                     // fchmod
    virtual ssize_t write(int fd, const char* data, std::size_t size); // write
    virtual int sync(int fd);                                         // fsync of the file
    virtual int close(int fd);                                        // close of the file, then of the folder
    virtual int rename(const char* from, const char* to);             // rename over the target
    virtual int open_folder(const char* path);                        // open of the folder
    virtual int sync_folder(int fd);                                  // fsync of the folder
};
WriteCalls& system_calls();

// Writes the encounter to `path`; throws Error with a text on failure. The file is
// replaced whole or not at all: a failed save leaves an existing file as it was.
void save_combatlist(const std::string& path, const combatlist& list, WriteCalls& calls = system_calls());
// Reads an encounter; throws PersistenceError (German message) when refused and
// Error when the file cannot be read. Changes nothing itself.
combatlist load_combatlist(const std::string& path, Services& services);

// Writes `text` to `path` the way every save is written: replaced whole or not at
// all; throws Error with a German text on failure.
// Left-over temporary files of a write (".thk-XXXXXX", older than this run) in the
// folder are removed first.
void write_file_atomically(const std::string& path, const std::string& text, WriteCalls& calls = system_calls());
// Creates the folder `path` lies in, with the folders above it, where missing; throws
// Error with a German text on failure.
void create_folder_of(const std::string& path);

// The text of the save file, and the reader's steps on such a text.
std::string encode_save(const combatlist& list);
combatlist decode_save(const std::string& text, Services& services);

} // namespace tharnok
