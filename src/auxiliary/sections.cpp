// Section files (archetypes, beasts, groups) and their random choices.
#include "auxiliary/sections.hpp"

#include "auxiliary/errors.hpp"

#include <algorithm>

namespace tharnok {

namespace {

std::string num_str(std::size_t n) { return std::to_string(n); }

// Requires a list of exactly `n` values; a plain text or another count is an error. The reference
// points into `line`, which must outlive it.
const std::vector<std::string>& list_of(const Section& s, const DataLine& line, std::size_t i,
                                        std::size_t n) {
    if (i >= line.fields.size()) s.fail(line, "Feld " + num_str(line.file_field(i)) + " fehlt.");
    const auto* l = std::get_if<std::vector<std::string>>(&line.fields[i]);
    if (!l || l->size() != n)
        s.fail(line, "Feld " + num_str(line.file_field(i)) + " muss " + num_str(n) +
                         " durch \";\" getrennte Werte halten: \"" + field_str(line.fields[i]) + "\".");
    return *l;
}

// What a fighter draws from a data file stays within the bounds a save file holds.
Num bounded_in(const Section& s, const DataLine& line, std::size_t i, const std::string& text, Num v) {
    // Checked after parsing, so a number that is well formed but too large gets its own message,
    // quoting the text from the file.
    if (!within_range(v))
        s.fail(line, "Feld " + num_str(line.file_field(i)) + ": " + too_large_text(text));
    return v;
}

Num real_in(const Section& s, const DataLine& line, std::size_t i, const std::string& text) {
    auto v = parse_decimal(text);
    if (!v) s.fail(line, "Feld " + num_str(line.file_field(i)) + ": \"" + text + "\" ist keine Zahl.");
    return bounded_in(s, line, i, text, Num::real(*v));
}

Num int_in(const Section& s, const DataLine& line, std::size_t i, const std::string& text) {
    auto v = parse_int(text);
    if (!v) s.fail(line, "Feld " + num_str(line.file_field(i)) + ": \"" + text + "\" ist keine ganze Zahl.");
    return bounded_in(s, line, i, text, Num::integer(*v));
}

// A rule-table lookup for a name from this line: its error also names the file and
// line the name came from, since the game master has to fix one of the two.
template <class Lookup> auto looked_up(const Section& s, const DataLine& line, Lookup lookup) {
    try {
        // Only a DataError is given the line's position; any other exception passes through
        // unchanged.
        return lookup();
    } catch (const DataError& e) {
        s.fail(line, e.what());
    }
}

// Hands the section back so the check can be used inside an expression. It guards the front() and
// back() calls on `lines`; sections that may be empty are read without it.
const Section& need_lines(const Section& s) {
    if (s.lines.empty()) s.fail("Der Abschnitt \"" + s.name + "\" hat keine Zeile.");
    return s;
}

// A chosen line without its weight or percentage (second field).
DataLine reduced(const DataLine& line) {
    // Fields after the second move down by one: name, percentage, mean, deviation becomes name,
    // mean, deviation. That puts mean and deviation at 1 and 2, where get_gaussvalue reads them
    // for attribute lines too.
    DataLine r{line.lineno, {}, true};
    for (std::size_t i = 0; i < line.fields.size(); ++i)
        if (i != 1) r.fields.push_back(line.fields[i]);
    return r;
}

// The chosen line as a list of quoted fields, as a game master reads it in the message.
std::string quoted(const Field& f) {
    if (const auto* t = std::get_if<std::string>(&f)) return "'" + *t + "'";
    std::vector<std::string> parts;
    for (const auto& p : std::get<std::vector<std::string>>(f))
        parts.push_back("'" + p + "'");
    return "[" + join(parts, ", ") + "]";
}

} // namespace

std::string Section::where(std::size_t lineno) const {
    // Lines are counted from 1, so 0 can stand for an error that concerns the file as a whole.
    return lineno ? file + ", Zeile " + num_str(lineno) + ": " : file + ": ";
}

void Section::fail(const DataLine& line, const std::string& what) const {
    throw DataError(where(line.lineno) + what);
}

void Section::fail(const std::string& what) const { throw DataError(where() + what); }

// The reference points into `line`; do not call this on a temporary line and keep the result.
const std::string& Section::text(const DataLine& line, std::size_t i) const {
    if (i >= line.fields.size()) fail(line, "Feld " + num_str(line.file_field(i)) + " fehlt.");
    if (const auto* t = std::get_if<std::string>(&line.fields[i])) return *t;
    fail(line, "Feld " + num_str(line.file_field(i)) + " darf kein \";\" enthalten: \"" +
                   field_str(line.fields[i]) + "\".");
}

Num Section::real(const DataLine& line, std::size_t i) const {
    return real_in(*this, line, i, text(line, i));
}

SectionMap read_sections(const std::string& path, const std::string& shown,
                         const std::vector<std::string>& format) {
    SectionMap map;
    // Every section of the format gets an entry, so one the file never reaches is present but
    // empty, and its errors can still name file and section.
    for (const auto& name : format)
        map[name] = Section{shown, name, {}};
    // The first "#" line, the heading, raises this to -1 and the second to 0, the index of the
    // first section name.
    long counter = -2;
    for (auto& l : read_lines(path, shown)) {
        // Every "#" line moves on to the next section, so a remark inside a section would shift
        // the lines after it. Reading text[0] relies on read_lines leaving out blank lines.
        if (l.text[0] == '#') {
            ++counter;
            continue;
        }
        if (counter < 0)
            throw DataError(shown + ", Zeile " + num_str(l.lineno) +
                            ": Datenzeile vor dem ersten Abschnitt (die erste Zeile mit \"#\" ist die "
                            "Überschrift, die zweite öffnet den Abschnitt \"" +
                            format.front() + "\").");
        // With three sections, the fifth "#" line brings the counter to 3, and a data line after
        // it is refused. Surplus "#" lines with no data behind them are accepted.
        if (counter >= static_cast<long>(format.size()))
            throw DataError(shown + ", Zeile " + num_str(l.lineno) +
                            ": Datenzeile nach dem letzten Abschnitt \"" + format.back() +
                            "\" (das Format hat " + num_str(format.size()) + " Abschnitte).");
        map[format[static_cast<std::size_t>(counter)]].lines.push_back({l.lineno, split_fields(l.text)});
    }
    return map;
}

SectionMap readin(const std::string& path, const std::string& shown) {
    return read_sections(path, shown, template_sections);
}
SectionMap beast_readin(const std::string& path, const std::string& shown) {
    return read_sections(path, shown, beasttemplate);
}
SectionMap group_readin(const std::string& path, const std::string& shown) {
    return read_sections(path, shown, group_template);
}

// Uses the first field of the first line; further lines are ignored.
std::string get_name(const Section& s) {
    const Section& n = need_lines(s);
    return n.text(n.lines.front(), 0);
}

std::string get_desc(const Section& s) { return get_name(s); }

// Expects mean and standard deviation in fields 1 and 2, so a line with a percentage must go
// through reduced() first.
Num get_gaussvalue(Random& rng, const Section& s, const DataLine& line) {
    Num mean = s.real(line, 1);
    Num sd = s.real(line, 2);
    return Num::real(gaussvalue(rng, mean.value(), sd.value()));
}

// One draw per line in file order. If a key is repeated, the later line's value stays; an empty
// section gives an empty map.
NumMap get_attributes(Random& rng, const Section& s) {
    NumMap m;
    for (const auto& line : s.lines) {
        const std::string& key = s.text(line, 0);
        m[key] = get_gaussvalue(rng, s, line);
    }
    return m;
}

NumMap get_mods(Random& rng, const Section& s) { return get_attributes(rng, s); }

NumMap get_skills(Random& rng, const Section& s) {
    NumMap m;
    // All percentage rolls of the section are made before the first value is drawn. Merging the
    // two loops would change the results for a given random sequence.
    for (const auto& line : get_moreRandom(rng, s)) {
        const std::string& key = s.text(line, 0);
        m[key] = get_gaussvalue(rng, s, line);
    }
    return m;
}

std::vector<std::string> get_sfs(Random& rng, const Section& s) {
    std::vector<std::string> names;
    for (const auto& line : get_moreRandom(rng, s))
        names.push_back(s.text(line, 0));
    return names;
}

// Picks one line with a chance proportional to its weight. With weights 1 and 3 the total is 4; a
// draw of 0.5 gives v = 2, the running sum goes 1, 4, and the second line is chosen.
DataLine get_random(Random& rng, const Section& s) {
    need_lines(s);
    std::vector<double> weights;
    double total = 0.0;
    for (const auto& line : s.lines) {
        // All weights are read before the draw, so a malformed one is reported whichever line
        // would be chosen.
        weights.push_back(s.real(line, 1).value());
        total += weights.back();
    }
    const double v = rng.uniform() * total;
    // Covers a total of 0, as when all weights are 0, and a draw of exactly 0: the first line is
    // taken.
    if (!(v > 0.0)) return reduced(s.lines.front());
    double running = 0.0;
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        running += weights[i];
        if (running >= v) return reduced(s.lines[i]);
    }
    return reduced(s.lines.back()); // only reached when later weights are negative
}

// Each line is rolled for on its own, so none, some or all may be taken, in file order. At 30
// percent a draw of 0.25 takes the line and 0.5 does not. An empty section is allowed and gives an
// empty list.
std::vector<DataLine> get_moreRandom(Random& rng, const Section& s) {
    std::vector<DataLine> taken;
    for (const auto& line : s.lines) {
        const double pct = s.real(line, 1).value();
        if (rng.uniform() * 100.0 < pct) taken.push_back(reduced(line));
    }
    return taken;
}

// Draws one main armor, which the section must offer, and adds every extra piece that comes up.
// Zones, RS and BE are summed: a main armor with RS 3 and BE 2 plus a piece with 1 and 1 gives 4
// and 3.
Armor get_armor(Random& rng, const RuleData& data, const Section& armor, const Section& morearmor) {
    DataLine main = get_random(rng, armor);
    Armor a = looked_up(armor, main, [&] { return data.armorlookup(armor.text(main, 0)); });
    std::vector<std::string> names{std::get<std::string>(a.name)};
    for (const auto& piece : get_moreRandom(rng, morearmor)) {
        Armor p = looked_up(morearmor, piece, [&] { return data.armorlookup(morearmor.text(piece, 0)); });
        for (Zone z : all_keys<Zone>())
            a.zones[z] += p.zones[z];
        a.RS += p.RS;
        a.BE += p.BE;
        names.push_back(std::get<std::string>(p.name));
    }
    // The name becomes a list even when there is no extra piece. The main armor's own name was
    // copied into `names` beforehand, since this overwrites it.
    a.name = names;
    return a;
}

Weapon get_wep(Random& rng, const RuleData& data, Output& out, const Section& wep) {
    DataLine chosen = get_random(rng, wep);
    const std::string& name = wep.text(chosen, 0);
    Weapon w;
    // The melee table is asked first, so a name found in both tables gives the melee weapon.
    if (data.weaponstable.count(name)) {
        w = looked_up(wep, chosen, [&] { return data.weplookup(name); });
    } else if (data.rweaponstable.count(name)) {
        w = looked_up(wep, chosen, [&] { return data.rweplookup(name); });
    } else {
        std::vector<std::string> parts;
        for (const auto& f : chosen.fields)
            parts.push_back(quoted(f));
        // Prints the chosen line, without its weight, before the error is thrown.
        out.line("[" + join(parts, ", ") + "]");
        wep.fail(chosen, "Die Waffe \"" + name + "\" steht weder in " + datapath + weaponsfile + " noch in " +
                             datapath + rweaponsfile + ".");
    }
    // The skill is the third field of the file line, second of the chosen one.
    if (chosen.fields.size() < 2) wep.fail(chosen, "Feld 3 (die Fertigkeit zur Waffe) fehlt.");
    // The skill comes from the section line and replaces whatever the record held.
    w.skill = wep.text(chosen, 1);
    return w;
}

Weapon get_sidewep(Random& rng, const RuleData& data, const Section& sidewep) {
    DataLine chosen = get_random(rng, sidewep);
    // Looks in the melee table only; a ranged weapon's name is an error here unless it also has a
    // melee row.
    Weapon w = looked_up(sidewep, chosen, [&] { return data.weplookup(sidewep.text(chosen, 0)); });
    if (chosen.fields.size() < 2) sidewep.fail(chosen, "Feld 3 (die Fertigkeit zur Waffe) fehlt.");
    w.skill = sidewep.text(chosen, 1);
    return w;
}

// A single draw serves as the value of each zone and as RS, so a result of 2.5 protects everywhere
// with 2.5. It is neither rounded nor limited here, and BE is 0.
Armor get_beastarmor(Random& rng, const Section& combatvals, const DataLine& line) {
    const std::string& name = combatvals.text(line, 0);
    Num v = get_gaussvalue(rng, combatvals, line);
    Armor a;
    a.name = std::vector<std::string>{name};
    a.zones = KeyArray<Zone, Num>(v);
    a.RS = v;
    a.BE = Num(0.0);
    return a;
}

// Numbers the weapons from 1 in file order, so the first line of the section becomes weapon 1. A
// line holds the name, two whole numbers for TP, mean and deviation for AT, and the distance
// classes.
std::map<std::int64_t, Weapon> get_beastwep(Random& rng, const Section& weapons) {
    std::map<std::int64_t, Weapon> weps;
    std::int64_t number = 0;
    // Every attack of a beast and its overview row use its first natural weapon.
    for (const auto& line : need_lines(weapons).lines) {
        Weapon w;
        w.name = weapons.text(line, 0);
        w.type = "nat. Waffe";
        const auto& tp = list_of(weapons, line, 1, 2);
        w.TP = {int_in(weapons, line, 1, tp[0]), int_in(weapons, line, 1, tp[1])};
        const auto& at = list_of(weapons, line, 2, 2);
        Num mean = real_in(weapons, line, 2, at[0]);
        Num sd = real_in(weapons, line, 2, at[1]);
        // Has to stand before fields[3] is read below, which is not bounds-checked.
        if (line.fields.size() < 4) weapons.fail(line, "Feld 4 (die Distanzklassen) fehlt.");
        // AT is drawn once per weapon and its fraction cut off, so 12.8 becomes 12.
        w.AT = Num::integer(Num::real(gaussvalue(rng, mean.value(), sd.value())).trunc());
        w.WM = NumPair{Num(0), Num(0)};
        w.INI = Num(0);
        // Taken over as a text or a list; get_dk_distance handles both forms.
        w.DK = line.fields[3];
        w.BF = Num(-20);
        w.hands = "e";
        w.PW = NumPair{Num(-20), Num(-20)};
        w.star = Num(0);
        w.flag = Reach::close;
        weps[++number] = std::move(w);
    }
    return weps;
}

std::vector<std::string> get_Ecombatants(const DataFolders& folders) { return folders.names(E_path); }
std::vector<std::string> get_Kcombatants(const DataFolders& folders) { return folders.names(K_path); }

std::vector<std::string> get_unlisted_files(const DataFolders& folders) {
    std::vector<std::string> unlisted;
    // Called for what it reports through the second argument; the returned value is not used. Both
    // folders report into the same vector, which is then sorted as one.
    folders.files(E_path, &unlisted);
    folders.files(K_path, &unlisted);
    std::sort(unlisted.begin(), unlisted.end());
    return unlisted;
}

} // namespace tharnok
