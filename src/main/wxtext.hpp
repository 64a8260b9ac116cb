#pragma once
// Text between the core (UTF-8 bytes) and the toolkit. A plain char* conversion would
// go through the C locale and lose every umlaut, so all text passes through here.

#include <string>
#include <string_view>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

namespace tharnok {

inline wxString u8(std::string_view text) {
    wxString s = wxString::FromUTF8(text.data(), text.size());
    // Bytes that are no UTF-8 would vanish; show them as Latin-1 instead.
    if (s.empty() && !text.empty()) s = wxString(text.data(), wxConvISO8859_1, text.size());
    return s;
}

inline std::string from_wx(const wxString& text) { return text.utf8_string(); }

// The entries of a list control.
inline wxArrayString to_choices(const std::vector<std::string>& names) {
    wxArrayString choices;
    for (const auto& n : names)
        choices.Add(u8(n));
    return choices;
}

} // namespace tharnok
