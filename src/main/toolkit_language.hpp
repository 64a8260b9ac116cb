#pragma once
// The language of the toolkit's own texts: file dialogs, stock buttons, the text
// fields' menus. Every text of the program is German, so the toolkit's are too, where
// the machine has a German locale and the toolkit's German catalogs. Only the messages
// change: numbers keep the "C" form in which files, typed lines and the overview write
// and read them.

#include <string>
#include <vector>

namespace tharnok {

// The German locales tried for the messages, best first.
std::vector<std::string> german_locales();

// Sets the first of `locales` that the machine has for the messages (LC_MESSAGES:
// what the toolkit's own catalogs follow) and the toolkit's German catalog for the
// texts it translates itself. Every other category keeps what it had; LC_NUMERIC is
// "C" afterwards in any case. Returns the locale set, or "" when the machine has none
// of them: then nothing changes and the toolkit speaks English.
std::string use_german_toolkit_texts(const std::vector<std::string>& locales = german_locales());

} // namespace tharnok
