// The help texts: the topics of the rule tables and of the command registry, and the
// printing rule.
#include "combatlist/help.hpp"

#include "auxiliary/errors.hpp"
#include "combatlist/aliases.hpp"
#include "combatlist/commands.hpp"

#include <algorithm>
#include <set>

namespace tharnok {

namespace {

// The words, each in double quotes and followed by `suffix`, joined by " / ".
std::string quoted_words(const std::vector<std::string>& words, const char* suffix) {
    std::vector<std::string> quoted;
    quoted.reserve(words.size());
    for (const auto& w : words)
        quoted.push_back("\"" + w + "\"" + suffix);
    return join(quoted, " / ");
}

// The words are recorded only for commands matched by whole word; the others get an empty list
// even if their help text shows their words. With WordList::none, key and text are taken over as
// they stand. Otherwise the same quoted list goes through fmt into both, so a word added to the
// registry row reaches the help without a second edit.
HelpEntry command_entry(const Command& c, const CommandHelp& h) {
    const std::vector<std::string> words = c.match == Match::word ? c.words : std::vector<std::string>{};
    if (h.list == WordList::none) return {h.key, h.text, words};
    const std::string list = quoted_words(c.words, h.list == WordList::prefixed ? "#" : "");
    return {fmt(h.key, {list}), fmt(h.text, {list}), words};
}

// The topics of the command words, in the order the registry first names them.
void add_command_topics(std::vector<HelpTopic>& topics) {
    for (const auto& c : commands()) {
        for (const auto& h : c.help) {
            // Topics are matched by exact name, so a command whose topic bears the name of a rule
            // table adds its entries to that table's topic instead of opening a second one. A new
            // topic goes to the end, and insert returns a fresh iterator because growing the
            // vector invalidates the old one.
            auto it = std::find_if(topics.begin(), topics.end(), [&](const HelpTopic& t) { return t.name == h.topic; });
            if (it == topics.end()) it = topics.insert(topics.end(), {h.topic, {}});
            it->entries.push_back(command_entry(c, h));
        }
    }
}

// One entry per letter of the maneuver table: its name, its form.
std::vector<HelpEntry> maneuver_entries(ManeuverKind kind) {
    std::vector<HelpEntry> entries;
    // A maneuver without a help_name of its own appears under its display name.
    for (const Maneuver* m : maneuvers_of(kind))
        entries.push_back({m->help_name.empty() ? m->display : m->help_name, m->help_text, {m->letter}});
    return entries;
}

// The code serves twice, as the text shown and as the word that the entry documents.
std::vector<HelpEntry> code_entries(const Table<std::string>& table) {
    std::vector<HelpEntry> entries;
    for (const auto& [name, code] : table)
        entries.push_back({name, code, {code}});
    return entries;
}

std::vector<HelpEntry> light_entries() {
    std::vector<HelpEntry> entries;
    for (const auto& [key, mod] : lightmods())
        entries.push_back({key, std::to_string(mod), {key}});
    return entries;
}

// One entry covers the whole topic: its text lists the classes separated by commas, while its
// words hold them one by one.
std::vector<HelpEntry> dkinfo() {
    const std::vector<std::string> classes(DISTANZKLASSEN.begin(), DISTANZKLASSEN.end());
    return {{"Distanzklassen", join(classes, ","), classes}};
}

std::vector<HelpTopic> build_topics() {
    std::vector<HelpTopic> topics = {
        {"aktionsmanöver", maneuver_entries(ManeuverKind::attack)},
        {"reaktionsmanöver", maneuver_entries(ManeuverKind::reaction)},
        {"sichtmodifikatoren", light_entries()},
        {"trefferzonen", code_entries(hitzoneinfo())},
        {"zielgrößen", code_entries(sizeinfo())},
        {"distanzklassen", dkinfo()},
    };
    // This runs after the rule tables are in place, so their topics come first and commands can
    // join them.
    add_command_topics(topics);
    return topics;
}

} // namespace

// The table is built and checked on the first call only. If a check throws, the static stays
// uninitialized and the next call tries again.
const Table<std::string>& sizeinfo() {
    static const Table<std::string> t = [] {
        Table<std::string> s = {{"winzig", "w"}, {"sehr klein", "sk"}, {"klein", "k"},
                                {"mittel", "m"}, {"gross", "g"},       {"sehr groß", "sg"}};
        // Every code is a size of the shot, and every difficulty has a code.
        std::set<int> reached;
        // The set collects modifiers, not codes, so that a size which sizemods() lists under
        // several keys needs just one of them in the help.
        for (const auto& [name, code] : s) {
            const int* mod = table_find(sizemods(), code);
            if (!mod) throw InternalError("target size help names an unknown size: " + code);
            reached.insert(*mod);
        }
        // The reverse check: a modifier in sizemods() that no code above reached would be a size
        // the help leaves out.
        for (const auto& [key, mod] : sizemods())
            if (!reached.count(mod)) throw InternalError("target size without help: " + key);
        return s;
    }();
    return t;
}

const Table<std::string>& hitzoneinfo() {
    static const Table<std::string> t = [] {
        Table<std::string> z = {{"Kopf", "ko"},        {"Bauch", "ba"},        {"Brust", "br"},
                                {"Rücken", "rü"},      {"Rechter Arm", "ra"},  {"Linker Arm", "la"},
                                {"Rechtes Bein", "rb"}, {"Linkes Bein", "lb"}};
        std::set<std::string> reached;
        // Codes are normalized before the check, so the set holds the same spelling that key_str
        // gives for a zone in the loop below.
        for (const auto& [name, code] : z) {
            const std::string zone = normalize_location(code);
            if (!is_hitzone_code(zone)) throw InternalError("hit zone help names an unknown zone: " + code);
            reached.insert(zone);
        }
        for (Zone zone : all_keys<Zone>())
            if (!reached.count(key_str(zone))) throw InternalError("hit zone without help: " + key_str(zone));
        return z;
    }();
    return t;
}

std::string format_aliases(std::string_view key) { return quoted_words(aliases_of(key), ""); }

std::string format_prefixed_aliases(std::string_view key) { return quoted_words(aliases_of(key), "#"); }

// The first call builds all topics and thereby runs the checks of both code tables. The vector is
// const and lives until the program ends, so pointers into it from find_help_topic stay valid.
const std::vector<HelpTopic>& infodict() {
    static const std::vector<HelpTopic> topics = build_topics();
    return topics;
}

// The comparison is exact, including capitals and umlauts; an unknown name gives a null pointer,
// which the caller must test.
const HelpTopic* find_help_topic(std::string_view name) {
    for (const auto& topic : infodict())
        if (topic.name == name) return &topic;
    return nullptr;
}

void printhelp(Output& out, const std::string& what) {
    if (what.empty()) {
        std::vector<std::string> names;
        for (const auto& topic : infodict())
            names.push_back(topic.name);
        // Sorting works on a copy of the names, since the topics themselves keep their order of
        // definition.
        std::sort(names.begin(), names.end());
        out.line("Es stehen folgende Hilfsbegriffe zur Verfügung");
        for (const auto& n : names)
            out.line(n);
        return;
    }
    const HelpTopic* topic = find_help_topic(what);
    if (!topic) {
        out.line("Zum Begriff \"" + what + "\" gibt es keine Hilfe. Gib \"help\" ein, um die Hilfsbegriffe anzuzeigen.");
        return;
    }
    // Whole lines are sorted, not entries, so entries with the same key are ordered by their text.
    std::vector<std::string> texts;
    for (const auto& e : topic->entries)
        texts.push_back(e.key + ": " + e.text);
    // Byte order of UTF-8 is the order of the characters' code points.
    std::sort(texts.begin(), texts.end());
    for (const auto& text : texts)
        out.line(text);
}

} // namespace tharnok
