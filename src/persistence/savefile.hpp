#pragma once
// The JSON save file of a whole encounter.

#include "auxiliary/errors.hpp"
#include "combatlist/combatlist.hpp"

#include <string>

namespace tharnok {

// A refused save file; the message is German and shown to the user as it stands.
class PersistenceError : public Error {
public:
    using Error::Error;
};

inline const std::string FORMAT_NAME = "tharnok-save";
inline constexpr int FORMAT_VERSION = 1;

// Writes the encounter to `path`; throws Error with a text on failure. The file is
// replaced whole or not at all: a failed save leaves an existing file as it was.
void save_combatlist(const std::string& path, const combatlist& list);
// Reads an encounter; throws PersistenceError (German message) when refused and
// Error when the file cannot be read. Changes nothing itself.
combatlist load_combatlist(const std::string& path, Services& services);

// Writes `text` to `path` the way every save is written: replaced whole or not at
// all; throws Error with a German text on failure.
void write_file_atomically(const std::string& path, const std::string& text);
// Creates the folder `path` lies in, with the folders above it, where missing; throws
// Error with a German text on failure.
void create_folder_of(const std::string& path);

// The text of the save file, and the reader's steps on such a text.
std::string encode_save(const combatlist& list);
combatlist decode_save(const std::string& text, Services& services);

} // namespace tharnok
