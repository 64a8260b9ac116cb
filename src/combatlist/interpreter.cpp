// The command interpreter: tokens, the order in which a line's forms are tried, and
// the reading of a fighter line up to its command word. The command words are the
// rows of the registry (commands.cpp).
#include "combatlist/interpreter.hpp"

#include "auxiliary/rules.hpp"
#include "combatlist/commands.hpp"

#include <algorithm>

namespace tharnok {

// Turns one typed line into calls on the combat list and its fighters. process() tries the first
// token as a general command, then as a slot number opening a fighter line, then as a target word
// glued to a slot number. Handlers read the remaining tokens through one shared cursor, so the
// order of their reads decides what a word means. peek() and take() do not check bounds, so
// has_next() must come first; only the first token needs no test, because even an empty line
// yields one empty token. A double or trailing blank yields empty tokens too.
Tokens::Tokens(const std::string& line) {
    std::size_t start = 0;
    for (;;) {
        std::size_t pos = line.find(' ', start);
        if (pos == std::string::npos) {
            tok.push_back(line.substr(start));
            break;
        }
        tok.push_back(line.substr(start, pos - start));
        start = pos + 1;
    }
}

void combatlist::unknown_command() {
    out().line("Diesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.");
}

// Cuts "> TARGET" off the end of the line; false (with the refusal printed) when
// the ">" names nobody.
bool take_target(combatlist& cl, Tokens& t, std::optional<std::string>& target) {
    auto at = std::find(t.tok.begin() + static_cast<std::ptrdiff_t>(t.focus), t.tok.end(), ">");
    if (at == t.tok.end()) return true;
    std::string name;
    for (auto it = at + 1; it != t.tok.end(); ++it)
        name += (it == at + 1 ? "" : " ") + *it;
    t.tok.erase(at, t.tok.end());
    if (name.find_first_not_of(' ') == std::string::npos || name.size() > combatant::MAX_NOTE) {
        cl.out().line("Nach \">\" fehlt das Ziel (höchstens " + std::to_string(combatant::MAX_NOTE) + " Zeichen).");
        return false;
    }
    target = name;
    return true;
}

// Prints the refusal and nothing more, so the caller has to return without acting; that is why it
// is used as "return refuse_for_pc(...)".
void refuse_for_pc(const combatant& c) {
    c.say("%s ist ein Spielercharakter: dieser Befehl gilt nur für Nichtspielercharaktere und Tiere.",
          {c.name});
}

void melee_attack(CommandContext& ctx) {
    if (ctx.fighter.kind == Kind::pc) return refuse_for_pc(ctx.fighter);
    const FighterLine& fl = ctx.line;
    ctx.list.outgoing_attack(OutgoingAttack{fl.slot, fl.maneuvers, fl.distance, fl.hand});
}

// Tests the first byte only and leaves the rest of the word to read_maneuvers(). A word that
// merely begins with an attack letter therefore counts as a maneuver list.
bool is_maneuver_letter(const std::string& word) {
    if (word.empty()) return false;
    return find_maneuver(ManeuverKind::attack, word.substr(0, 1)) != nullptr;
}

// Cuts "w4,f2" into letters and announcements; false when a piece is malformed.
// An empty piece (",," or a trailing ",") is skipped.
bool read_maneuvers(const std::string& word, ManeuverList& fl) {
    // Both lists are cleared together because they run in parallel: "w4,f2" gives the letters w, f
    // and the announcements 4, 2, and "w,f2" gives w, f and 0, 2. A false return can leave them
    // partly filled, so the caller must drop the line.
    fl.letters.clear();
    fl.announcements.clear();
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = word.find(',', start);
        std::string piece =
            word.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!piece.empty()) {
            // The letter is one character, which may take several bytes ("ä").
            std::size_t letter = 1;
            // Steps over UTF-8 continuation bytes, whose top two bits are 10. In "ä3" the second
            // byte is one and the "3" is not, so the letter takes two bytes and the rest is "3".
            while (letter < piece.size() && (static_cast<unsigned char>(piece[letter]) & 0xC0u) == 0x80u)
                ++letter;
            std::string rest = piece.substr(letter);
            // What follows the letter is either nothing or digits alone, so "w+4" makes the whole
            // word malformed.
            if (!rest.empty() && !is_unsigned_int(rest)) return false;
            auto ann = rest.empty() ? std::optional<std::int64_t>(0) : parse_int(rest);
            if (!ann) return false;
            fl.letters.push_back(piece.substr(0, letter));
            fl.announcements.push_back(*ann);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // After a true return there is at least one announcement, even when no letter was found; in
    // that one case the lists differ in length.
    if (fl.announcements.empty()) fl.announcements.push_back(0);
    return true;
}

namespace {

// Looks at the first byte only. A token such as "3x" is therefore taken for a fighter line and
// refused there, and it never reaches the commands on a target.
bool starts_with_digit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

// Finds the fighter named by a slot token; prints the refusal when there is none.
combatant* fighter_at(combatlist& cl, const std::string& digits) {
    auto slot = parse_int(digits);
    combatant* c = slot ? cl.edit(*slot) : nullptr;
    if (!c) cl.out().line("Es gibt keinen Kämpfer mit der Nummer " + digits + ".");
    return c;
}

void run_fighter_row(const Command& cmd, CommandContext& ctx) {
    if (!cmd.for_pc && ctx.fighter.kind == Kind::pc) return refuse_for_pc(ctx.fighter);
    std::get<FighterRun>(cmd.run)(ctx);
}

// Gives false when no row takes the command word.
bool run_command_word(CommandContext& ctx) {
    const Command* cmd = command_after_slot(ctx.fighter, ctx.line.word);
    if (!cmd) return false;
    run_fighter_row(*cmd, ctx);
    return true;
}

// A word as the game master may spell it: an umlaut and its two-letter spelling
// ("ä" and "ae", "ß" and "ss") are the same, and so are capital and small letters.
std::string folded(std::string_view word) {
    static const std::pair<std::string_view, std::string_view> spellings[] = {
        {"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"Ä", "ae"}, {"Ö", "oe"}, {"Ü", "ue"}, {"ß", "ss"}};
    std::string out;
    std::size_t i = 0;
    while (i < word.size()) {
        bool spelt = false;
        for (const auto& [umlaut, two] : spellings) {
            if (word.compare(i, umlaut.size(), umlaut) != 0) continue;
            out += two;
            i += umlaut.size();
            spelt = true;
            break;
        }
        if (spelt) continue;
        const char ch = word[i++];
        out += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return out;
}

// Letters to insert, delete or replace to turn one word into the other.
std::size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The command word or skill of this fighter that the word most likely meant: at most
// two letters off, and fewer than the candidate has (a short word is no typo of "w").
std::optional<std::string> meant_word(const combatant& fighter, const std::string& word) {
    const std::string typed = folded(word);
    std::optional<std::string> best;
    std::size_t best_distance = 3;
    auto consider = [&](const std::string& candidate) {
        const std::string f = folded(candidate);
        if (f.size() + 2 < typed.size() || typed.size() + 2 < f.size()) return;
        const std::size_t d = edit_distance(typed, f);
        if (d < best_distance && d < f.size()) {
            best_distance = d;
            best = candidate;
        }
    };
    for (const Command* cmd : commands_of(Form::after_slot))
        if (cmd->match == Match::word)
            for (const auto& w : cmd->words)
                consider(w);
    if (fighter.skills)
        for (const auto& entry : *fighter.skills)
            consider(entry.first);
    return best;
}

} // namespace

void no_such_word(const CommandContext& ctx) {
    const std::string& word = ctx.line.word;
    if (word.empty()) return ctx.list.unknown_command();
    const std::string said = "\"" + word + "\" ist kein Befehl und keine Fertigkeit von " + ctx.fighter.name + ".";
    if (auto meant = meant_word(ctx.fighter, word)) return ctx.list.out().line(said + " Meintest du \"" + *meant + "\"?");
    ctx.list.out().line(said + " Gib \"help\" ein, um die Befehlsliste anzuzeigen.");
}

namespace {

// A hand named after the fighter's number: an arm, or a beast's attack number.
std::optional<Hand> hand_word(const std::string& word, bool beast) {
    if (auto arm = key_from_name<Arm>(word)) return Hand(*arm);
    if (!beast || !is_unsigned_int(word)) return std::nullopt;
    // "0": the default, as if none were named. Built in place: a default hand moved into
    // the optional trips GCC's uninitialized-use warning in optimized builds.
    if (word == Hand().str()) return std::optional<Hand>(std::in_place);
    auto n = parse_int(word);
    if (!n) return std::nullopt;
    return Hand::natural(*n);
}

void fighter_line(combatlist& cl, Tokens& t) {
    const std::string first = t.take();
    if (!is_unsigned_int(first)) return cl.unknown_command();
    combatant* c = fighter_at(cl, first);
    if (!c) return;
    FighterLine fl;
    fl.slot = *parse_int(first);
    CommandContext ctx{cl, *c, t, fl};
    if (!t.has_next()) return melee_attack(ctx);
    bool hand_given = false;
    if (auto hand = hand_word(t.peek(), c->kind == Kind::beast)) {
        fl.hand = *hand;
        t.take();
        hand_given = true;
        if (!t.has_next()) return melee_attack(ctx);
    }
    if (t.has_next()) {
        if (is_distance_class(t.peek())) {
            fl.distance = t.take();
            fl.melee = true;
        } else if (is_unsigned_int(t.peek()) && !hand_given) {
            return run_fighter_row(shot_command(), ctx);
        }
    }
    if (t.has_next()) {
        fl.word = t.take();
        if (run_command_word(ctx)) return;
        // A distance class before the word already made the line an attack.
        if (!fl.melee) return no_such_word(ctx);
    }
    if (fl.melee) melee_attack(ctx);
}

// "tp3": the word, then one or more digits.
bool glued(const std::string& token, std::string_view word) {
    // The size test demands at least one character after the word, and that remainder must be
    // digits. "tp3" thus matches "tp", "tp" alone does not, and a short word such as "a" cannot
    // claim a longer word that begins with it.
    return token.size() > word.size() && token.compare(0, word.size(), word) == 0 &&
           is_unsigned_int(std::string_view(token).substr(word.size()));
}

} // namespace

void combatlist::process(const std::string& line) {
    // Every command reads its whole numbers in 64 bits; one beyond that is named here
    // once, for all of them, rather than taken for a malformed line.
    if (auto big = too_large_number(line)) {
        const std::string shown = big->size() > 40 ? big->substr(0, 40) + "…" : *big;
        return out().line("Die Zahl " + shown + " ist zu groß.");
    }
    Tokens t(line);
    const std::string first = t.peek();
    if (first.empty()) return;
    if (const Command* cmd = find_command(Form::general, first)) {
        t.take();
        return std::get<GeneralRun>(cmd->run)(*this, t);
    }
    if (starts_with_digit(first)) return fighter_line(*this, t);

    const std::string head = t.take();
    for (const Command* cmd : commands_of(Form::on_target)) {
        for (const auto& word : cmd->words) {
            if (!glued(head, word)) continue;
            const std::string digits = head.substr(word.size());
            combatant* c = fighter_at(*this, digits);
            if (!c) return;
            if (!cmd->for_pc && c->kind == Kind::pc) return refuse_for_pc(*c);
            return std::get<TargetRun>(cmd->run)(*this, *parse_int(digits), *c, t);
        }
    }
    unknown_command();
}

} // namespace tharnok
