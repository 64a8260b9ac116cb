#pragma once
// The message of the data error that a call raises, for exact-text assertions.

#include "auxiliary/errors.hpp"

#include <functional>
#include <string>

namespace tharnok::testing {

inline std::string message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const DataError& e) {
        return e.what();
    }
    return "(kein Fehler)";
}

} // namespace tharnok::testing
