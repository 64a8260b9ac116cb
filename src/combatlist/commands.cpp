// The command registry: the procedure of every command word and its row with its
// words and help entry.
#include "combatlist/commands.hpp"

#include "auxiliary/errors.hpp"
#include "auxiliary/random.hpp"
#include "auxiliary/rules.hpp"
#include "combatlist/aliases.hpp"
#include "combatlist/help.hpp"

#include <algorithm>
#include <array>

namespace tharnok {

namespace {

// ---- a player character's values ----

struct PcValues {
    // Zero is the start value of each; which words were typed is tracked by flags in
    // read_pc_values, so rs0 and a missing rs end up the same.
    Num lep{0}, rs{0}, ko{0};
};

// "lep32", "rs3", "ko13".
bool is_pc_value(const std::string& w) {
    // The size test comes first so that a bare prefix fails: "ko13" passes, "ko" and "kopf" do
    // not. general_add relies on this to tell a value from the extra word before it.
    for (const char* prefix : {"lep", "rs", "ko"}) {
        const std::string p = prefix;
        if (w.size() > p.size() && w.compare(0, p.size(), p) == 0 && is_unsigned_int(w.substr(p.size())))
            return true;
    }
    return false;
}

// Life points and constitution must be given, the protection may be left out (0).
std::optional<PcValues> read_pc_values(combatlist& cl, const std::vector<std::string>& words) {
    const std::string usage = "Werte eines Spielercharakters: lep<Lebenspunkte> ko<Konstitution> [rs<Rüstungsschutz>], "
                              "z.B. lep32 ko13 rs3.";
    // Reads the words in whatever order they come, each at most once: "ko13 lep32" gives lep 32,
    // ko 13 and rs 0. A refusal prints its reason here, so callers just return on an empty result.
    PcValues v;
    bool lep = false, ko = false, rs = false;
    for (const auto& w : words) {
        if (!is_pc_value(w)) {
            cl.out().line(usage);
            return std::nullopt;
        }
        // is_pc_value has already settled the form, so the prefix alone decides, and what is
        // neither lep nor rs must be ko. For "rs3" the cut comes after 2 characters and leaves
        // "3".
        const bool is_lep = w.compare(0, 3, "lep") == 0;
        const bool is_rs = !is_lep && w.compare(0, 2, "rs") == 0;
        const std::string digits = w.substr(is_lep ? 3 : 2);
        auto n = parse_int(digits);
        // A reference to the flag of the value at hand: one test below catches a repeat of
        // whichever it is, and setting it marks that value as given.
        bool& seen = is_lep ? lep : is_rs ? rs : ko;
        // Every value stays well inside what the rules add up.
        if (!n || seen || *n > 1000) {
            cl.out().line(usage + " Jeder Wert einmal, höchstens 1000.");
            return std::nullopt;
        }
        seen = true;
        (is_lep ? v.lep : is_rs ? v.rs : v.ko) = Num::integer(*n);
    }
    // lep0 counts as not given: a player character needs at least one life point here.
    if (!lep || !ko || v.lep == Num(0)) {
        cl.out().line(usage);
        return std::nullopt;
    }
    return v;
}

// ---- command words after a slot number ----

void cmd_lang(CommandContext& ctx) {
    // Nothing is started until target, name and length have been read. The line "3 lang Ignifaxius
    // 4 > Söldner_2" ends in do_ongoing with "Ignifaxius", 4 and the target; without a target
    // aim_at stays empty.
    auto& t = ctx.tokens;
    std::optional<std::string> aim_at;
    // The target is taken off first, ahead of the name and the length. On false the command just
    // ends, with no message of its own.
    if (!take_target(ctx.list, t, aim_at)) return;
    if (!t.has_next() || t.peek().empty()) return ctx.list.unknown_command();
    std::string what = t.take();
    if (!t.has_next() || !is_unsigned_int(t.peek())) return ctx.list.unknown_command();
    auto len = parse_int(t.take());
    // A token of digits can still be too long for the integer; then parse_int is empty and the
    // line is refused.
    if (!len) return ctx.list.unknown_command();
    ctx.fighter.do_ongoing(what, Num::integer(*len), std::nullopt, std::move(aim_at));
}

// ---- the game master's bookkeeping ----

// The rest of the line as typed (the tokens were cut at every single blank).
std::string rest_of_line(Tokens& t) {
    std::string rest;
    // Double blanks survive: "a  b" was cut into "a", "" and "b", and joining with one blank each
    // restores both. The first token gets no blank in front.
    for (bool first = true; t.has_next(); first = false)
        rest += (first ? "" : " ") + t.take();
    return rest;
}

// A word that names one thing: not empty, no blank, not too long.
bool one_word(combatlist& cl, const std::string& w, const char* what) {
    // Tokens are cut at blanks, so a blank inside cannot show up here; callers look for a further
    // token instead. The limit is the one for notes, combatant::MAX_NOTE.
    if (w.empty() || w.size() > combatant::MAX_NOTE) {
        cl.out().line(std::string(what) + " fehlt oder ist zu lang.");
        return false;
    }
    return true;
}

// "notiz" [TEXT]: sets the note to the rest of the line, or clears it.
void cmd_note(CommandContext& ctx) {
    const std::string text = rest_of_line(ctx.tokens);
    if (text.size() > combatant::MAX_NOTE)
        return ctx.list.out().line("Eine Notiz hat höchstens " + std::to_string(combatant::MAX_NOTE) + " Zeichen.");
    // True for an empty text as well, since find_first_not_of then finds nothing; "notiz" alone
    // and "notiz" followed by blanks both clear the note.
    const bool blank = text.find_first_not_of(' ') == std::string::npos;
    ctx.fighter.set_note(blank ? "" : text);
}

// "zustand" NAME [RUNDEN]
void cmd_condition(CommandContext& ctx) {
    auto& t = ctx.tokens;
    const std::string condition = t.has_next() ? t.take() : "";
    if (!one_word(ctx.list, condition, "Der Name des Zustands")) return;
    // Stays empty when no duration is typed, which is how toggle_condition learns that no end was
    // given.
    std::optional<std::int64_t> rounds;
    if (t.has_next() && !t.peek().empty()) {
        const std::string w = t.take();
        // The digit test keeps a sign out before parse_int sees the word; with the range below,
        // "0", "-1" and "x" all get the same message instead of the general refusal.
        auto n = is_unsigned_int(w) ? parse_int(w) : std::nullopt;
        if (!n || *n < 1 || *n > combatant::MAX_CONDITION_ROUNDS)
            return ctx.list.out().line("Die Dauer eines Zustands ist eine Zahl von Kampfrunden von 1 bis " +
                                       std::to_string(combatant::MAX_CONDITION_ROUNDS) + ".");
        rounds = *n;
    }
    if (t.has_next()) return ctx.list.unknown_command();
    ctx.fighter.toggle_condition(condition, rounds);
}

// "name" NAME
void cmd_rename(CommandContext& ctx) {
    auto& t = ctx.tokens;
    const std::string name = t.has_next() ? t.take() : "";
    if (!one_word(ctx.list, name, "Der neue Name")) return;
    // A second token means that the name held a blank, so "Alrik der Große" is refused as a whole
    // instead of being cut to "Alrik".
    if (t.has_next()) return ctx.list.out().line("Ein Name ist ein Wort ohne Leerzeichen.");
    // Goes through the list, because the name index lives there and a taken name gets its suffix
    // there; writing the fighter's name directly would leave the index with the old one.
    ctx.list.rename_combatant(ctx.line.slot, name);
}

// "werte" lepN rsN koN: a player character's values, so that its damage is kept.
void cmd_values(CommandContext& ctx) {
    // Turned away before the words are read, so for other fighters even a wrong value list gets
    // this answer.
    if (ctx.fighter.kind != Kind::pc)
        return ctx.list.out().line(ctx.fighter.name + " ist kein Spielercharakter: seine Werte kommen aus seiner Datei.");
    std::vector<std::string> words;
    while (ctx.tokens.has_next())
        words.push_back(ctx.tokens.take());
    auto values = read_pc_values(ctx.list, words);
    if (!values) return;
    ctx.fighter.set_pc_values(values->lep, values->rs, values->ko);
}

void cmd_debug(CommandContext& ctx) { ctx.fighter.debug(); }

void cmd_desc(CommandContext& ctx) { ctx.fighter.write_desc(); }
void cmd_char(CommandContext& ctx) { ctx.fighter.write_char(); }
void cmd_armor(CommandContext& ctx) { ctx.fighter.write_armor(); }
void cmd_weapons(CommandContext& ctx) { ctx.fighter.write_weapons(); }
void cmd_sfs(CommandContext& ctx) { ctx.fighter.write_sfs(); }

void cmd_action(CommandContext& ctx) {
    combatant& c = ctx.fighter;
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

// The helper's answer is negated: "auf" passes true to do_getup, "auf l" passes false. cmd_getdown
// does the same with "runter" and "runter knie".
void cmd_getup(CommandContext& ctx) { ctx.fighter.do_getup(!has_further_word(ctx.tokens)); }

void cmd_getdown(CommandContext& ctx) { ctx.fighter.do_getdown(!has_further_word(ctx.tokens)); }

void cmd_orient(CommandContext& ctx) { ctx.fighter.start_orient(); }

// The arms a draw names: one by its name, or "beide" for both, the right first.
std::optional<std::vector<Arm>> draw_arms(const std::string& w) {
    // "beide" stands for two arms, so it cannot come from key_from_name, which gives one. An empty
    // result is no error yet: cmd_draw then tries its first word as a number.
    if (w == "beide") return std::vector<Arm>{Arm::ra, Arm::la};
    if (auto arm = key_from_name<Arm>(w)) return std::vector<Arm>{*arm};
    return std::nullopt;
}

// "z" [ra|la|beide|ACTIONS] [ra|la|beide]: draws with 1 action into the right hand by default.
void cmd_draw(CommandContext& ctx) {
    auto& t = ctx.tokens;
    // Defaults for a bare "z". The words are read before the first draw, so a refused word leaves
    // the fighter untouched. "z 3 la" gives count 3 and the left arm; "z beide" gives count 1 and
    // both arms.
    std::int64_t count = 1;
    std::vector<Arm> arms = {Arm::ra};
    if (has_further_word(t)) {
        const std::string w = t.take();
        if (auto named = draw_arms(w)) {
            arms = *named;
        } else {
            auto n = is_unsigned_int(w) ? parse_int(w) : std::nullopt;
            if (!n) return ctx.list.unknown_command();
            count = *n;
        }
        // A second word can name only arms, and it replaces those set so far; "z la 3" is refused,
        // as the number has to come first.
        if (has_further_word(t)) {
            auto named = draw_arms(t.take());
            if (!named) return ctx.list.unknown_command();
            arms = *named;
        }
    }
    // One call per arm, each with the full count: "z 2 beide" calls do_weapondraw with 2 for the
    // right arm and again with 2 for the left.
    for (Arm arm : arms)
        ctx.fighter.do_weapondraw(Num::integer(count), arm);
}

// "dk+"/"dk-" [+N|-N]: the feint announcement is the digits, the sign is dropped.
void dk_command(CommandContext& ctx, bool widen) {
    auto& t = ctx.tokens;
    std::int64_t feint = 0;
    if (has_further_word(t)) {
        const std::string w = t.take();
        // The length test keeps a lone sign from counting as a number. "+4" and "-4" both give 4,
        // while "4" without a sign is refused.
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

// A skill of the fighter's skill table [MOD].
void cmd_skill_test(CommandContext& ctx) {
    auto& t = ctx.tokens;
    std::int64_t mod = 0;
    if (has_further_word(t)) {
        auto m = parse_int(t.peek());
        if (!m) return ctx.list.unknown_command();
        t.take();
        mod = *m;
    }
    // command_after_slot sent the line here because this word is a key of the fighter's skill
    // table, so the word itself is the skill's name.
    ctx.fighter.test_skill(ctx.line.word, Num::integer(mod));
}

// A maneuver token ("w4,f2") makes the line a melee attack.
void cmd_maneuvers(CommandContext& ctx) {
    if (!read_maneuvers(ctx.line.word, ctx.line.maneuvers)) {
        // A word without digits or commas was no token at all but a typo of a word,
        // unless a distance class already made the line an attack.
        const bool token_like = ctx.line.word.find_first_of("0123456789,") != std::string::npos;
        return ctx.line.melee || token_like ? ctx.list.unknown_command() : no_such_word(ctx);
    }
    melee_attack(ctx);
}

// Only the zone codes, "rü" and "n" can be applied; any other is refused with one line.
bool known_location(combatlist& cl, const std::string& location) {
    // Asked after the words of the line have been read and before any damage is dealt; callers
    // simply return on false, since the message is out. "rü" is allowed beside the codes as a
    // second spelling of ru, and "n" is the location target_damage assumes when none is typed.
    if (location == "n" || location == "rü" || is_hitzone_code(location)) return true;
    cl.out().line("Die Trefferzone \"" + location +
                  "\" gibt es nicht. Möglich sind ko, br, ba, ru (oder rü), ra, la, rb, lb und n.");
    return false;
}

// "12" or "12*" (the wound thresholds lowered by 2).
std::optional<std::int64_t> read_damage(const std::string& token, std::int64_t& wtmod) {
    std::string digits = token;
    // Set on both paths, so callers need no start value: "12" gives 12 with wtmod 0, "12*" gives
    // 12 with wtmod -2. The star is cut off before the digit test, which would refuse it.
    wtmod = 0;
    if (!digits.empty() && digits.back() == '*') {
        digits.pop_back();
        wtmod = -2;
    }
    return is_unsigned_int(digits) ? parse_int(digits) : std::nullopt;
}

void reaction_unknown(combatlist& cl) { cl.out().line("Dieses Reaktionsmanöver gibt es nicht!"); }

// "a" T "fk" DAMAGE LOCATION [REACTION|MOD] [MOD]: a ranged attack on the fighter.
void target_ranged_attack(combatlist& cl, IncomingAttack& in, Tokens& t) {
    // Plain digits only: the star of a melee damage is refused here, as no threshold change is
    // read for a ranged attack.
    if (!t.has_next() || !is_unsigned_int(t.peek())) return cl.unknown_command();
    auto damage = parse_int(t.take());
    if (!damage || !t.has_next()) return cl.unknown_command();
    in.damage = *damage;
    in.location = t.take();
    in.ranged = true;
    if (t.has_next()) {
        const std::string w = t.take();
        // A number is tried before a reaction name. "12 ko 4" sets damage 12, location ko and
        // modifier 4 and leaves the reaction at its default; with a reaction in this place the
        // modifier may follow as one more word.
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
    // Anything left over refuses the line, so incoming_attack runs only on a line that was
    // understood to its last word.
    if (t.has_next()) return cl.unknown_command();
    if (!known_location(cl, in.location)) return;
    cl.incoming_attack(in);
}

// "a" T [DK] [MANEUVERS] DAMAGE LOCATION [REACTION]: the fighter is attacked in melee.
void read_attack_on(combatlist& cl, std::int64_t slot, Tokens& t) {
    // The optional parts are told apart by their form, in a fixed order: distance class, maneuver
    // token, then the damage. After each step the code checks again that a token is left before it
    // looks at one. "w4 12* ko" names no distance class and gives a w4 attack, damage 12 with
    // wtmod -2, and location ko.
    IncomingAttack in;
    in.target = slot;
    if (!t.has_next()) return cl.unknown_command();
    // Tested before the maneuver letters, since f also begins a maneuver ("f2") and "fk" would be
    // read as one.
    if (t.peek() == "fk") {
        t.take();
        return target_ranged_attack(cl, in, t);
    }
    if (is_distance_class(t.peek())) in.dk = t.take();
    if (!t.has_next()) return cl.unknown_command();
    // A damage begins with a digit, so it passes by here untouched; a token that does begin like a
    // maneuver must read fully, or the line is refused.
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
        // Only the first character is the maneuver, the rest its announcement: "p3" gives counter
        // "p" with value 3, a bare "p" value 0, and "px" is refused. The non-empty test above
        // makes both cuts valid.
        const std::string w = t.take();
        if (!find_maneuver(ManeuverKind::reaction, w.substr(0, 1))) return reaction_unknown(cl);
        const std::string rest = w.substr(1);
        auto value = rest.empty() ? std::optional<std::int64_t>(0)
                                  : (is_unsigned_int(rest) ? parse_int(rest) : std::nullopt);
        if (!value) return cl.unknown_command();
        in.counter = w.substr(0, 1);
        in.countervalue = *value;
    }
    if (!known_location(cl, in.location)) return;
    cl.incoming_attack(in);
}

void target_ini(combatlist& cl, std::int64_t, combatant& c, Tokens& t) {
    if (!t.has_next() || !is_signed_int(t.peek())) return cl.unknown_command();
    auto n = parse_int(t.take());
    if (!n) return cl.unknown_command();
    const Num by = Num::integer(*n);
    // Both figures are tested before change_ini runs, so a refused change leaves the fighter as it
    // was. For an initiative of 12 and "-5" the tested sum is 7.
    if (!within_range(c.status.initiative + by) || !within_range(c.status.actionini + by))
        return cl.out().line("Die Initiative wäre zu groß.");
    c.change_ini(by);
}

// "tp"/"sp" T: damage ("12" or "12*"), then optional location, threshold change
// and multiplier, each only in its own position.
void target_damage(combatlist& cl, combatant& c, Tokens& t, bool armor_counts) {
    // A player character takes damage once its life points are kept.
    if (c.kind == Kind::pc && !c.keeps_life()) return refuse_for_pc(c);
    // Each optional word is sorted by its position and its form: second a multiplier or a
    // location, third a multiplier or a threshold change, fourth only a multiplier. "12 ko 3 x1,5"
    // gives damage 12, location ko, wtmod -3 and factor 1.5; "12 x2" leaves the location at "n".
    if (!t.has_next()) return cl.unknown_command();
    std::int64_t star = 0;
    auto damage = read_damage(t.take(), star);
    if (!damage) return cl.unknown_command();
    Num wtmod = Num::integer(star);
    std::string location = "n";
    double multiplier = 1.0;
    // Keeps a broken multiplier from passing as a location: "xko" holds no decimal and is refused
    // as a word instead of being reported as an unknown zone.
    auto starts_with_x = [](const std::string& s) { return !s.empty() && s[0] == 'x'; };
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
            // The number is typed as the amount by which the threshold drops, so its sign is
            // turned. It replaces the -2 of a star and is not added to it: "12* ko 3" ends with
            // wtmod -3.
            auto n = parse_int(w);
            if (!n) return cl.unknown_command();
            wtmod = -Num::integer(*n);
        }
    }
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
    // c.lep may be empty; then only the hit itself is tested. Damage 12 with factor 1.5 is tested
    // as 18, first alone and then taken from the life points.
    if (!within_range(scaled) || (c.lep && !within_range(*c.lep - scaled)))
        return cl.out().line("Der Schaden ist zu groß.");
    // The damage goes on unscaled with the factor beside it, as scaled serves only the range test;
    // passing scaled together with the factor would count it twice. Which of the two calls runs is
    // the whole difference between "tp" and "sp".
    if (armor_counts)
        c.get_tp(Num::integer(*damage), location, wtmod, Num(0), false, Num(multiplier));
    else
        c.get_sp(Num::integer(*damage), location, wtmod, Num(0), Num(multiplier));
}

// "e" T [MOD]: the fighter must keep hold of its weapon.
void target_disarm(combatlist& cl, std::int64_t, combatant& c, Tokens& t) {
    std::int64_t mod = 0;
    if (has_further_word(t)) {
        auto m = parse_int(t.peek());
        if (!m) return cl.unknown_command();
        t.take();
        mod = *m;
    }
    c.force_weapondrop(Num::integer(mod));
}

void general_add(combatlist& cl, Tokens& t) {
    // Everything is read and tested before the fighter is added, so a refused line leaves the list
    // unchanged. "add Alrik 14 pw2 lep32 ko13" gives the initiative text "14", the extra "pw2" and
    // the two values.
    if (!t.has_next() || t.peek().empty()) return cl.unknown_command();
    std::string name = t.take();
    // The text is only tested here, not yet taken; "14,5" passes because the comma is turned into
    // a point first.
    if (!t.has_next() || !parse_decimal(with_decimal_point(t.peek()))) return cl.unknown_command();
    // Kept with the point, as the record's initiative text is read again later.
    const std::string ini = with_decimal_point(t.take());
    // A real has no digit limit of its own; the initiative stays within the rules' range.
    if (!within_range(Num(*parse_decimal(ini)))) return cl.out().line("Die Initiative wäre zu groß.");
    Scalar extra = Num(0);
    // A word like "lep32" in the extra's place is left for the value list, so extra keeps Num(0)
    // in "add Alrik 14 lep32 ko13".
    if (t.has_next() && !t.peek().empty() && !is_pc_value(t.peek())) extra = Scalar(t.take());
    std::vector<std::string> words;
    while (t.has_next())
        if (std::string w = t.take(); !w.empty()) words.push_back(w); // trailing blanks
    std::optional<PcValues> values;
    // No words mean no values and no message; with words, an empty result has been reported
    // already and ends the command.
    if (!words.empty() && !(values = read_pc_values(cl, words))) return;
    const std::int64_t slot = cl.add_combatant("", name, ini, extra);
    // The slot was handed out one line earlier, so edit cannot give null here.
    if (values) cl.edit(slot)->set_pc_values(values->lep, values->rs, values->ko);
}

void general_summary(combatlist& cl, Tokens& t) {
    // The test matters because write_summary has a lasting effect: it sets the list's summary
    // flag, and a line with extra words is kept from doing so.
    if (t.has_next()) return cl.unknown_command();
    cl.write_summary();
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
    // cl.light must stay a key of the light table, since light_modifier() throws a DataError
    // otherwise; an unknown name therefore returns before the assignment and the old light stays.
    if (!table_find(lightmods(), light)) {
        cl.out().line("Diese Lichtverhältnisse werden nicht unterstützt.");
        cl.out().line(lightmod_help());
        return;
    }
    cl.light = light;
}


void general_round(combatlist& cl, Tokens&) { cl.start_round(); }
void general_w6(combatlist& cl, Tokens&) { cl.out().line(std::to_string(w6(cl.services().rng))); }
void general_w20(combatlist& cl, Tokens&) { cl.out().line(std::to_string(w20(cl.services().rng))); }
// Empties the roster and the name index; light, round counter and the weapons on the ground stay
// as they are.
void general_clear(combatlist& cl, Tokens&) { cl.clear(); }
void general_ready(combatlist& cl, Tokens&) { cl.all_ready(); }

// This is the word without a slot, switching the list's debug flag; the same word after a slot
// number runs cmd_debug on one fighter.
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

// Wrappers with one signature, the type by which the registry files them under their form. They
// pass on the slot or the fighter, whichever the function behind them needs.
void target_attack(combatlist& cl, std::int64_t slot, combatant&, Tokens& t) { read_attack_on(cl, slot, t); }
void target_tp(combatlist& cl, std::int64_t, combatant& c, Tokens& t) { target_damage(cl, c, t, true); }
void target_sp(combatlist& cl, std::int64_t, combatant& c, Tokens& t) { target_damage(cl, c, t, false); }
// Hides the fighter instead of deleting it, so target_show can bring the same slot back.
void target_remove(combatlist& cl, std::int64_t slot, combatant&, Tokens&) { cl.remove_combatant(slot); }
void target_show(combatlist& cl, std::int64_t slot, combatant&, Tokens& t) {
    if (t.has_next()) return cl.unknown_command();
    cl.show_combatant(slot);
}
void target_sally_stop(combatlist&, std::int64_t, combatant& c, Tokens&) { c.force_sally_stop(); }

} // namespace

// Compares the whole word, so prefixes do not match; rows with an empty word list (skill,
// maneuver, shot) are never found this way.
bool Command::has_word(std::string_view w) const {
    return std::find(words.begin(), words.end(), w) != words.end();
}

// Built on the first call and never changed after, so pointers and references into its rows, as
// kept by commands_of and returned by aliases_of, stay valid for the whole run.
const std::vector<Command>& commands() {
    // The type of run fixes a row's form, so one word can have a row for each form, as "debug"
    // does. Row order counts: command_after_slot returns the first match, so the maneuver row has
    // to stay below every word row used after a slot. An alias is the key by which aliases_of
    // finds a row's words, so renaming one here without its callers makes that lookup throw.
    static const std::vector<Command> table = {
        {.words = {"help"},
         .run = general_help,
        },
        {.words = {"kr"},
         .run = general_round,
         .help = {{"allgemeine befehle", "\"kr\"", "startet eine neue Kampfrunde\n"}}},
        {.words = {"w6"},
         .run = general_w6,
         .help = {{"allgemeine befehle", "\"w6\"", "würfelt einen w6\n"}}},
        {.words = {"w20"},
         .run = general_w20,
         .help = {{"allgemeine befehle", "\"w20\"", "würfelt einen w20\n"}}},
        {.words = {"clear"},
         .run = general_clear,
         .help = {{"allgemeine befehle", "\"clear\"", "\"Löscht den aktuellen Kampf\n"}}},
        {.words = {"debug"},
         .run = general_debug,
        },
        {.words = {"add"},
         .run = general_add,
         .help = {{"allgemeine befehle", "\"add\" name ini [extra]", "fügt einen SC zu den Kämpfern hinzu\n\t name = Name des Kämpfers\n\t ini = Initiative des Kämpfer\n\t extra = zusätzliche Aktionen durch \n\t\t - \"pw2\" \n\t\t - \"sk2\"\n\t\t - \"bk2\"\n"},
                  {"verwaltung", "\"add\" name ini [extra] lepLeP koKO [rsRS]", "fügt einen SC hinzu, dessen Lebenspunkte und Wunden Tharnok führt\n\t siehe \"werte\"\n\t Beispiel: add Alrik 14 lep32 ko13 rs3\n"}}},
        {.words = {"bereit", "b"},
         .run = general_ready,
         .help = {{"allgemeine befehle", "\"bereit\"", "\"b\" (kurzversion)\n\t lässt alle NSCs die Waffen ziehen\n"}}},
        {.words = {"licht", "l"},
         .run = general_light,
         .help = {{"allgemeine befehle", "\"licht\" lichtverhältnis", "\"l\" lichtverhältnis (kurzversion)\n\t ändert die Lichtverhältnisse für alle Kämpfer\n\t lichtverhältnis = Lichtverhältnis oder Zahlenmodifikator\n\t\t siehe Sichtmodifikatoren\n\t Beispiele:\n\t\t l normal\n\t\t l sonnenschein\n\t\t l dämmerung\n\t\t l mondlicht\n\t\t l nebel\n\t\t l dunkelheit\n\t\t l dichter nebel\n\t\t l undurchdringlicher nebel\n\t\t l -2\n\t\t l -4\n\t\t l +1\n"}}},
        {.words = {"lang"},
         .run = cmd_lang,
         .help = {{"aktive befehle", "# \"lang\" Was Zeit", " (nicht für SCs)\n\t Der Kämpfer führt eine längerfristige Handlung aus\n\t # = Kämpfernummer\n\t Was = Name der Aktion (z.B. Ignifaxius)\n\t Zeit = Dauer der Aktion in Aktionen\n"},
                  {"verwaltung", "# \"lang\" Was Zeit > Ziel", "(nicht für SCs)\n\t Wie \"lang\"; das Ende der Handlung nennt das Ziel (der Rest der Zeile nach \">\")\n\t Beispiel: 3 lang Ignifaxius 4 > Söldner_2\n"}}},
        {.words = {"ziehen", "zie", "z"},
         .run = cmd_draw,
         .alias = "ziehen",
         .help = {{"aktive befehle", "# %s [Aktionen] [Hand]", "# %s [Aktionen] [Hand]\n\t (nicht für SCs)\n\t Der Kämpfer zieht seine Waffe/Ersatzwaffe\n\t Aktionen = "
        "Zeit die für das Ziehen ohne Schnellziehen benötigt wird (default 1)\n\t Hand = rechte, linke oder beide "
        "Waffenhände (default rechter Arm)\n\t\t \"ra\" - rechter Arm\n\t\t \"la\" - linker Arm\n\t\t \"beide\" - "
        "rechter und linker Arm\n", WordList::quoted}}},
        {.words = {"debug"},
         .run = cmd_debug,
        },
        {.words = {"ak", "aktion"},
         .run = cmd_action,
         .alias = "aktion",
         .help = {{"aktive befehle", "# %s", "# %s\n\t (auch für SCs)\n\t Dem Kämpfer wird eine Aktion abgezogen (Erst Aktionen, dann Extraaktionen dann "
        "umgewandelte Aktionen) und zu evtl. lang andauernden Aktionen hinzugezählt\n\t # = Kämpfernummer\n", WordList::quoted}}},
        {.words = {"rk", "reaktion"},
         .run = cmd_reaction,
         .alias = "reaktion",
         .help = {{"aktive befehle", "# %s", "# %s\n\t (auch für SCs)\n\t Dem Kämpfer wird eine Reaktion abgezogen (Erst "
                                  "Reaktionen, dann Extreaaktionen dann umgewandelte Reaktionen)\n\t # = "
                                  "Kämpfernummer\n", WordList::quoted}}},
        {.words = {"aufstehen", "auf"},
         .run = cmd_getup,
         .alias = "aufstehen",
         .help = {{"aktive befehle", "# %s [\"l\"]", "# %s [\"l\"]\n\t (nicht für SCs)\n\t Der Kämpfer steht auf\n\t # = "
                                  "Kämpfernummer\n\t \"l\" = langsam (ohne GE Probe, dafür nur von liegend auf "
                                  "kniend oder kniend\n\t\\ŧ  auf stehend)\n", WordList::quoted}}},
        {.words = {"ru", "runter"},
         .run = cmd_getdown,
         .help = {{"aktive befehle", "# \"runter\" [\"knie\"]", "# \"ue\" [\"knie\"] (kurzversion)\n\t (nicht für SCs)\n\t Der Kämpfer wirf sich auf den Boden\n\t # = Kämpfernummer\n\t \"knie\" = der Kämpfer geht nur in die Knie\n"}}},
        {.words = {"o", "orient"},
         .run = cmd_orient,
         .for_pc = false,
         .help = {{"aktive befehle", "# \"orient\"", "# \"o\" (kurzversion)\n\t (nicht für SCs)\n\t Der Kämpfer orientiert sich\n\t # = Kämpfernummer\n"}}},
        {.words = {"kw", "klingenwand"},
         .run = cmd_bladewall,
         .for_pc = false,
         .help = {{"aktive befehle", "# \"klingenwand\"", "# \"kw\" (kurzversion)\n\t (auch für SCs)\n\t Der Kämpfer wendet das Manöver Klingenwand an\n\t # = Kämpfernummer\n"}}},
        {.words = {"ks", "klingensturm"},
         .run = cmd_bladestorm,
         .for_pc = false,
         .help = {{"aktive befehle", "# \"klingensturm\"", "# \"ks\" (kurzversion)\n\t (auch für SCs)\n\t Der Kämpfer wendet das Manöver Klingensturm an\n\t # = Kämpfernummer\n"}}},
        {.words = {"ras", "raserei"},
         .run = cmd_rage,
         .for_pc = false,
         .help = {{"aktive befehle", "# \"raserei\"", "# \"ras\" (kurzversion)\n\t (nicht für SCs)\n\t Der Kämpfer verfällt in Raserei\n\t # = Kämpfernummer\n"}}},
        {.words = {"i", "info", "desc"},
         .run = cmd_desc,
         .for_pc = false,
         .help = {{"infobefehle", "# \"info\"", "# \"i\"    (kurzversion)\n \t (nicht für SCs)\n\t Beschreibung von Kämpfer Nummer # anzeigen\n"}}},
        {.words = {"char", "c", "attribute"},
         .run = cmd_char,
         .for_pc = false,
         .help = {{"infobefehle", "# \"char\"", "# \"c\"    (kurzversion)\n\t (nicht für SCs)\n\t Attribute und Fertigkeiten von Kämpfer Nummer # anzeigen\n"}}},
        {.words = {"rü", "rüstung"},
         .run = cmd_armor,
         .for_pc = false,
         .help = {{"infobefehle", "# \"rüstung\"", "# \"rü\" (kurzversion)\n\t (nicht für SCs)\n\t Alle Rüstungsteile von Kämpfer Nummer # anzeigen\n"}}},
        {.words = {"w", "waffen"},
         .run = cmd_weapons,
         .for_pc = false,
         .help = {{"infobefehle", "# \"waffen\"", "# \"w\"    (kurzversion)\n\t (nicht für SCs)\n\t Waffen von Kämpfer Nummer # anzeigen\n"}}},
        {.words = {"sfs"},
         .run = cmd_sfs,
         .for_pc = false,
         .help = {{"infobefehle", "# \"sfs\"", "(nicht für SCs)\n\t Sonderfertigkeiten und Vorteile von Kämpfer Nummer # anzeigen\n"}}},
        // The game master's bookkeeping; these rows stand before the maneuver token,
        // whose letters would take "notiz", "name" and "werte".
        {.words = {"notiz"},
         .run = cmd_note,
         .help = {{"verwaltung", "# \"notiz\" [Text]", "(auch für SCs)\n\t Der Kämpfer erhält eine Notiz (der Rest der Zeile), die die Übersicht zeigt\n\t Ohne Text wird die Notiz gelöscht\n\t # = Kämpfernummer\n"}}},
        {.words = {"zustand"},
         .run = cmd_condition,
         .help = {{"verwaltung", "# \"zustand\" Name [Runden]", "(auch für SCs)\n\t Der Kämpfer erhält einen Zustand (z.B. Blind), der nach Runden Kampfrunden endet\n\t Ohne Runden dauert er, bis er beendet wird; hat der Kämpfer ihn schon, endet er sofort\n\t Ein Zustand ändert keinen Wert\n\t # = Kämpfernummer\n"}}},
        {.words = {"name"},
         .run = cmd_rename,
         .help = {{"verwaltung", "# \"name\" Name", "(auch für SCs)\n\t Der Kämpfer heißt von nun an Name (ein vergebener Name erhält eine Nummer)\n\t # = Kämpfernummer\n"}}},
        {.words = {"werte"},
         .run = cmd_values,
         .help = {{"verwaltung", "# \"werte\" lepLeP koKO [rsRS]", "(nur für SCs)\n\t Tharnok führt Lebenspunkte und Wunden des Spielercharakters; \"tp\" und \"sp\" gelten dann auch für ihn\n\t Würfe (z.B. Selbstbeherrschung) würfelt der Spieler, Tharnok sagt welche\n\t LeP = Lebenspunkte, KO = Konstitution, RS = Rüstungsschutz an jeder Zone (default 0)\n\t Beispiel: 3 werte lep32 ko13 rs3\n"}}},
        {.words = {},
         .run = cmd_skill_test,
         .for_pc = false,
         .match = Match::skill,
         .help = {{"aktive befehle", "# Talent [Modifikator]", "(nicht für SCs)\n\t # = Kämpfernummer\n\t Talent = Talent das geprobt werden soll\n\t Modifikator = Modifikator für die Probe (default 0)\n"}}},
        {.words = {"uat"},
         .run = cmd_exchange_at,
         .help = {{"aktive befehle", "# \"uat\"", "(auch für SCs)\n\t Der Kämpfer wandelt eine Reaktion in eine Aktion um\n\t # = Kämpfernummer\n"}}},
        {.words = {"upa"},
         .run = cmd_exchange_pa,
         .help = {{"aktive befehle", "# \"upa\"", "(auch für SCs)\n\t Der Kämpfer wandelt eine Aktion in eine Reaktion um\n\t # = Kämpfernummer\n"}}},
        {.words = {"dk+"},
         .run = cmd_dk_more,
         .for_pc = false,
         .help = {{"aktive befehle", "# \"dk+\"", "(nicht für SCs)\n\t Der Kämpfer attackiert zur Distanzklassenvergrößerung\n\t # = Kämpfernummer\n"}}},
        {.words = {"dk-"},
         .run = cmd_dk_less,
         .for_pc = false,
         .help = {{"aktive befehle", "# \"dk-\" [\"f\"Ansage]", "(nicht für SCs)\n\t Der Kämpfer attackiert zur Distanzklassenverringerung\n\t # = Kämpfernummer\n\t \"f\" = Finte\n\tAnsage = Erschwernis der Parade\n"}}},
        {.words = {},
         .run = cmd_maneuvers,
         .for_pc = false,
         .match = Match::maneuver,
         .help = {{"aktive befehle", "# [Hand] [DK] [Aktionsmanöver][Ansage]", "(nicht für SCs)\n\t Der Kämpfer führt einen Nahkampfangriff aus\n\t # = Kämpfernummer\n\t hand = Angriffshand (default ra/1)\n\t\t \"ra\" - rechter Arm \n\t\t \"la\" - linker Arm\n\t\t \"1\" - Bei Tieren die erste Angriffsart\n\t\t \"2\" - Bei Tieren die zweite Angriffsart\n\t\t \"3\" - Bei Tieren die dritte Angriffsart\n\t DK = Distanzklasse (default N)\n\t\t siehe Distanzklassen\n\tAktionsmanöver (default keins)\n\t\t siehe Aktionsmanöver\nAnsage = Ansage fürr das Manöver (default 0)\n\t\t siehe Aktionsmanöver\n"}}},
        {.words = {},
         .run = ranged_line,
         .for_pc = false,
         .match = Match::distance,
         .help = {{"aktive befehle", "# Distanz [Größe] [Zone/Ansage] [Modifikatoren] [\"s\"]", " (nicht für SCs)\n\t Der Kämpfer führt einen Fernkampfangriff aus\n\t # = Kämpfernummer\n\t Distanz = Distanz in Metern\n\t Größe = Größe des Ziels (default mittel)\n\t\t siehe Zielgrößen\n\t Zone/Ansage = Zone auf die geschossen wird, oder Ansage (default keine)\n\t\t siehe Trefferzonen\n\t Modifikatoren = Modifikatoren als zahl (z.B. +2 durch Wind) (default 0)\n\t \"s\" = Schnellschuss (default kein Schnellschuss)\n"},
                  {"verwaltung", "# Distanz ... > Ziel", "(nicht für SCs)\n\t Wie der Fernkampfangriff; wenn der Schuss fällt, nennt die Zeile das Ziel (der Rest der Zeile nach \">\")\n\t Beispiel: 3 20 m ko > Brin\n"}}},
        {.words = {"a"},
         .run = target_attack,
         .for_pc = false,
         .help = {{"passive befehle", "\"a\"# [DK] [Aktionsmanöver][Ansage] TP[\"*\"] Trefferzone [Reaktionsmanöver][Ansage]", "(nicht für SCs)\n\t Angriff auf einen Kämpfer\n\t # = Kämpfernummer\n\t DK = Distanzklasse (default N)\n\t\t siehe Distanzklassen\n\t Aktionsmanöver des Angreifers (default keins)\n\t\t siehe Aktionsmanöver\n\t Ansage = Ansage fürr das Manöver\n\t\t siehe Aktionsmanöver (default 0)\n\t TP = Trefferpunkte (Ohne Manöverzuschlag wie z.B. Wuchtschlag)\n\t \"*\" = Wundschwelle wird um 2 gesenkt \n\t Trefferzone\n\t\t siehe Trefferzonen\n\t Reaktionsmanöver des Angegriffenen (default p)\n\t\t siehe Reaktionsmanöver\n\t Ansage = Ansage auf das Manöver\n\t\t siehe Reaktionsmanöver\n"}}},
        {.words = {"tp"},
         .run = target_tp,
         .help = {{"passive befehle", "\"tp\"# TP[\"*\"] [Trefferzone] [Wmod]", "(nicht für SCs)\n\t Ein Kämpfer erleidet Trefferpunkte\n\t # = Kämpfernummer\n\t TP = Zahl der Trefferpunkte\n\t \"*\" = Wundschwelle wird um 2 gesenkt \n\t Trefferzone (default unlokalisiert mit Gesamtrüstung)\n\t siehe Trefferzonen\n\t Wmod = Veränderung der Wundschwelle\n"}}},
        {.words = {"sp"},
         .run = target_sp,
         .help = {{"passive befehle", "\"sp\"# SP[\"*\"] [Trefferzone] [Wmod]", "(nicht für SCs)\n\t Ein Kämpfer erleidet Schadenspunkte\n\t # = Kämpfernummer\n\t SP = Zahl der Schadenspunkte\n\t \"*\" = Wundschwelle wird um 2 gesenkt \n\t Trefferzone (default unlokalisiert mit Gesamtrüstung)\n\t siehe Trefferzonen\n\t Wmod = Veränderung der Wundschwelle\n"}}},
        {.words = {"ini"},
         .run = target_ini,
         .help = {{"passive befehle", "\"ini\"# INI", "(nicht für SCs)\nEin Kämpfer verliert/erhält Initiative\n\t # = Kämpfernummer\n\t INI = Wert der Initiativeänderung (auch negativ)\n"}}},
        {.words = {"rem"},
         .run = target_remove,
         .help = {{"passive befehle", "\"rem\"#", "(nicht für SCs)\nEin Kämpfer wird gelöscht\n\t # = Kämpfernummer\n"}}},
        {.words = {"e"},
         .run = target_disarm,
         .for_pc = false,
         .alias = "direktaktion_entwaffnen",
         .help = {{"passive befehle", "\"e\"# [Mod]", "(nicht für SCs)\nEin Kämpfer wird beim Angriff entwaffnet\n\t # = Kämpfernummer\n\t Mod = Zusätzlicher Modifikator zu +8 auf die KK Probe (z.B: +2 durch Meisterliches Entwaffnen)\n"}}},
        {.words = {"q", "aus"},
         .run = target_sally_stop,
         .alias = "direktaktion_ausfall",
         .help = {{"passive befehle", "%s", "# %s\n\t (nicht für SCs)\n\t Der Ausfall eines Kämpfers wird beendet\n\t # = "
                                  "Kämpfernummer\n", WordList::prefixed},
                  {"passive befehle", "\"aus\"#", "(nicht für SCs)\nDer Ausfall eines Kämpfers wird beendet\n\t # = Kämpfernummer\n"}}},
        {.words = {"bilanz"},
         .run = general_summary,
         .help = {{"verwaltung", "\"bilanz\"", "zeigt für jeden Kämpfer Angriffe, Schüsse, Paraden und Ausweichen mit ihren Erfolgen,\n\t angesagte TP, erlittene SP und Wunden seit Beginn des Kampfes\n\t Von nun an behält die Speicherdatei diese Zahlen\n"}}},
        {.words = {"zeige"},
         .run = target_show,
         .help = {{"verwaltung", "\"zeige\"#", "(auch für SCs)\n\t Ein mit \"rem\" ausgeblendeter Kämpfer kommt mit seinen Werten zurück\n\t # = Kämpfernummer\n"}}},
        {.words = {"back"},
         .run = {},
         .help = {{"allgemeine befehle", "\"back\"", "\"stellt den Zustand vor dem letzten Befehl wieder her\n"}}},
    };
    return table;
}

const std::vector<const Command*>& commands_of(Form form) {
    // Each row is filed under the index of the function type that run holds. The cast below uses
    // Form as the same index, so the values of Form must keep the order of the types in
    // CommandRun. An empty run, as in the row for "back", lands under the first type.
    static const auto by_form = [] {
        std::array<std::vector<const Command*>, std::variant_size_v<CommandRun>> rows;
        for (const auto& c : commands())
            rows[c.run.index()].push_back(&c);
        return rows;
    }();
    return by_form[static_cast<std::size_t>(form)];
}

const Command* command_after_slot(const combatant& fighter, const std::string& word) {
    // Words, skills and maneuvers are tried in registry order and the first hit wins. Skills
    // depend on the fighter: the same word may be a skill for one and fall through to the maneuver
    // letters, or to null, for another.
    for (const Command* cmd : commands_of(Form::after_slot)) {
        switch (cmd->match) {
        case Match::word:
            if (cmd->has_word(word)) return cmd;
            break;
        case Match::skill:
            if (fighter.data().skilltable.count(word)) return cmd;
            break;
        case Match::maneuver:
            if (is_maneuver_letter(word)) return cmd;
            break;
        // A shot opens with a distance instead of a word, so its row is passed over here and
        // fetched through shot_command().
        case Match::distance: break;
        }
    }
    return nullptr;
}

const Command& shot_command() {
    for (const Command* cmd : commands_of(Form::after_slot))
        if (cmd->match == Match::distance) return *cmd;
    // Reached only when the table holds no distance row, which is an error in the registry and not
    // in what was typed.
    throw InternalError("the registry has no row for a shot");
}

const Command* find_command(Form form, std::string_view w) {
    // The form is part of the key: "debug" gives the row of general_debug or of cmd_debug
    // depending on it. Rows that match by skill, maneuver or distance are left out, and an unknown
    // word gives null.
    for (const auto& c : commands())
        if (c.form() == form && c.match == Match::word && c.has_word(w)) return &c;
    return nullptr;
}

} // namespace tharnok
