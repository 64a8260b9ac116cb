/*
 * Escapes text byte by byte, which leaves UTF-8 characters whole because their multi-byte
 * sequences contain no ASCII bytes.
 */
#include "auxiliary/html.hpp"

namespace tharnok {

std::string html_escape(std::string_view text) {
    std::string out;
    // A lower bound, as each reference is longer than its character.
    out.reserve(text.size());
    html_escape_to(out, text);
    return out;
}

void html_escape_to(std::string& out, std::string_view text) {
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += ch;
        }
    }
}

} // namespace tharnok
