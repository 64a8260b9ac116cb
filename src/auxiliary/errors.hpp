#pragma once
// One exception root for the whole core, one family per module. Front ends catch
// `Error` at the event boundary, describe it in one German line and go on; the undo
// snapshot taken before the command restores the state.

#include <new>
#include <stdexcept>
#include <string>

namespace tharnok {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A rule table, archetype, beast or group file that does not match its format, or a
// name missing from a table. Aborts only the operation at hand.
class DataError : public Error {
public:
    using Error::Error;
};

// A state the rules never produce themselves (an unknown deferred-action kind ...).
class InternalError : public Error {
public:
    using Error::Error;
};

// A scripted random source ran out of draws (terminal front end and tests only).
class RandomExhausted : public Error {
public:
    using Error::Error;
};

// One German line for any exception: an Error's own text, which is German; for others
// (out of memory, a fault of a library) a German line before the system's text, so
// that no English text alone reaches the person at the table.
inline std::string fault_text(const std::exception& e) {
    if (dynamic_cast<const Error*>(&e)) return e.what();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "Nicht genug Arbeitsspeicher.";
    return std::string("Interner Fehler (") + e.what() + ")";
}

} // namespace tharnok
