#pragma once
// Text that comes from a file or a typed line, made safe to stand in an HTML page:
// the page shows its characters and never reads them as markup.

#include <string>
#include <string_view>

namespace tharnok {

// `&`, `<`, `>`, `"` and `'` as character references; every other byte unchanged,
// so a text without these characters comes back byte for byte.
std::string html_escape(std::string_view text);
// The same, appended to `out` (a page built piece by piece needs no temporary).
void html_escape_to(std::string& out, std::string_view text);

} // namespace tharnok
