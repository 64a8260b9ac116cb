#pragma once
// One exception root for the whole core, one family per module. Front ends catch
// `Error` at the event boundary, describe it in one German line and go on; the undo
// snapshot taken before the command restores the state.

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

} // namespace tharnok
