#include "main/toolkit_language.hpp"

#include <clocale>
#include <libintl.h>
#include <wx/translation.h>

namespace tharnok {

std::vector<std::string> german_locales() { return {"de_DE.UTF-8", "de_AT.UTF-8", "de_CH.UTF-8"}; }

std::string use_german_toolkit_texts(const std::vector<std::string>& locales) {
    // Numbers are read and written with a point everywhere (the C library's and the
    // streams' conversions follow LC_NUMERIC); whatever set it before, it is "C" now.
    std::setlocale(LC_NUMERIC, "C");
    std::string chosen;
    for (const std::string& name : locales)
        if (std::setlocale(LC_MESSAGES, name.c_str())) {
            chosen = name;
            break;
        }
    // A failed setlocale changes nothing: the messages stay as they were.
    if (chosen.empty()) return chosen;
    // The C library's own messages now read German too (the system's reason after a
    // failed file operation); they come in UTF-8, as every other text of the program,
    // not in the character set of LC_CTYPE, which the toolkit leaves at "C" and which
    // would turn every umlaut into "?".
    bind_textdomain_codeset("libc", "UTF-8");
    // The toolkit's own strings come from its catalog, not from the C library: German
    // for them too. Without the catalog installed they stay English.
    auto* translations = new wxTranslations();
    translations->SetLanguage("de");
    translations->AddStdCatalog();
    wxTranslations::Set(translations); // takes ownership, frees the one set before
    return chosen;
}

} // namespace tharnok
