// The command interpreter: tokens, dispatch order, general commands, fighter
// lines and commands on a target.
#include "combatlist/interpreter.hpp"

#include "auxiliary/errors.hpp"
#include "auxiliary/rules.hpp"
#include "combatlist/aliases.hpp"
#include "combatlist/help.hpp"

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

// Prints the refusal and nothing more, so the caller has to return without acting; that is why it
// is used as "return refuse_for_pc(...)".
void refuse_for_pc(const combatant& c) {
    c.say("%s ist ein Spielercharakter: dieser Befehl gilt nur für Nichtspielercharaktere und Tiere.",
          {c.name});
}

namespace {

// Looks at the first byte only. A token such as "3x" is therefore taken for a fighter line and
// refused there, and it never reaches the commands on a target.
bool starts_with_digit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

// Finds the fighter named by a slot token; prints the refusal when there is none.
combatant* fighter_at(combatlist& cl, const std::string& digits) {
    auto slot = parse_int(digits);
    // Digits that do not parse and a slot without a fighter end alike: a null pointer with the
    // message already printed, so callers return without adding another.
    combatant* c = slot ? cl.find(*slot) : nullptr;
    if (!c) cl.out().line("Es gibt keinen Kämpfer mit der Nummer " + digits + ".");
    return c;
}

// ---- command words after a slot number ----

void cmd_lang(CommandContext& ctx) {
    auto& t = ctx.tokens;
    if (!t.has_next() || t.peek().empty()) return ctx.list.unknown_command();
    std::string what = t.take();
    // The digit test comes before parse_int() so that a length with a sign is refused.
    if (!t.has_next() || !is_unsigned_int(t.peek())) return ctx.list.unknown_command();
    auto len = parse_int(t.take());
    if (!len) return ctx.list.unknown_command();
    // Example: "3 lang Suche 5" starts the long action "Suche" with a count of 5 for fighter 3.
    // The nullopt means that nothing is stored to run at its end, unlike a shot, which hands over
    // an Onstore here.
    ctx.fighter.do_ongoing(what, Num::integer(*len), std::nullopt);
}

void cmd_debug(CommandContext& ctx) { ctx.fighter.debug(); }

void cmd_desc(CommandContext& ctx) { ctx.fighter.write_desc(); }
void cmd_char(CommandContext& ctx) { ctx.fighter.write_char(); }
void cmd_armor(CommandContext& ctx) { ctx.fighter.write_armor(); }
void cmd_weapons(CommandContext& ctx) { ctx.fighter.write_weapons(); }
void cmd_sfs(CommandContext& ctx) { ctx.fighter.write_sfs(); }

void cmd_action(CommandContext& ctx) {
    combatant& c = ctx.fighter;
    // The mode is what sets this apart from a reaction: "all" here, "passive" there. The result of
    // check_action() goes straight into do_action().
    c.do_action(c.check_action(ActMode::all));
    c.say("%s führt eine Aktion aus.", {c.name});
}

void cmd_reaction(CommandContext& ctx) {
    combatant& c = ctx.fighter;
    c.do_action(c.check_action(ActMode::passive));
    c.say("%s führt eine Reaktion aus.", {c.name});
}

// A further word (any but an empty token) chooses the slow or the knee variant.
bool has_further_word(const Tokens& t) { return t.has_next() && !t.peek().empty(); }

// The flag is true when the line ends here or only an empty token follows, and false when a word
// follows. The word itself is not looked at.
void cmd_getup(CommandContext& ctx) { ctx.fighter.do_getup(!has_further_word(ctx.tokens)); }

void cmd_getdown(CommandContext& ctx) { ctx.fighter.do_getdown(!has_further_word(ctx.tokens)); }

void cmd_orient(CommandContext& ctx) { ctx.fighter.start_orient(); }

bool is_draw_hand(const std::string& w) { return w == "ra" || w == "la" || w == "beide"; }

// "z" [ra|la|beide|ACTIONS] [ra|la|beide]: draws with 1 action into the right hand by default.
void cmd_draw(CommandContext& ctx) {
    auto& t = ctx.tokens;
    // Defaults that the tokens may replace: "z" gives 1 and "ra", "z la" gives 1 and "la", "z 2"
    // gives 2 and "ra", "z 2 beide" gives 2 for both hands. The count can stand only in first
    // place, so "z la 2" is refused.
    std::int64_t count = 1;
    std::string hand = "ra";
    if (has_further_word(t)) {
        const std::string w = t.take();
        if (is_draw_hand(w)) {
            hand = w;
        } else {
            auto n = is_unsigned_int(w) ? parse_int(w) : std::nullopt;
            if (!n) return ctx.list.unknown_command();
            count = *n;
        }
        if (has_further_word(t)) {
            const std::string h = t.take();
            if (!is_draw_hand(h)) return ctx.list.unknown_command();
            hand = h;
        }
    }
    // "beide" is not passed on as a hand: it becomes two draws with the same count, the right hand
    // first.
    if (hand == "beide") {
        ctx.fighter.do_weapondraw(Num::integer(count), "ra");
        ctx.fighter.do_weapondraw(Num::integer(count), "la");
    } else {
        ctx.fighter.do_weapondraw(Num::integer(count), hand);
    }
}

// "dk+"/"dk-" [+N|-N]: the feint announcement is the digits, the sign is dropped.
void dk_command(CommandContext& ctx, bool widen) {
    auto& t = ctx.tokens;
    std::int64_t feint = 0;
    if (has_further_word(t)) {
        const std::string w = t.take();
        // "+3" and "-3" both give a feint of 3, while "3" without a sign is refused. The size test
        // keeps a lone "+" or "-" from reaching parse_int() as an empty string.
        const bool signed_digits = w.size() > 1 && (w[0] == '+' || w[0] == '-') && is_unsigned_int(w.substr(1));
        auto n = signed_digits ? parse_int(w.substr(1)) : std::nullopt;
        if (!n) return ctx.list.unknown_command();
        feint = *n;
    }
    if (widen)
        ctx.list.atForMoreDk(ctx.line.slot, feint);
    else
        ctx.list.atForLessDk(ctx.line.slot, feint);
}
void cmd_dk_more(CommandContext& ctx) { dk_command(ctx, true); }
void cmd_dk_less(CommandContext& ctx) { dk_command(ctx, false); }

void cmd_bladewall(CommandContext& ctx) { ctx.fighter.do_bladewall(); }
void cmd_bladestorm(CommandContext& ctx) { ctx.fighter.do_bladestorm(); }
void cmd_rage(CommandContext& ctx) { ctx.fighter.do_rage(); }
void cmd_exchange_at(CommandContext& ctx) { ctx.fighter.do_exchangeForAt(); }
void cmd_exchange_pa(CommandContext& ctx) { ctx.fighter.do_exchangeForPa(); }

// Tests 18 (a skill of the skill table) and 23 (a maneuver letter) are not fixed
// words; they are tried in their place by run_command_word().
constexpr std::size_t SKILL_TEST_POSITION = 17;

} // namespace

// The table is built on the first call and searched from the top, and the order of its rows
// matters. Skills are tried just before the row at index SKILL_TEST_POSITION, now "uat", so a row
// added or removed above it must move that constant as well. The flag in each row tells whether a
// player character may use the command.
const std::vector<FighterCommand>& fighter_commands() {
    static const std::vector<FighterCommand> table = {
        {{"lang"}, cmd_lang, true},
        {aliases_of("ziehen"), cmd_draw, true},
        {{"debug"}, cmd_debug, true},
        {aliases_of("aktion"), cmd_action, true},
        {aliases_of("reaktion"), cmd_reaction, true},
        {aliases_of("aufstehen"), cmd_getup, true},
        {{"ru", "runter"}, cmd_getdown, true},
        {{"o", "orient"}, cmd_orient, false},
        {{"kw", "klingenwand"}, cmd_bladewall, false},
        {{"ks", "klingensturm"}, cmd_bladestorm, false},
        {{"ras", "raserei"}, cmd_rage, false},
        {{"i", "info"}, cmd_desc, false},
        {{"desc"}, cmd_desc, false},
        {{"char", "c", "attribute"}, cmd_char, false},
        {{"rü", "rüstung"}, cmd_armor, false},
        {{"w", "waffen"}, cmd_weapons, false},
        {{"sfs"}, cmd_sfs, false},
        {{"uat"}, cmd_exchange_at, true},
        {{"upa"}, cmd_exchange_pa, true},
        {{"dk+"}, cmd_dk_more, false},
        {{"dk-"}, cmd_dk_less, false},
    };
    return table;
}

namespace {

void run_entry(const FighterCommand& cmd, CommandContext& ctx) {
    // Tested before the handler runs, so a refused command has neither read further tokens nor
    // changed the fighter.
    if (!cmd.pc_allowed && ctx.fighter.is_pc()) return refuse_for_pc(ctx.fighter);
    if (!cmd.run) return ctx.list.unknown_command();
    cmd.run(ctx);
}

// Reached only for a word found in the fighter's own skill table. The modifier is optional and
// stays 0 when the line ends or an empty token follows; a word that is not a number refuses the
// line before any test is made.
void skill_test(CommandContext& ctx, const std::string& skill) {
    if (ctx.fighter.is_pc()) return refuse_for_pc(ctx.fighter);
    auto& t = ctx.tokens;
    std::int64_t mod = 0;
    if (has_further_word(t)) {
        auto m = parse_int(t.peek());
        if (!m) return ctx.list.unknown_command();
        t.take();
        mod = *m;
    }
    ctx.fighter.test_skill(skill, Num::integer(mod));
}

// Attacks with whatever the line has set so far. A bare slot number leaves the hand at "0" and the
// distance at "N"; tokens read earlier replace these values.
void melee_attack(CommandContext& ctx) {
    if (ctx.fighter.is_pc()) return refuse_for_pc(ctx.fighter);
    const FighterLine& fl = ctx.line;
    ctx.list.outgoing_attack(OutgoingAttack{fl.slot, fl.maneuvers, fl.distance, fl.hand});
}

// Adds the player-character test, which ranged_line() does not make itself.
void ranged_attack(CommandContext& ctx) {
    if (ctx.fighter.is_pc()) return refuse_for_pc(ctx.fighter);
    ranged_line(ctx);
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

// Step 4 of a fighter line. Gives false when the word matched no test.
bool run_command_word(CommandContext& ctx, const std::string& word) {
    const auto& table = fighter_commands();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // A skill whose name equals a word in the rows above this position cannot be reached,
        // while one that equals a later word wins over that row. The test also precedes the
        // maneuver letters, so a skill name is not mistaken for a maneuver.
        if (i == SKILL_TEST_POSITION && ctx.fighter.data().skilltable.count(word)) {
            skill_test(ctx, word);
            return true;
        }
        for (const auto& w : table[i].words) {
            if (w == word) {
                // True means that the word was recognized, even if the command was then refused.
                // With false, fighter_line() could go on to a melee attack after the refusal.
                run_entry(table[i], ctx);
                return true;
            }
        }
    }
    // Has to follow the table because it judges by the first letter alone: "w" matches the weapons
    // row, while "w4" equals no word there and comes this far.
    if (is_maneuver_letter(word)) {
        if (!read_maneuvers(word, ctx.line.maneuvers)) {
            ctx.list.unknown_command();
            return true;
        }
        melee_attack(ctx);
        return true;
    }
    return false;
}

void fighter_line(combatlist& cl, Tokens& t) {
    const std::string first = t.take();
    if (!is_unsigned_int(first)) return cl.unknown_command();
    combatant* c = fighter_at(cl, first);
    if (!c) return;
    FighterLine fl;
    // parse_int() needs no test here, since fighter_at() finds a fighter only if the same digits
    // parse.
    fl.slot = *parse_int(first);
    // The context refers to fl and does not copy it, so a hand or distance stored below is seen by
    // the handler that runs later.
    CommandContext ctx{cl, *c, t, fl};
    if (!t.has_next()) return melee_attack(ctx);
    bool hand_given = false;
    // A number after the slot depends on the fighter: "3 2" picks attack number 2 for a beast, but
    // for another fighter it is the distance of a shot. This test must therefore come before the
    // one for a shot.
    if ((is_unsigned_int(t.peek()) && c->beast) || t.peek() == "ra" || t.peek() == "la") {
        fl.hand = t.take();
        hand_given = true;
        if (!t.has_next()) return melee_attack(ctx);
    }
    if (t.has_next()) {
        if (is_distance_class(t.peek())) {
            fl.distance = t.take();
            // Remembers that a distance class was given, which asks for a melee attack even if no
            // command word follows.
            fl.melee = true;
        } else if (is_unsigned_int(t.peek()) && !hand_given) {
            return ranged_attack(ctx);
        }
    }
    // The check is repeated because taking the distance class may have used up the last token.
    if (t.has_next()) {
        std::string word = t.take();
        if (run_command_word(ctx, word)) return;
    }
    // Gets here when no command word took over the line, as when it ends after the distance class.
    if (fl.melee) melee_attack(ctx);
}

// ---- commands on a target (a command word glued to a slot number) ----

bool glued(const std::string& token, std::string_view word) {
    // The size test demands at least one character after the word, and that remainder must be
    // digits. "tp3" thus matches "tp", "tp" alone does not, and a short word such as "a" cannot
    // claim a longer word that begins with it.
    return token.size() > word.size() && token.compare(0, word.size(), word) == 0 &&
           is_unsigned_int(std::string_view(token).substr(word.size()));
}

// Only the zone codes, "rü" and "n" can be applied; any other is refused with one line.
bool known_location(combatlist& cl, const std::string& location) {
    if (location == "n" || location == "rü" || is_hitzone_code(location)) return true;
    cl.out().line("Die Trefferzone \"" + location +
                  "\" gibt es nicht. Möglich sind ko, br, ba, ru (oder rü), ra, la, rb, lb und n.");
    return false;
}

// "12" or "12*" (the wound thresholds lowered by 2).
std::optional<std::int64_t> read_damage(const std::string& token, std::int64_t& wtmod) {
    std::string digits = token;
    wtmod = 0;
    // "12*" loses its star and gives a damage of 12 with wtmod -2; "12" gives 12 with wtmod 0. The
    // caller's wtmod is overwritten in both cases.
    if (!digits.empty() && digits.back() == '*') {
        digits.pop_back();
        wtmod = -2;
    }
    return is_unsigned_int(digits) ? parse_int(digits) : std::nullopt;
}

void reaction_unknown(combatlist& cl) { cl.out().line("Dieses Reaktionsmanöver gibt es nicht!"); }

// "a" T "fk" DAMAGE LOCATION [REACTION|MOD] [MOD]: a ranged attack on the fighter.
void target_ranged_attack(combatlist& cl, IncomingAttack& in, Tokens& t) {
    // The damage of a shot is digits only, so the star that read_damage() accepts in melee is
    // refused here.
    if (!t.has_next() || !is_unsigned_int(t.peek())) return cl.unknown_command();
    auto damage = parse_int(t.take());
    if (!damage || !t.has_next()) return cl.unknown_command();
    in.damage = *damage;
    in.location = t.take();
    in.ranged = true;
    if (t.has_next()) {
        const std::string w = t.take();
        // A number is tried first and taken as the defense modifier; otherwise the whole word must
        // name a reaction. A reaction can still be followed by a modifier, which the next block
        // reads.
        if (auto m = parse_int(w)) {
            in.ranged_defense_mod = *m;
        } else if (find_maneuver(ManeuverKind::reaction, w)) {
            in.counter = w;
        } else {
            return reaction_unknown(cl);
        }
    }
    if (t.has_next()) {
        auto m = parse_int(t.peek());
        if (!m) return cl.unknown_command();
        t.take();
        in.ranged_defense_mod = *m;
    }
    // Leftover tokens refuse the line, and this includes the empty token of a trailing blank.
    if (t.has_next()) return cl.unknown_command();
    if (!known_location(cl, in.location)) return;
    cl.incoming_attack(in);
}

// "a" T [DK] [MANEUVERS] DAMAGE LOCATION [REACTION]: the fighter is attacked in melee.
void read_attack_on(combatlist& cl, std::int64_t slot, Tokens& t) {
    IncomingAttack in;
    in.target = slot;
    // Example: "a3 12* br" skips the optional distance class and maneuvers, then stores damage 12,
    // wtmod -2 and location "br" for target 3. The later has_next() tests are needed because each
    // optional part may have taken the last token.
    if (!t.has_next()) return cl.unknown_command();
    if (t.peek() == "fk") {
        t.take();
        return target_ranged_attack(cl, in, t);
    }
    if (is_distance_class(t.peek())) in.dk = t.take();
    if (!t.has_next()) return cl.unknown_command();
    if (is_maneuver_letter(t.peek())) {
        if (!read_maneuvers(t.take(), in.attack)) return cl.unknown_command();
    }
    if (!t.has_next()) return cl.unknown_command();
    auto damage = read_damage(t.take(), in.wtmod);
    if (!damage) return cl.unknown_command();
    in.damage = *damage;
    if (!t.has_next()) return cl.unknown_command();
    in.location = t.take();
    // Exactly one token left names the reaction; none, more, or a lone empty token
    // (a trailing blank) leave the plain parade.
    if (t.left() == 1 && !t.peek().empty()) {
        const std::string w = t.take();
        // The reaction is a single byte followed by an optional number, which counts as 0 when it
        // is left out.
        if (!find_maneuver(ManeuverKind::reaction, w.substr(0, 1))) return reaction_unknown(cl);
        const std::string rest = w.substr(1);
        auto value = rest.empty() ? std::optional<std::int64_t>(0)
                                  : (is_unsigned_int(rest) ? parse_int(rest) : std::nullopt);
        if (!value) return cl.unknown_command();
        in.counter = w.substr(0, 1);
        in.countervalue = *value;
    }
    // The location is tested after the rest of the line has been read, so a malformed line gets
    // the general message, and an unknown zone stops the attack before it reaches the list.
    if (!known_location(cl, in.location)) return;
    cl.incoming_attack(in);
}

void target_ini(combatlist& cl, combatant& c, Tokens& t) {
    if (!t.has_next() || !is_signed_int(t.peek())) return cl.unknown_command();
    auto n = parse_int(t.take());
    if (!n) return cl.unknown_command();
    const Num by = Num::integer(*n);
    // The number is a change, not a new value. Both sums are tested before change_ini() runs, so a
    // refused line leaves the fighter as it was.
    if (!within_range(c.status.initiative + by) || !within_range(c.status.actionini + by))
        return cl.out().line("Die Initiative wäre zu groß.");
    c.change_ini(by);
}

// "tp"/"sp" T: damage ("12" or "12*"), then optional location, threshold change
// and multiplier, each only in its own position.
void target_damage(combatlist& cl, combatant& c, Tokens& t, bool armor_counts) {
    if (!t.has_next()) return cl.unknown_command();
    std::int64_t star = 0;
    auto damage = read_damage(t.take(), star);
    if (!damage) return cl.unknown_command();
    Num wtmod = Num::integer(star);
    std::string location = "n";
    double multiplier = 1.0;
    auto starts_with_x = [](const std::string& s) { return !s.empty() && s[0] == 'x'; };
    // The first optional word is a multiplier or a location. A word that begins with "x" but is no
    // valid multiplier is refused, since it would otherwise be reported as an unknown zone.
    if (t.has_next()) {
        std::string w = t.take();
        if (auto m = parse_damage_multiplier(w))
            multiplier = *m;
        else if (starts_with_x(w) || w.empty())
            return cl.unknown_command();
        else
            location = w;
    }
    if (t.has_next()) {
        std::string w = t.take();
        if (auto m = parse_damage_multiplier(w)) {
            multiplier = *m;
        } else {
            auto n = parse_int(w);
            if (!n) return cl.unknown_command();
            // The sign is turned, so a positive number lowers the thresholds, as the star does. It
            // replaces the star's value and is not added to it: "12* br 3" ends with -3, not -5.
            wtmod = -Num::integer(*n);
        }
    }
    // The third word can only be a multiplier, and it replaces one given earlier.
    if (t.has_next()) {
        auto m = parse_damage_multiplier(t.take());
        if (!m) return cl.unknown_command();
        multiplier = *m;
    }
    if (!known_location(cl, location)) return;
    // A negative factor would turn the damage into healing.
    if (multiplier < 0.0) return cl.out().line("Der Schadensfaktor darf nicht negativ sein.");
    // Damage beyond the whole numbers cannot be shown or saved faithfully, neither in
    // one hit nor added up in the life points.
    const Num scaled = Num(static_cast<double>(*damage) * multiplier);
    // Tests the hit itself and the life points left after it. The second test is skipped for a
    // fighter whose lep holds no value, as it must not be dereferenced then.
    if (!within_range(scaled) || (c.lep && !within_range(*c.lep - scaled)))
        return cl.out().line("Der Schaden ist zu groß.");
    // Both calls get the damage as typed and the multiplier beside it. The scaled value served
    // only the range test; passing it on would apply the multiplier twice.
    if (armor_counts)
        c.get_tp(Num::integer(*damage), location, wtmod, Num(0), false, Num(multiplier));
    else
        c.get_sp(Num::integer(*damage), location, wtmod, Num(0), Num(multiplier));
}

// "e" T [MOD]: the fighter must keep hold of its weapon.
void target_disarm(combatlist& cl, combatant& c, Tokens& t) {
    std::int64_t mod = 0;
    // Without a modifier, or with only an empty token, the attempt is made with 0.
    if (has_further_word(t)) {
        auto m = parse_int(t.peek());
        if (!m) return cl.unknown_command();
        t.take();
        mod = *m;
    }
    c.force_weapondrop(Num::integer(mod));
}

void general_add(combatlist& cl, Tokens& t) {
    if (!t.has_next() || t.peek().empty()) return cl.unknown_command();
    std::string name = t.take();
    // The name is a single token, so it cannot contain a blank. parse_decimal() is tested here,
    // which allows the range check below to dereference it.
    if (!t.has_next() || !parse_decimal(t.peek())) return cl.unknown_command();
    std::string ini = t.take();
    // A real has no digit limit of its own; the initiative stays within the rules' range.
    if (!within_range(Num(*parse_decimal(ini)))) return cl.out().line("Die Initiative wäre zu groß.");
    Scalar extra = Num(0);
    if (t.has_next() && !t.peek().empty()) extra = Scalar(t.take());
    // The initiative is handed over as the typed text, not as the number that was checked. The
    // optional fourth word goes along as text too, and the number 0 stands in for it when it is
    // missing.
    cl.add_combatant("", name, ini, extra);
}

// The topic is one word, or two joined by a blank ("aktive befehle").
void general_help(combatlist& cl, Tokens& t) {
    std::string topic;
    if (t.has_next()) topic = t.take();
    if (t.has_next()) topic += " " + t.take();
    printhelp(cl.out(), topic);
}

void general_light(combatlist& cl, Tokens& t) {
    if (!t.has_next()) return cl.unknown_command();
    std::string light = t.take();
    if (t.has_next()) light += " " + t.take();
    // Looked up before it is stored because light_modifier() throws on a name the table lacks, and
    // both status pages call it.
    if (!table_find(lightmods(), light)) {
        cl.out().line("Diese Lichtverhältnisse werden nicht unterstützt.");
        cl.out().line(lightmod_help());
        return;
    }
    cl.light = light;
}


// ---- the tables of general commands and commands on a target ----

void general_round(combatlist& cl, Tokens&) { cl.start_round(); }
void general_w6(combatlist& cl, Tokens&) { cl.out().line(std::to_string(w6(cl.services().rng))); }
void general_w20(combatlist& cl, Tokens&) { cl.out().line(std::to_string(w20(cl.services().rng))); }
void general_clear(combatlist& cl, Tokens&) { cl.clear(); }
void general_ready(combatlist& cl, Tokens&) { cl.all_ready(); }

// Takes "an" or "aus"; another word, or none, leaves the flag unchanged.
void general_debug(combatlist& cl, Tokens& t) {
    if (!t.has_next()) return cl.unknown_command();
    std::string v = t.take();
    if (v == "an")
        cl.debug = true;
    else if (v == "aus")
        cl.debug = false;
    else
        cl.unknown_command();
}

// Passes the slot and not the fighter, because an IncomingAttack names its target by slot.
void target_attack(combatlist& cl, std::int64_t slot, combatant&, Tokens& t) { read_attack_on(cl, slot, t); }
// This and the next handler share target_damage(); the last argument chooses get_tp() for "tp" and
// get_sp() for "sp".
void target_tp(combatlist& cl, std::int64_t, combatant& c, Tokens& t) { target_damage(cl, c, t, true); }
void target_sp(combatlist& cl, std::int64_t, combatant& c, Tokens& t) { target_damage(cl, c, t, false); }
void target_initiative(combatlist& cl, std::int64_t, combatant& c, Tokens& t) { target_ini(cl, c, t); }
void target_remove(combatlist& cl, std::int64_t slot, combatant&, Tokens&) { cl.remove_combatant(slot); }
void target_weapondrop(combatlist& cl, std::int64_t, combatant& c, Tokens& t) { target_disarm(cl, c, t); }
void target_sally_stop(combatlist&, std::int64_t, combatant& c, Tokens&) { c.force_sally_stop(); }

} // namespace

// These words are compared with the whole first token and tried before the other two kinds of
// command, so a word added here hides an equal target token.
const std::vector<GeneralCommand>& general_commands() {
    static const std::vector<GeneralCommand> table = {
        {{"help"}, general_help},   {{"kr"}, general_round},       {{"w6"}, general_w6},
        {{"w20"}, general_w20},     {{"clear"}, general_clear},    {{"debug"}, general_debug},
        {{"add"}, general_add},     {{"bereit", "b"}, general_ready}, {{"licht", "l"}, general_light},
    };
    return table;
}

// The flag lets a player character be the target of an initiative change, a removal and the end of
// a sally. The other rows are refused in process() before their handler runs.
const std::vector<TargetCommand>& target_commands() {
    static const std::vector<TargetCommand> table = {
        {{"a"}, target_attack, false},
        {{"tp"}, target_tp, false},
        {{"sp"}, target_sp, false},
        {{"ini"}, target_initiative, true},
        {{"rem"}, target_remove, true},
        {aliases_of("direktaktion_entwaffnen"), target_weapondrop, false},
        {aliases_of("direktaktion_ausfall"), target_sally_stop, true},
    };
    return table;
}

void combatlist::process(const std::string& line) {
    // Every command reads its whole numbers in 64 bits; one beyond that is named here
    // once, for all of them, rather than taken for a malformed line.
    if (auto big = too_large_number(line)) {
        // Cuts a very long number to its first 40 characters so that the message stays readable.
        const std::string shown = big->size() > 40 ? big->substr(0, 40) + "…" : *big;
        return out().line("Die Zahl " + shown + " ist zu groß.");
    }
    Tokens t(line);
    const std::string first = t.peek();
    // An empty line is ignored without a message, and so is one that starts with a blank, because
    // its first token is empty.
    if (first.empty()) return;
    for (const auto& cmd : general_commands()) {
        if (std::find(cmd.words.begin(), cmd.words.end(), first) == cmd.words.end()) continue;
        // Takes the command word, so the handler starts at the first argument. fighter_line()
        // below gets the cursor still on the slot number and takes it itself.
        t.take();
        return cmd.run(*this, t);
    }
    if (starts_with_digit(first)) return fighter_line(*this, t);

    const std::string head = t.take();
    for (const auto& cmd : target_commands()) {
        for (const auto& word : cmd.words) {
            if (!glued(head, word)) continue;
            // For "tp12" and the word "tp" this leaves "12", which glued() has already found to be
            // digits.
            const std::string digits = head.substr(word.size());
            combatant* c = fighter_at(*this, digits);
            // fighter_at() has printed its message, so the search ends here and does not run on to
            // the unknown-command line.
            if (!c) return;
            if (!cmd.pc_allowed && c->is_pc()) return refuse_for_pc(*c);
            return cmd.run(*this, *parse_int(digits), *c, t);
        }
    }
    // Reached when the first token is no general command, does not start with a digit and matches
    // no target word with a slot number.
    unknown_command();
}

} // namespace tharnok
