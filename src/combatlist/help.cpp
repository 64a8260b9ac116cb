// The help texts: topic tables, the alias entries and the printing rule.
#include "combatlist/help.hpp"

#include "auxiliary/errors.hpp"
#include "combatlist/aliases.hpp"

#include <algorithm>
#include <set>

namespace tharnok {

namespace {

// One entry whose key and text take the words of a command alias for "%s".
HelpEntry alias_entry(const std::string& alias_key, bool prefixed, const std::string& key_template,
                      const std::string& text_template) {
    // The prefixed form is for commands whose fighter number follows the word, the plain form for
    // those typed after the number. With aliases x and y the list reads "x" / "y" in the plain
    // form, which the key template # %s turns into # "x" / "y"; the prefixed form reads "x"# /
    // "y"#.
    const std::string list = prefixed ? format_prefixed_aliases(alias_key) : format_aliases(alias_key);
    // Key and text receive the same quoted list, while the third member takes the bare words,
    // since those are compared and not shown. The argument list has one element, so a template
    // needs exactly one %s.
    return {fmt(key_template, {list}), fmt(text_template, {list}), aliases_of(alias_key)};
}

// Commands typed without a fighter number. Key and text are written out by hand, so a renamed
// command has to be changed in the key, in the text and in the word list at the end of its entry.
std::vector<HelpEntry> allinfo() {
    return {
        {"\"add\" name ini [extra]",
         "fügt einen SC zu den Kämpfern hinzu\n\t name = Name des Kämpfers\n\t ini = Initiative des Kämpfer\n\t extra = zusätzliche Aktionen durch \n\t\t - \"pw2\" \n\t\t - \"sk2\"\n\t\t - \"bk2\"\n",
         {"add"}},
        {"\"back\"",
         "\"stellt den Zustand vor dem letzten Befehl wieder her\n",
         {"back"}},
        {"\"bereit\"",
         "\"b\" (kurzversion)\n\t lässt alle NSCs die Waffen ziehen\n",
         {"bereit", "b"}},
        {"\"clear\"",
         "\"Löscht den aktuellen Kampf\n",
         {"clear"}},
        {"\"kr\"",
         "startet eine neue Kampfrunde\n",
         {"kr"}},
        {"\"licht\" lichtverhältnis",
         "\"l\" lichtverhältnis (kurzversion)\n\t ändert die Lichtverhältnisse für alle Kämpfer\n\t lichtverhältnis = Lichtverhältnis oder Zahlenmodifikator\n\t\t siehe Sichtmodifikatoren\n\t Beispiele:\n\t\t l normal\n\t\t l sonnenschein\n\t\t l dämmerung\n\t\t l mondlicht\n\t\t l nebel\n\t\t l dunkelheit\n\t\t l dichter nebel\n\t\t l undurchdringlicher nebel\n\t\t l -2\n\t\t l -4\n\t\t l +1\n",
         {"licht", "l"}},
        {"\"w20\"",
         "würfelt einen w20\n",
         {"w20"}},
        {"\"w6\"",
         "würfelt einen w6\n",
         {"w6"}},
    };
}

// Commands that only show data of one fighter; the number stands before the word, hence the
// leading # in the keys. The key names the long word, and a short form is given at the start of
// the text.
std::vector<HelpEntry> infoinfo() {
    return {
        {"# \"char\"",
         "# \"c\"    (kurzversion)\n\t (nicht für SCs)\n\t Attribute und Fertigkeiten von Kämpfer Nummer # anzeigen\n",
         {"char", "c"}},
        {"# \"info\"",
         "# \"i\"    (kurzversion)\n \t (nicht für SCs)\n\t Beschreibung von Kämpfer Nummer # anzeigen\n",
         {"info", "i"}},
        {"# \"rüstung\"",
         "# \"rü\" (kurzversion)\n\t (nicht für SCs)\n\t Alle Rüstungsteile von Kämpfer Nummer # anzeigen\n",
         {"rüstung", "rü"}},
        {"# \"sfs\"",
         "(nicht für SCs)\n\t Sonderfertigkeiten und Vorteile von Kämpfer Nummer # anzeigen\n",
         {"sfs"}},
        {"# \"waffen\"",
         "# \"w\"    (kurzversion)\n\t (nicht für SCs)\n\t Waffen von Kämpfer Nummer # anzeigen\n",
         {"waffen", "w"}},
    };
}

// Commands in which the fighter acts, with the number in front. Entries with an empty word list
// describe input forms that no fixed word introduces: the ranged attack, the skill test and the
// melee attack.
std::vector<HelpEntry> activeinfo() {
    // Not const, because the entries built from the alias table are appended below. Their place at
    // the end has no effect on the printed help, which is sorted.
    std::vector<HelpEntry> entries = {
        {"# \"dk+\"",
         "(nicht für SCs)\n\t Der Kämpfer attackiert zur Distanzklassenvergrößerung\n\t # = Kämpfernummer\n",
         {"dk+"}},
        {"# \"dk-\" [\"f\"Ansage]",
         "(nicht für SCs)\n\t Der Kämpfer attackiert zur Distanzklassenverringerung\n\t # = Kämpfernummer\n\t \"f\" = Finte\n\tAnsage = Erschwernis der Parade\n",
         {"dk-"}},
        {"# \"klingensturm\"",
         "# \"ks\" (kurzversion)\n\t (auch für SCs)\n\t Der Kämpfer wendet das Manöver Klingensturm an\n\t # = Kämpfernummer\n",
         {"klingensturm", "ks"}},
        {"# \"klingenwand\"",
         "# \"kw\" (kurzversion)\n\t (auch für SCs)\n\t Der Kämpfer wendet das Manöver Klingenwand an\n\t # = Kämpfernummer\n",
         {"klingenwand", "kw"}},
        {"# \"lang\" Was Zeit",
         " (nicht für SCs)\n\t Der Kämpfer führt eine längerfristige Handlung aus\n\t # = Kämpfernummer\n\t Was = Name der Aktion (z.B. Ignifaxius)\n\t Zeit = Dauer der Aktion in Aktionen\n",
         {"lang"}},
        {"# \"orient\"",
         "# \"o\" (kurzversion)\n\t (nicht für SCs)\n\t Der Kämpfer orientiert sich\n\t # = Kämpfernummer\n",
         {"orient", "o"}},
        {"# \"raserei\"",
         "# \"ras\" (kurzversion)\n\t (nicht für SCs)\n\t Der Kämpfer verfällt in Raserei\n\t # = Kämpfernummer\n",
         {"raserei", "ras"}},
        {"# \"runter\" [\"knie\"]",
         "# \"ue\" [\"knie\"] (kurzversion)\n\t (nicht für SCs)\n\t Der Kämpfer wirf sich auf den Boden\n\t # = Kämpfernummer\n\t \"knie\" = der Kämpfer geht nur in die Knie\n",
         {"runter"}},
        {"# \"uat\"",
         "(auch für SCs)\n\t Der Kämpfer wandelt eine Reaktion in eine Aktion um\n\t # = Kämpfernummer\n",
         {"uat"}},
        {"# \"upa\"",
         "(auch für SCs)\n\t Der Kämpfer wandelt eine Aktion in eine Reaktion um\n\t # = Kämpfernummer\n",
         {"upa"}},
        {"# Distanz [Größe] [Zone/Ansage] [Modifikatoren] [\"s\"]",
         " (nicht für SCs)\n\t Der Kämpfer führt einen Fernkampfangriff aus\n\t # = Kämpfernummer\n\t Distanz = Distanz in Metern\n\t Größe = Größe des Ziels (default mittel)\n\t\t siehe Zielgrößen\n\t Zone/Ansage = Zone auf die geschossen wird, oder Ansage (default keine)\n\t\t siehe Trefferzonen\n\t Modifikatoren = Modifikatoren als zahl (z.B. +2 durch Wind) (default 0)\n\t \"s\" = Schnellschuss (default kein Schnellschuss)\n",
         {}},
        {"# Talent [Modifikator]",
         "(nicht für SCs)\n\t # = Kämpfernummer\n\t Talent = Talent das geprobt werden soll\n\t Modifikator = Modifikator für die Probe (default 0)\n",
         {}},
        {"# [Hand] [DK] [Aktionsmanöver][Ansage]",
         "(nicht für SCs)\n\t Der Kämpfer führt einen Nahkampfangriff aus\n\t # = Kämpfernummer\n\t hand = Angriffshand (default ra/1)\n\t\t \"ra\" - rechter Arm \n\t\t \"la\" - linker Arm\n\t\t \"1\" - Bei Tieren die erste Angriffsart\n\t\t \"2\" - Bei Tieren die zweite Angriffsart\n\t\t \"3\" - Bei Tieren die dritte Angriffsart\n\t DK = Distanzklasse (default N)\n\t\t siehe Distanzklassen\n\tAktionsmanöver (default keins)\n\t\t siehe Aktionsmanöver\nAnsage = Ansage fürr das Manöver (default 0)\n\t\t siehe Aktionsmanöver\n",
         {}},
    };
    // For this entry and the three after it, the words come from the alias table through the key
    // given first. A word added to the table under that key thus shows up in the quoted list and
    // in the entry's words with no edit here; only the descriptions are fixed text.
    entries.push_back(alias_entry(
        "aktion", false, "# %s",
        "# %s\n\t (auch für SCs)\n\t Dem Kämpfer wird eine Aktion abgezogen (Erst Aktionen, dann Extraaktionen dann "
        "umgewandelte Aktionen) und zu evtl. lang andauernden Aktionen hinzugezählt\n\t # = Kämpfernummer\n"));
    entries.push_back(alias_entry("aufstehen", false, "# %s [\"l\"]",
                                  "# %s [\"l\"]\n\t (nicht für SCs)\n\t Der Kämpfer steht auf\n\t # = "
                                  "Kämpfernummer\n\t \"l\" = langsam (ohne GE Probe, dafür nur von liegend auf "
                                  "kniend oder kniend\n\t\\ŧ  auf stehend)\n"));
    entries.push_back(alias_entry("reaktion", false, "# %s",
                                  "# %s\n\t (auch für SCs)\n\t Dem Kämpfer wird eine Reaktion abgezogen (Erst "
                                  "Reaktionen, dann Extreaaktionen dann umgewandelte Reaktionen)\n\t # = "
                                  "Kämpfernummer\n"));
    entries.push_back(alias_entry(
        "ziehen", false, "# %s [Aktionen] [Hand]",
        "# %s [Aktionen] [Hand]\n\t (nicht für SCs)\n\t Der Kämpfer zieht seine Waffe/Ersatzwaffe\n\t Aktionen = "
        "Zeit die für das Ziehen ohne Schnellziehen benötigt wird (default 1)\n\t Hand = rechte, linke oder beide "
        "Waffenhände (default rechter Arm)\n\t\t \"ra\" - rechter Arm\n\t\t \"la\" - linker Arm\n\t\t \"beide\" - "
        "rechter und linker Arm\n"));
    return entries;
}

// Commands for what happens to a fighter. The word comes first and the number is attached to it,
// which is why the keys read "tp"# and not # "tp" as among the active commands.
std::vector<HelpEntry> passiveinfo() {
    std::vector<HelpEntry> entries = {
        {"\"a\"# [DK] [Aktionsmanöver][Ansage] TP[\"*\"] Trefferzone [Reaktionsmanöver][Ansage]",
         "(nicht für SCs)\n\t Angriff auf einen Kämpfer\n\t # = Kämpfernummer\n\t DK = Distanzklasse (default N)\n\t\t siehe Distanzklassen\n\t Aktionsmanöver des Angreifers (default keins)\n\t\t siehe Aktionsmanöver\n\t Ansage = Ansage fürr das Manöver\n\t\t siehe Aktionsmanöver (default 0)\n\t TP = Trefferpunkte (Ohne Manöverzuschlag wie z.B. Wuchtschlag)\n\t \"*\" = Wundschwelle wird um 2 gesenkt \n\t Trefferzone\n\t\t siehe Trefferzonen\n\t Reaktionsmanöver des Angegriffenen (default p)\n\t\t siehe Reaktionsmanöver\n\t Ansage = Ansage auf das Manöver\n\t\t siehe Reaktionsmanöver\n",
         {"a"}},
        {"\"aus\"#",
         "(nicht für SCs)\nDer Ausfall eines Kämpfers wird beendet\n\t # = Kämpfernummer\n",
         {"aus"}},
        {"\"e\"# [Mod]",
         "(nicht für SCs)\nEin Kämpfer wird beim Angriff entwaffnet\n\t # = Kämpfernummer\n\t Mod = Zusätzlicher Modifikator zu +8 auf die KK Probe (z.B: +2 durch Meisterliches Entwaffnen)\n",
         {"e"}},
        {"\"ini\"# INI",
         "(nicht für SCs)\nEin Kämpfer verliert/erhält Initiative\n\t # = Kämpfernummer\n\t INI = Wert der Initiativeänderung (auch negativ)\n",
         {"ini"}},
        {"\"rem\"#",
         "(nicht für SCs)\nEin Kämpfer wird gelöscht\n\t # = Kämpfernummer\n",
         {"rem"}},
        {"\"sp\"# SP[\"*\"] [Trefferzone] [Wmod]",
         "(nicht für SCs)\n\t Ein Kämpfer erleidet Schadenspunkte\n\t # = Kämpfernummer\n\t SP = Zahl der Schadenspunkte\n\t \"*\" = Wundschwelle wird um 2 gesenkt \n\t Trefferzone (default unlokalisiert mit Gesamtrüstung)\n\t siehe Trefferzonen\n\t Wmod = Veränderung der Wundschwelle\n",
         {"sp"}},
        {"\"tp\"# TP[\"*\"] [Trefferzone] [Wmod]",
         "(nicht für SCs)\n\t Ein Kämpfer erleidet Trefferpunkte\n\t # = Kämpfernummer\n\t TP = Zahl der Trefferpunkte\n\t \"*\" = Wundschwelle wird um 2 gesenkt \n\t Trefferzone (default unlokalisiert mit Gesamtrüstung)\n\t siehe Trefferzonen\n\t Wmod = Veränderung der Wundschwelle\n",
         {"tp"}},
    };
    // The prefixed list already writes # behind each word, so the key template is the bare %s.
    entries.push_back(alias_entry("direktaktion_ausfall", true, "%s",
                                  "# %s\n\t (nicht für SCs)\n\t Der Ausfall eines Kämpfers wird beendet\n\t # = "
                                  "Kämpfernummer\n"));
    return entries;
}

// The help of one maneuver: its letter, the name the help shows and the text.
struct ManeuverHelp {
    // Compared by content with the letter of a Maneuver. The three pointers refer to string
    // literals, which live as long as the program, so nothing here owns or frees them.
    const char* letter;
    // Becomes the key of the help entry, and so the start of its printed line and the main part of
    // its sort order.
    const char* name;
    // Becomes the entry's text: the letter as typed, with the meaning of the announcement in
    // brackets where the maneuver takes one.
    const char* text;
};

// Must hold exactly one row for each attack letter of the maneuver table; a new maneuver needs its
// row here in the same change, or building the topics throws. As an object of namespace scope it
// is filled during program start, so infodict() must not be called from the initializer of a
// static object in another source file, where this list could still be empty.
const std::vector<ManeuverHelp> ATTACK_HELP = {
    {"w", "Wuchtschlag", "\"w\"[Extraschaden]"},
    {"f", "Finte", "\"f\"[Paradeerschwernis]"},
    {"g", "Gezielter Stich", "\"g\"[Rüstungsschutz]"},
    {"s", "Sturmangriff", "\"s\"[Anlauf in Metern]"},
    {"h", "Hammerschlag", "\"h\""},
    {"p", "Passierschlag", "\"p\""},
    {"t", "Todesstoß", "\"t\"[Rüstungsschutz]"},
    {"e", "Entwaffnen", "\"e\"[Zuschlag auf KK Probe]"},
    {"n", "Niederwerfen", "\"n\"[Zuschlag auf KK Probe]"},
    {"b", "Befreiungschlag", "\"b\"[+4 Pro Mann]"},
    {"d", "Doppelangriff", "\"d\""},
    {"a", "Ausfall", "\"a\"[Anzahl der erzielten Treffer]"},
};

// Kept apart from the attack list because the same letter can mean something else in a reaction:
// "p" is Passierschlag there and Meisterparade here, "a" is Ausfall there and Ausweichen here. A
// lookup therefore has to use the list that belongs to its kind.
const std::vector<ManeuverHelp> DEFENSE_HELP = {
    {"p", "Meisterparade", "\"p\"[Eigene Paradeerschwernis]"},
    {"e", "Entwaffnen", "\"e\"[Zuschlag auf KK Probe]"},
    {"a", "Ausweichen", "\"a\""},
    {"m", "Gezieltes Ausweichen", "\t \"m\"[Eigene Ausweichenerschwernis]"},
    {"b", "Binden", "\"b[Zusätzliche Ansage zu +4]\""},
    {"g", "Gegenhalten", "\"g\"[INI + Attackequalität des Gegners]"},
    {"w", "Windmühle", "w"},
};

// One entry per letter of the maneuver table; a letter without help, or help for a
// letter the table lacks, is a fault of this build.
std::vector<HelpEntry> maneuver_entries(ManeuverKind kind, const std::vector<ManeuverHelp>& help, const char* what) {
    // Filled in the order of the maneuver table, not in that of the help list, which serves only
    // for lookup.
    std::vector<HelpEntry> entries;
    for (const Maneuver* m : maneuvers_of(kind)) {
        const std::string& letter = m->letter;
        // The comparison has a std::string on one side, so it compares characters and not
        // addresses. The first matching row wins.
        auto it = std::find_if(help.begin(), help.end(), [&](const ManeuverHelp& h) { return h.letter == letter; });
        // The message carries the letter, so the row to add can be found at once.
        if (it == help.end()) throw InternalError(std::string(what) + " without help text: " + letter);
        entries.push_back({it->name, it->text, {letter}});
    }
    // By now each letter of the table has found a row, so with distinct letters the sizes differ
    // only if a row was never used. Example: 11 attack letters in the table against the 12 rows of
    // ATTACK_HELP give 11 entries, and 11 != 12 throws. A letter listed twice in the help raises
    // the count in the same way and is caught too.
    if (entries.size() != help.size()) throw InternalError(std::string(what) + " help for a letter not in use");
    return entries;
}

// Turns a name-to-code table into entries with the code as both text and word: {"Kopf", "ko"}
// becomes key Kopf, text ko, words {ko}, and is printed as "Kopf: ko".
std::vector<HelpEntry> code_entries(const Table<std::string>& table) {
    std::vector<HelpEntry> entries;
    for (const auto& [name, code] : table)
        entries.push_back({name, code, {code}});
    return entries;
}

// Here the key is itself the word to type, so it fills both places and the modifier becomes the
// text. std::to_string writes a minus sign but no plus, so a positive modifier appears as a bare
// number.
std::vector<HelpEntry> light_entries() {
    std::vector<HelpEntry> entries;
    for (const auto& [key, mod] : lightmods())
        entries.push_back({key, std::to_string(mod), {key}});
    return entries;
}

// A single entry covers all distance classes: the text is their comma-separated list, and the
// words hold each class separately so that they can still be checked one by one.
std::vector<HelpEntry> dkinfo() {
    const std::vector<std::string> classes(DISTANZKLASSEN.begin(), DISTANZKLASSEN.end());
    return {{"Distanzklassen", join(classes, ","), classes}};
}

// The names are what the user types after "help" and must match exactly, so changing one changes
// the command. The order here is what callers of infodict() see; printhelp sorts the names for
// itself. An InternalError from a helper passes straight through, so one bad table prevents all
// topics from being built.
std::vector<HelpTopic> build_topics() {
    return {
        {"aktionsmanöver", maneuver_entries(ManeuverKind::attack, ATTACK_HELP, "attack maneuver")},
        {"reaktionsmanöver", maneuver_entries(ManeuverKind::reaction, DEFENSE_HELP, "defense maneuver")},
        {"sichtmodifikatoren", light_entries()},
        {"trefferzonen", code_entries(hitzoneinfo())},
        {"zielgrößen", code_entries(sizeinfo())},
        {"infobefehle", infoinfo()},
        {"aktive befehle", activeinfo()},
        {"passive befehle", passiveinfo()},
        {"distanzklassen", dkinfo()},
        {"allgemeine befehle", allinfo()},
    };
}

} // namespace

// Checks its table in both directions while building it, so a caller never receives a table that
// disagrees with sizemods().
const Table<std::string>& sizeinfo() {
    // The lambda runs on the first call only. If it throws, the static counts as not initialized
    // and the next call runs the checks again.
    static const Table<std::string> t = [] {
        Table<std::string> s = {{"winzig", "w"}, {"sehr klein", "sk"}, {"klein", "k"},
                                {"mittel", "m"}, {"gross", "g"},       {"sehr groß", "sg"}};
        // Every code is a size of the shot, and every difficulty has a code.
        std::set<int> reached;
        // First direction: each code offered here must be a key of sizemods(), which table_find
        // reports by a non-null pointer.
        for (const auto& [name, code] : s) {
            const int* mod = table_find(sizemods(), code);
            if (!mod) throw InternalError("target size help names an unknown size: " + code);
            // Collects the modifier and not the code, because several keys of sizemods() may stand
            // for the same difficulty. If two keys both had the value 3, a help code for one of
            // them would cover both.
            reached.insert(*mod);
        }
        // Second direction: a size whose modifier no help code reached would be usable but
        // undocumented. A key passes even if it is not itself listed, as long as its modifier is.
        for (const auto& [key, mod] : sizemods())
            if (!reached.count(mod)) throw InternalError("target size without help: " + key);
        return s;
    }();
    return t;
}

// Built and checked once like sizeinfo(), but compared by zone code, since zones have no number to
// compare.
const Table<std::string>& hitzoneinfo() {
    static const Table<std::string> t = [] {
        Table<std::string> z = {{"Kopf", "ko"},        {"Bauch", "ba"},        {"Brust", "br"},
                                {"Rücken", "rü"},      {"Rechter Arm", "ra"},  {"Linker Arm", "la"},
                                {"Rechtes Bein", "rb"}, {"Linkes Bein", "lb"}};
        // Holds normalized zones, the spelling in which HITZONE_CODES is compared below, not the
        // codes as the help writes them.
        std::set<std::string> reached;
        for (const auto& [name, code] : z) {
            // The code shown to the user may differ from the internal one, so it passes through
            // normalize_location before the test. Testing the raw code could reject a spelling
            // that normalization accepts.
            const std::string zone = normalize_location(code);
            if (!is_hitzone_code(zone)) throw InternalError("hit zone help names an unknown zone: " + code);
            reached.insert(zone);
        }
        // Together with the loop above, this makes the help cover exactly the known zones: none
        // unknown, none left out.
        for (const auto& code : HITZONE_CODES)
            if (!reached.count(code)) throw InternalError("hit zone without help: " + code);
        return z;
    }();
    return t;
}

// Keeps the order of the alias table; the words are not sorted.
std::string format_aliases(std::string_view key) {
    std::vector<std::string> quoted;
    for (const auto& w : aliases_of(key))
        quoted.push_back("\"" + w + "\"");
    return join(quoted, " / ");
}

// The # stands outside the quotes because it is a placeholder for the fighter's number and not
// part of the word.
std::string format_prefixed_aliases(std::string_view key) {
    std::vector<std::string> quoted;
    for (const auto& w : aliases_of(key))
        quoted.push_back("\"" + w + "\"#");
    return join(quoted, " / ");
}

// Built on the first call and constant afterwards, so references and pointers into it stay valid
// while the program runs. A failed build is not remembered: the next call tries again and throws
// again if the tables are unchanged.
const std::vector<HelpTopic>& infodict() {
    static const std::vector<HelpTopic> topics = build_topics();
    return topics;
}

// Compares byte for byte, so "Trefferzonen" does not find "trefferzonen". The result points into
// the vector of infodict() and must not be deleted; nullptr means that no topic has this name.
const HelpTopic* find_help_topic(std::string_view name) {
    for (const auto& topic : infodict())
        if (topic.name == name) return &topic;
    return nullptr;
}

void printhelp(Output& out, const std::string& what) {
    if (what.empty()) {
        // The names are copied because the topics are const and their order of definition must
        // survive the sorting.
        std::vector<std::string> names;
        for (const auto& topic : infodict())
            names.push_back(topic.name);
        std::sort(names.begin(), names.end());
        out.line("Es stehen folgende Hilfsbegriffe zur Verfügung");
        for (const auto& n : names)
            out.line(n);
        return;
    }
    const HelpTopic* topic = find_help_topic(what);
    // An unknown topic is a user's typing error, not a fault of the program, so it is answered
    // with a line of output and no exception.
    if (!topic) {
        out.line("Zum Begriff \"" + what + "\" gibt es keine Hilfe. Gib \"help\" ein, um die Hilfsbegriffe anzuzeigen.");
        return;
    }
    // Key and text are joined before sorting, so the key decides and the text only breaks ties.
    // Among the active commands, keys that begin with # and a quote come first, then # Distanz, #
    // Talent and # [Hand], because the quote, D, T and [ have rising codes. Umlauts follow all
    // ASCII letters: "Rechter Arm" stands before "Rücken".
    std::vector<std::string> texts;
    for (const auto& e : topic->entries)
        texts.push_back(e.key + ": " + e.text);
    // Byte order of UTF-8 is the order of the characters' code points.
    std::sort(texts.begin(), texts.end());
    for (const auto& text : texts)
        out.line(text);
}

} // namespace tharnok
