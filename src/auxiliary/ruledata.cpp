// Reading the rule table files and building weapon and armor records from them.
#include "auxiliary/ruledata.hpp"

#include "auxiliary/errors.hpp"
#include "auxiliary/files.hpp"

#include <cerrno>

#include <filesystem>

namespace tharnok {

// Opens `path` but names the file as `shown` in every message. Each returned line carries its
// number in the file, which stays right although empty lines are left out.
std::vector<NumberedLine> read_lines(const std::string& path, const std::string& shown) {
    std::string all;
    try {
        all = read_regular_file(path, shown, FileKind::data);
    } catch (const FileError& e) {
        // A missing file (or a folder in its place) is the usual fault of a data folder.
        if (e.err() == ENOENT || e.err() == EISDIR || e.err() == ENOTDIR)
            throw DataError("Die Datei " + shown + " fehlt oder kann nicht gelesen werden.");
        // Other read faults keep their own wording but change type, so a caller sees a DataError
        // for them as well.
        throw DataError(e.what());
    }
    // A byte-order mark is no part of the first line (editors on some systems add one).
    if (all.rfind("\xEF\xBB\xBF", 0) == 0) all.erase(0, 3);
    std::vector<NumberedLine> lines;
    std::size_t lineno = 0;
    std::size_t pos = 0;
    while (pos < all.size()) {
        // A line may end in "\n", "\r\n" or a lone "\r"; the search stops at whichever character
        // comes first.
        std::size_t end = all.find_first_of("\r\n", pos);
        std::string text = all.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        ++lineno;
        // Every text of the program is UTF-8; a file saved in another encoding would
        // put bytes into names that no save file can hold.
        if (!valid_utf8(text))
            throw DataError(shown + ", Zeile " + std::to_string(lineno) + ": " + utf8_fault(text) + ".");
        // Dropped only after lineno was raised, so the numbers of later lines do not shift.
        if (!text.empty()) lines.push_back({lineno, std::move(text)});
        if (end == std::string::npos) break;
        pos = end + 1;
        if (all[end] == '\r' && pos < all.size() && all[pos] == '\n') ++pos;
    }
    return lines;
}

// A run of tabs is one separator, so columns can be aligned with extra tabs, but an empty column
// in the middle cannot be written: "a<tab><tab>b;c" gives "a" and the list {"b", "c"}. A leading
// tab does yield an empty first field. The result has at least one field, which key_of relies on.
Row split_fields(const std::string& line) {
    Row row;
    std::size_t pos = 0;
    for (;;) {
        std::size_t tab = line.find('\t', pos);
        std::string piece = line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos);
        if (piece.find(';') == std::string::npos) {
            row.emplace_back(std::move(piece));
        } else {
            // A piece with a ";" becomes a list of at least two parts, and empty parts are kept:
            // "5;" gives {"5", ""}. The number readers later refuse such an empty part.
            std::vector<std::string> parts;
            std::size_t p = 0;
            for (;;) {
                std::size_t semi = piece.find(';', p);
                parts.push_back(piece.substr(p, semi == std::string::npos ? std::string::npos : semi - p));
                if (semi == std::string::npos) break;
                p = semi + 1;
            }
            row.emplace_back(std::move(parts));
        }
        if (tab == std::string::npos) break;
        pos = line.find_first_not_of('\t', tab);
        if (pos == std::string::npos) { // trailing tabs: one empty last field
            row.emplace_back(std::string());
            break;
        }
    }
    return row;
}

std::vector<NumberedRow> read_rows(const std::string& path, const std::string& shown) {
    std::vector<NumberedRow> rows;
    for (auto& l : read_lines(path, shown)) {
        // Only a "#" in the very first column marks a comment; after a space or tab it is ordinary
        // data.
        if (l.text[0] == '#') continue;
        rows.push_back({l.lineno, split_fields(l.text)});
    }
    return rows;
}

std::vector<Row> get_content(const std::string& fileName) {
    std::vector<Row> rows;
    for (auto& r : read_rows(fileName, fileName))
        rows.push_back(std::move(r.fields));
    return rows;
}

namespace {

// A key that contains ";" was split into a list like any other field; joining it again restores
// the key as it stands in the file.
std::string key_of(const Row& row) {
    if (const auto* s = std::get_if<std::string>(&row.front())) return *s;
    return field_str(row.front());
}

// Maps the first field of each row to the remaining ones, so file column n sits at index n - 1 of
// the stored row. When a key occurs twice, the later row replaces the earlier one.
RuleTable dictionary(const std::string& path, const std::string& shown) {
    RuleTable table;
    for (auto& r : read_rows(path, shown)) {
        // The move starts behind the first field, which must stay intact because key_of reads it
        // on the next line.
        Row rest(std::make_move_iterator(r.fields.begin() + 1), std::make_move_iterator(r.fields.end()));
        table.insert_or_assign(key_of(r.fields), std::move(rest));
    }
    return table;
}

// Names one column of one row in error messages; columns count as in the file (0 = key).
struct Cell {
    // These are references, so a Cell must not outlive the strings and the row it was made from;
    // the functions here use it as a local only.
    const std::string& file;
    const std::string& key;
    const Row& row;

    [[noreturn]] void fail(std::size_t column, const std::string& what) const {
        throw DataError(fmt("%s, Eintrag \"%s\", Spalte %s: %s",
                            {file, key, Num::integer(static_cast<std::int64_t>(column)), what}));
    }
    const Field& field(std::size_t column) const {
        // Column 0 is the key, which is not part of the row. A short row is reported here with its
        // column instead of being read past its end.
        if (column == 0 || column > row.size()) fail(column, "diese Spalte fehlt.");
        return row[column - 1];
    }
    const std::string& text(std::size_t column) const {
        const Field& f = field(column);
        if (const auto* s = std::get_if<std::string>(&f)) return *s;
        fail(column, "\"" + field_str(f) + "\" enthält ein \";\", hier steht aber nur ein Wert.");
    }
    // The text comes separately from the column so that one part of a list can be checked while
    // the message still names the column of the whole list.
    Num real_of(std::size_t column, const std::string& s) const {
        auto v = parse_decimal(s);
        if (!v) fail(column, "\"" + s + "\" ist keine Zahl.");
        return bounded(column, s, Num::real(*v));
    }
    Num int_of(std::size_t column, const std::string& s) const {
        auto v = parse_int(s);
        if (!v) fail(column, "\"" + s + "\" ist keine ganze Zahl.");
        return bounded(column, s, Num::integer(*v));
    }
    // A fighter's weapons and armor are copies of these values: they stay within the
    // bounds a save file holds.
    Num bounded(std::size_t column, const std::string& s, Num v) const {
        if (!within_range(v))
            fail(column, too_large_text(s));
        return v;
    }
    Num real(std::size_t column) const { return real_of(column, text(column)); }
    // A list field of exactly n parts.
    const std::vector<std::string>& list(std::size_t column, std::size_t n) const {
        // A field without ";" is stored as plain text and not as a list of one, so it fails here
        // whatever n is.
        const Field& f = field(column);
        const auto* l = std::get_if<std::vector<std::string>>(&f);
        if (!l || l->size() != n)
            fail(column, fmt("erwartet werden %s durch \";\" getrennte Werte, gefunden: \"%s\".",
                             {Num::integer(static_cast<std::int64_t>(n)), field_str(f)}));
        return *l;
    }
    NumPair int_pair(std::size_t column) const {
        const auto& l = list(column, 2);
        return {int_of(column, l[0]), int_of(column, l[1])};
    }
    NumPair real_pair(std::size_t column) const {
        const auto& l = list(column, 2);
        return {real_of(column, l[0]), real_of(column, l[1])};
    }
    std::vector<Num> reals(std::size_t column, std::size_t n) const {
        std::vector<Num> out;
        for (const auto& s : list(column, n))
            out.push_back(real_of(column, s));
        return out;
    }
};

// Returns a reference into the table, valid only as long as that entry exists.
const Row& find_row(const RuleTable& table, const std::string& file, const std::string& key) {
    auto it = table.find(key);
    if (it == table.end()) throw DataError(fmt("In %s gibt es keinen Eintrag \"%s\".", {file, key}));
    return it->second;
}

// The lookups use these paths only to name the file in error messages; the reading itself goes
// through the DataFolders in load().
const std::string skillpath = datapath + skillfile;
const std::string armorpath = datapath + armorfile;
const std::string weaponspath = datapath + weaponsfile;
const std::string rweaponspath = datapath + rweaponsfile;
const std::string weaponskillpath = datapath + weaponskillfile;

} // namespace

RuleTable get_dictionary(const std::string& fileName) { return dictionary(fileName, fileName); }

std::string field_str(const Field& f) {
    if (const auto* s = std::get_if<std::string>(&f)) return *s;
    return join(std::get<std::vector<std::string>>(f), ";");
}

Armor armor_from_row(const std::string& file, const std::string& key, const Row& row) {
    Cell c{file, key, row};
    Armor a;
    a.name = key;
    // ARMOR_COLUMNS translates file order into zone order: i = 2 reads column 3 into Zone::ru,
    // even though the zone key set is ordered differently.
    for (std::size_t i = 0; i < ARMOR_COLUMNS.size(); ++i)
        a.zones[ARMOR_COLUMNS[i]] = c.real(i + 1);
    a.RS = c.real(9);
    a.BE = c.real(10);
    return a;
}

// Expects columns 1 to 9 and throws a DataError at the first bad one. The fields for ranged
// weapons stay unset, so their absence tells the variants apart, as does the flag.
Weapon melee_from_row(const std::string& file, const std::string& key, const Row& row) {
    Cell c{file, key, row};
    Weapon w;
    w.name = key;
    w.type = c.text(1);
    // For column 2, "1;4" means one die plus 4; both parts must be whole numbers.
    w.TP = c.int_pair(2);
    w.WM = c.real_pair(3);
    w.TPKK = c.real_pair(4);
    w.INI = c.real(5);
    // Taken over unparsed, because this column may hold one distance class or a list of them.
    w.DK = c.field(6);
    w.BF = c.real(7);
    w.hands = c.text(8);
    w.PW = c.real_pair(9);
    w.star = Num(0);
    w.flag = Reach::close;
    return w;
}

// Has its own column layout, so a row of the melee table cannot be read with it. WM, TPKK, DK, BF,
// hands and PW stay unset.
Weapon ranged_from_row(const std::string& file, const std::string& key, const Row& row) {
    Cell c{file, key, row};
    Weapon w;
    w.name = key;
    w.type = c.text(1);
    const auto& tp = c.list(2, 2);
    // Read part by part instead of with int_pair, since the addend may have a fraction here:
    // "1;4.5" is accepted, while the dice count must be whole.
    w.TP = {c.int_of(2, tp[0]), c.real_of(2, tp[1])};
    w.INI = c.real(3);
    w.Reichweiten = c.reals(4, 5);
    w.TPplus = c.reals(5, 5);
    w.Laden = c.real(6);
    w.star = c.real(7);
    w.minKK = c.real(8);
    w.flag = Reach::ranged;
    return w;
}

// The root is chosen once and used for all six tables, so they cannot be mixed from different
// folders. Loading only splits the rows; a malformed number in a cell shows up when a lookup
// builds the record from it.
RuleData RuleData::load(const DataFolders& folders) {
    const std::size_t root = folders.rules_root(datapath);
    auto read = [&](const std::string& file) {
        const Located f = folders.under(root, datapath + file);
        return dictionary(f.path, f.shown);
    };
    RuleData d;
    d.skilltable = read(skillfile);
    d.armortable = read(armorfile);
    d.rweaponstable = read(rweaponsfile);
    d.weaponstable = read(weaponsfile);
    d.weaponskilltable = read(weaponskillfile);
    d.sfpreqstable = read(sfpreqsfile);
    d.folders = folders;
    return d;
}

std::string rules_hint(const DataFolders& folders) {
    return "Die sechs Regeldateien gehören zusammen in einen Ordner " + datapath + "; gesucht wird er " +
           folders.searched() + ".";
}

Row RuleData::atlookup(const std::string& skill) const { return find_row(skilltable, skillpath, skill); }

// Builds a new record at each call, so a caller may change its copy without touching the table. An
// unknown name throws a DataError, as in the other lookups.
Armor RuleData::armorlookup(const std::string& armor) const {
    return armor_from_row(armorpath, armor, find_row(armortable, armorpath, armor));
}

Weapon RuleData::weplookup(const std::string& wep) const {
    return melee_from_row(weaponspath, wep, find_row(weaponstable, weaponspath, wep));
}

Weapon RuleData::rweplookup(const std::string& wep) const {
    return ranged_from_row(rweaponspath, wep, find_row(rweaponstable, rweaponspath, wep));
}

// Column 2 holds a single move or a list, and `sf` must match one of them exactly. False means the
// skill is listed without this move; an unknown skill or a missing column throws instead.
bool RuleData::move_check(const std::string& skill, const std::string& sf) const {
    const Row& row = find_row(weaponskilltable, weaponskillpath, skill);
    Cell c{weaponskillpath, skill, row};
    const Field& f = c.field(2);
    if (const auto* s = std::get_if<std::string>(&f)) return *s == sf;
    for (const auto& m : std::get<std::vector<std::string>>(f))
        if (m == sf) return true;
    return false;
}

} // namespace tharnok
