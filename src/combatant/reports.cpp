// A fighter's overview row and its text reports.
#include "auxiliary/errors.hpp"
#include "auxiliary/html.hpp"
#include "combatant/combatant.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tharnok {

namespace {

// Rounds, whereas action counts and wounds are cut off with trunc().
std::int64_t rnd(Num x) { return round_to_int(x).int_value(); }
std::string istr(std::int64_t v) { return std::to_string(v); }

// Accepts null, so the result of weapon_at can be passed in directly.
bool holds(const Weapon* w) { return w && !w->empty_hand(); }

// The armour's name is either one string or a list; both come out as a list, which is empty
// without armour.
std::vector<std::string> armor_names(const combatant& c) {
    if (!c.armor) return {};
    if (const auto* one = std::get_if<std::string>(&c.armor->name)) return {*one};
    return std::get<std::vector<std::string>>(c.armor->name);
}

// An ongoing action shows its text and remaining count, a stun its count in KR; other states show
// just their key.
std::string status_text(const combatant& c) {
    const Overall overall = c.combatstatus.overall;
    if (overall == Overall::ongoing) return c.status.what + "(" + istr(c.status.ongoing.trunc()) + ")";
    if (overall == Overall::stunned) return key_str(overall) + "(" + istr(c.status.stun.trunc()) + " KR)";
    return key_str(overall);
}

constexpr std::string_view CELL1 = "<td><font size=\"1\">";
constexpr std::string_view END1 = "</font></td>";

// The status with what the game master noted beside it: conditions and the target.
std::string status_with_books(const combatant::OverviewRow& r) {
    // Serves the text report. html_cells writes the same sequence piece by piece, so a change to
    // the order or wording belongs in both places.
    std::string s = r.status;
    if (!r.conditions.empty()) s += " " + r.conditions;
    if (!r.target.empty()) s += " Ziel: " + r.target;
    return s;
}

// A row's cells appended piece by piece to one string: every row of the page is
// rebuilt when the light changes, and chained `+` made a temporary for each piece.
class Cells {
public:
    Cells() { h_.reserve(640); }
    // Appends the text raw, so it suits markup and fixed words. Names, notes and other free text
    // go through esc().
    Cells& operator<<(std::string_view s) {
        h_.append(s);
        return *this;
    }
    Cells& operator<<(std::int64_t v) {
        // The longest 64-bit value takes 20 characters with its sign, so the buffer suffices and
        // the error code of to_chars needs no check.
        std::array<char, 24> buf{};
        const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v).ptr;
        h_.append(buf.data(), end);
        return *this;
    }
    Cells& esc(std::string_view s) {
        html_escape_to(h_, s);
        return *this;
    }
    // Moves the string out, so this is the last call on the object.
    std::string take() { return std::move(h_); }

private:
    std::string h_;
};

// Builds eight cells whichever branch is taken: name, four for life, values, weapons and armour,
// then status, initiative and actions. A branch that shows less fills up with empty cells to keep
// the columns aligned. The row is closed here but not opened, so the caller writes the opening
// tag.
std::string html_cells(const combatant::OverviewRow& r) {
    Cells h;
    h << "<td><div><font size=\"2\"><strong>";
    h.esc(r.name) << "</strong></font></div>";
    if (!r.note.empty()) {
        h << "<div><font size=\"1\"><i>";
        h.esc(r.note) << "</i></font></div>";
    }
    h << "</td>";
    // Tested before the kind, so a player character whose life is kept shows life and armour
    // instead of four blanks.
    if (r.life) {
        h << CELL1 << r.lep << "(" << r.lepmax << ")" << END1 << "<td></td><td></td>" << CELL1 << "(" << r.rs << ")"
          << END1;
    } else if (r.kind == Kind::pc) {
        h << "<td></td><td></td><td></td><td></td>";
    } else {
        h << CELL1 << r.lep << "(" << r.lepmax << ")" << END1;
        if (r.kind == Kind::beast)
            h << CELL1 << "  " << r.at << "/" << r.pa << END1;
        else if (r.ranged)
            h << CELL1 << "  " << r.fk << END1;
        else
            h << CELL1 << "  " << r.at << "/" << "</font><font size=\"1\" color=\"" << r.parry_colour << "\">" << r.pa
              << END1;
        if (r.kind == Kind::beast) {
            h << CELL1;
            // The first weapon has no bracket because the cell before it already shows the attack
            // value of natural weapon 1.
            for (std::size_t i = 0; i < r.weapons.size(); ++i) {
                if (i == 0) {
                    h.esc(r.weapons[i].name);
                } else {
                    h << ", ";
                    h.esc(r.weapons[i].name) << "[" << r.weapons[i].at.value_or(0) << "] ";
                }
            }
            h << "</font>";
        } else {
            for (std::size_t i = 0; i < r.weapons.size(); ++i) {
                const auto& it = r.weapons[i];
                const std::string_view open = it.sheathed ? "<font size=\"1\" color=\"red\">" : "<font size=\"1\">";
                // The cell is opened inside the loop and closed after it, so the list must not be
                // empty. overview_row ensures this by entering something for the right hand, if
                // only "-".
                if (i == 0) h << "<td>";
                h << open;
                if (i != 0) h << ", ";
                h.esc(it.name) << "</font>";
            }
        }
        h << "</td>" << CELL1;
        h.esc(r.armor) << (r.armor_more ? "+" : "") << "(" << r.rs << ")" << END1;
    }
    // The status with the game master's notes (as status_with_books), escaped piece by piece.
    h << CELL1;
    h.esc(r.status);
    if (!r.conditions.empty()) h.esc(" ").esc(r.conditions);
    if (!r.target.empty()) h.esc(" Ziel: ").esc(r.target);
    h << "  ";
    // Severity is shown by colour instead of a number: one wound plain, two red, more dark red.
    // The list holds no zone without a wound.
    for (const auto& [zone, n] : r.wounds) {
        if (n == 1)
            h << zone << ",";
        else if (n == 2)
            h << "<font color = \"red\">" << zone << ",</font>";
        else
            h << "<font color = \"darkred\">" << zone << ",</font>";
    }
    h << END1;
    h << "<td><font size=\"2\"><strong>" << r.ini << "</strong>/" << r.actionini << "</font></td>";
    h << CELL1 << "(" << r.A << "/" << r.R << "/" << r.F << ")" << END1;
    h << "</tr>";
    return h.take();
}

} // namespace

// Gathers the values for both the HTML and the text row, so the two cannot disagree. Numbers are
// already rounded here and text is still unescaped; html_cells does the escaping.
combatant::OverviewRow combatant::overview_row() const {
    OverviewRow r;
    r.name = name;
    r.kind = kind;
    r.status = status_text(*this);
    r.ini = rnd(status.initiative);
    r.actionini = rnd(status.actionini);
    // `exactions` count towards both A and R, since either use can draw on them. With one action,
    // one reaction and one of these, the row shows 2/2 although three are left in total. The sum
    // is taken first and cut off afterwards.
    r.A = (actions[Act::actions] + actions[Act::uactions] + actions[Act::exactions]).trunc();
    r.R = (actions[Act::reactions] + actions[Act::ureactions] + actions[Act::exactions] +
           actions[Act::exreactions])
              .trunc();
    r.F = actions[Act::freeactions].trunc();
    if (note) r.note = *note;
    r.conditions = conditions_text();
    // A target is shown just while an action is ongoing, even if one is still stored.
    if (target && combatstatus.overall == Overall::ongoing) r.target = *target;
    r.life = keeps_life();
    if (r.life) {
        // `lep` is read without a test, so keeps_life() may be true only for a fighter whose `lep`
        // is set.
        r.lep = rnd(*lep);
        r.lepmax = rnd(lepmax.value_or(Num(0)));
        r.rs = rnd(armor ? armor->RS : Num(0));
    }
    if (r.kind == Kind::pc) {
        // A player character's wounds are shown once its damage is kept.
        if (r.life)
            for (Zone zone : all_keys<Zone>())
                if (wounds[zone] >= Num(1)) r.wounds.emplace_back(key_str(zone), wounds[zone].trunc());
        // Attack values, weapons and armour name keep their defaults for a player character; both
        // reports branch on `life` and `kind` before they would read them.
        return r;
    }

    r.lep = rnd(lep.value_or(Num(0)));
    r.lepmax = rnd(lepmax.value_or(Num(0)));
    if (kind == Kind::beast) {
        r.at = rnd(get_atvalue(Hand::natural(1)));
        r.pa = rnd(get_pavalue(Hand::natural(1)));
        // Marks the first natural weapon met in the order of `wep`. Its `at` stays empty, which
        // also spares it the bracket in the text report; later ones carry their own value, or 0
        // without an AT.
        bool first = true;
        for (const auto& [key, w] : wep) {
            if (!key.natural()) continue;
            OverviewRow::Item item{w.name, false, std::nullopt};
            if (!first) item.at = w.AT ? rnd(*w.AT) : 0;
            r.weapons.push_back(item);
            first = false;
        }
    } else {
        const Weapon* rh = weapon_at(Slot::right);
        // A ranged weapon fills `fk` and leaves `at`, `pa` and `parry_colour` at their defaults,
        // so readers must test `ranged` before these.
        r.ranged = rh && rh->is_ranged();
        if (r.ranged) {
            r.fk = rnd(get_rangevalue(Arm::ra));
        } else {
            r.at = rnd(get_atvalue(Arm::ra));
            r.pa = rnd(get_pavalue(Arm::ra));
            // A shield takes precedence over a parrying weapon. get_text_status turns the colour
            // back into words, with anything but "black" and "blue" read as "Parierwaffe", so a
            // new colour has to be handled there too.
            r.parry_colour = check_sk() ? "blue" : check_pw() ? "red" : "black";
        }
        if (holds(rh)) {
            r.weapons.push_back({rh->name, false, std::nullopt});
        } else {
            // With the right hand empty, the sheathed weapon stands in its place, marked as
            // sheathed. Without a sheath entry it is "-", so the list has at least one item.
            const Weapon* sheath = weapon_at(Slot::rightholster);
            r.weapons.push_back({sheath ? sheath->name : "-", true, std::nullopt});
        }
        // The left side is optional: an empty hand or sheath adds no item.
        if (const Weapon* lh = weapon_at(Slot::left); holds(lh))
            r.weapons.push_back({lh->name, false, std::nullopt});
        if (const Weapon* ls = weapon_at(Slot::leftholster); holds(ls))
            r.weapons.push_back({ls->name, true, std::nullopt});
    }
    auto names = armor_names(*this);
    // The row has room for one piece of armour; further ones are reduced to a "+". write_armor
    // lists them all.
    r.armor = names.empty() ? "" : names.front();
    r.armor_more = names.size() > 1;
    r.rs = rnd(armor ? armor->RS : Num(0.0));
    for (Zone zone : all_keys<Zone>()) {
        if (wounds[zone] < Num(1)) continue;
        r.wounds.emplace_back(key_str(zone), wounds[zone].trunc());
    }
    return r;
}

// The number is cut off while the cell shows the rounded value: an actionini of 7.6 gives 7 here
// and 8 in the row.
std::pair<std::int64_t, std::string> combatant::get_html_status() const {
    std::pair<std::int64_t, std::string> result;
    result.second = html_cells(overview_row());
    result.first = status.actionini.trunc();
    return result;
}

// Yields the same eight columns as html_cells, in the same order, with words in place of colours.
std::vector<std::string> combatant::get_text_status() const {
    const OverviewRow r = overview_row();
    std::vector<std::string> cells{r.note.empty() ? r.name : r.name + " (" + r.note + ")"};
    if (r.life) {
        cells.insert(cells.end(), {istr(r.lep) + "(" + istr(r.lepmax) + ")", "", "", "(" + istr(r.rs) + ")"});
    } else if (r.kind == Kind::pc) {
        cells.insert(cells.end(), {"", "", "", ""});
    } else {
        cells.push_back(istr(r.lep) + "(" + istr(r.lepmax) + ")");
        // Beasts are tested by kind because overview_row sets no parry colour for them.
        if (r.ranged)
            cells.push_back(istr(r.fk));
        else if (r.kind == Kind::beast || r.parry_colour == "black")
            cells.push_back(istr(r.at) + "/" + istr(r.pa));
        else
            cells.push_back(istr(r.at) + "/" + istr(r.pa) +
                            (r.parry_colour == "blue" ? " Schild" : " Parierwaffe"));
        std::string w;
        for (std::size_t i = 0; i < r.weapons.size(); ++i) {
            const auto& it = r.weapons[i];
            if (i > 0) w += ", ";
            w += it.name;
            // Here the bracket depends on `at` being set, which is the case for a beast's second
            // and later weapons.
            if (it.at) w += "[" + istr(*it.at) + "]";
            if (it.sheathed) w += " (Scheide)";
        }
        cells.push_back(w);
        cells.push_back(r.armor + (r.armor_more ? "+" : "") + "(" + istr(r.rs) + ")");
    }
    std::string status_cell = status_with_books(r);
    std::string marks;
    // A single wound shows the zone alone, two show it as "zone(2)", with a space between zones.
    for (const auto& [zone, n] : r.wounds)
        marks += (marks.empty() ? "" : " ") + zone + (n > 1 ? "(" + istr(n) + ")" : "");
    if (!marks.empty()) status_cell += "  Wunden: " + marks;
    cells.push_back(status_cell);
    cells.push_back(istr(r.ini) + "/" + istr(r.actionini));
    cells.push_back("(" + istr(r.A) + "/" + istr(r.R) + "/" + istr(r.F) + ")");
    return cells;
}

void combatant::write_desc() const { say("%s: %s", {name, desc.value_or("")}); }

void combatant::write_char() const {
    std::string text = name + "\n";
    // Values are cut off, not rounded: 12.7 is printed as 12.
    auto line = [&](std::string_view key, Num v) { text += std::string(key) + ": " + istr(v.trunc()) + "\n"; };
    // The attributes in the game's own order.
    for (Attr code : all_keys<Attr>())
        line(key_name(code), attributes[code]);
    // A fighter without a skill list gets the attributes alone.
    if (skills)
        for (const auto& [skill, v] : *skills)
            line(skill, v);
    out().line(text);
}

void combatant::write_sfs() const {
    std::string text = fmt("SFs von %s: ", {name});
    // Without a list just the heading is printed.
    if (sfs)
        for (const auto& sf : *sfs)
            text += sf + ", ";
    out().line(text);
}

void combatant::write_armor() const {
    std::string text = fmt("Rüstung von %s: ", {name});
    for (const auto& piece : armor_names(*this))
        text += piece + ", ";
    out().line(text);
}

void combatant::write_weapons() const {
    std::string text = fmt("Waffen von %s: \n", {name});
    if (kind == Kind::beast) {
        // A beast has no hands or sheaths: its natural weapons by the numbers that
        // an attack names ("3 2" attacks with weapon 2).
        for (const auto& [key, w] : wep)
            if (!w.empty_hand()) text += fmt("Natürliche Waffe %s : %s \n", {key.str(), w.name});
        out().line(text);
        return;
    }
    // Sized by the number of slots: an entry too many does not compile, but a missing one would
    // leave a default entry with an empty format. The order here is the order of printing.
    static constexpr std::array<std::pair<Slot, std::string_view>, key_count<Slot>> slots = {{
        {Slot::right, "Rechte Hand : %s \n"},
        {Slot::left, "Linke Hand : %s \n"},
        {Slot::rightholster, "Rechte Scheide : %s \n"},
        {Slot::leftholster, "Linke Scheide : %s\n"},
        {Slot::side, "Gürtel : %s\n"},
    }};
    for (const auto& [key, format] : slots)
        if (const Weapon* w = weapon_at(key); holds(w)) text += fmt(format, {w->name});
    out().line(text);
}

void combatant::debug() const { out().line("debug"); }

std::string combatant::format_debug_value(const Scalar& v) {
    if (v.is_text() || v.num().is_int()) return v.str();
    double d = v.num().value();
    if (std::isfinite(d) && d == std::floor(d)) {
        // Also catches negative zero, which "%.0f" would print as "-0".
        if (d == 0.0) return "0";
        // The largest double has 309 digits; with sign and terminator that fits.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        return buf;
    }
    return v.str();
}

// Callers pass the base without the carry-over, which is listed separately. Base 14, nextmod -2,
// effective 9 and roll 11 under "AT" give "(DEBUG: AT 14, nextmod -2, effektiv 9, Wurf 11)".
void combatant::debug_probe(std::string_view label, const Scalar& base, const Scalar& nextmod,
                            const Scalar& effective, const Scalar& roll) const {
    if (!surroundings().debug_on()) return;
    std::vector<std::string> parts{fmt("DEBUG: %s %s", {label, format_debug_value(base)})};
    // A carry-over of 0 or an empty text is left out of the line.
    const bool zero = nextmod.is_num() ? nextmod.num() == Num(0) : nextmod.text().empty();
    if (!zero) parts.push_back(fmt("nextmod %s", {format_debug_value(nextmod)}));
    parts.push_back(fmt("effektiv %s", {format_debug_value(effective)}));
    parts.push_back(fmt("Wurf %s", {format_debug_value(roll)}));
    out().line(fmt("(%s)", {join(parts, ", ")}));
}

} // namespace tharnok
