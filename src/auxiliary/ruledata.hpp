#pragma once
// The six rule tables read from "daten/" and the records built from them.
// Loaded once at start; read-only afterwards. Tests build one from small fixtures.

#include "auxiliary/datafolders.hpp"
#include "auxiliary/records.hpp"
#include "auxiliary/rules.hpp"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace tharnok {

// One field of a data row: a text, or a list of texts for a field holding ";".
using Field = TextOrList;
using Row = std::vector<Field>;
using RuleTable = std::unordered_map<std::string, Row>;

inline const std::string datapath = "daten/";
inline const std::string skillfile = "skills.txt";
inline const std::string armorfile = "armor.txt";
inline const std::string weaponsfile = "weapons.txt";
inline const std::string rweaponsfile = "rweapons.txt";
inline const std::string weaponskillfile = "weaponskills.txt";
inline const std::string sfpreqsfile = "sfpreqs.txt";

// One line of a data file with its number in the file (counted from 1).
struct NumberedLine {
    std::size_t lineno = 0;
    std::string text;
};

// All lines of a UTF-8 text file: a leading byte-order mark is dropped, a line ends
// at LF, CR LF or a lone CR, and blank lines are left out (their numbers are kept
// counting). Throws DataError naming `shown` (the path as the user knows it) when
// the file cannot be read.
std::vector<NumberedLine> read_lines(const std::string& path, const std::string& shown);

// One line cut into fields at runs of tabs; a field holding ";" becomes a list.
Row split_fields(const std::string& line);

// A row with the number of the line it came from.
struct NumberedRow {
    std::size_t lineno = 0;
    Row fields;
};
// The rows of a rule table file in file order, comment lines ("#" first) left out.
std::vector<NumberedRow> read_rows(const std::string& path, const std::string& shown);

// The rows of a rule table file, comments left out.
std::vector<Row> get_content(const std::string& fileName);
// The file as a mapping from the first field of each row to its further fields;
// a later row with the same key replaces an earlier one.
RuleTable get_dictionary(const std::string& fileName);

// Printed form of a field: a text as it stands, a list with its ";" back in place.
std::string field_str(const Field& f);

// The record builders behind the lookups, usable on any row (the data checker
// runs them on every row). `file` and `key` only name the row in error messages.
Armor armor_from_row(const std::string& file, const std::string& key, const Row& row);
Weapon melee_from_row(const std::string& file, const std::string& key, const Row& row);
Weapon ranged_from_row(const std::string& file, const std::string& key, const Row& row);

// What a game master reads when the rule tables cannot be loaded: where they belong
// and the places that were searched.
std::string rules_hint(const DataFolders& folders);

class RuleData {
public:
    RuleData() = default;

    // Reads the six tables from the daten/ folder of the first root that has one:
    // the tables are one set, never mixed from two roots. A file that is missing or
    // unreadable throws DataError naming it.
    static RuleData load(const DataFolders& folders = DataFolders());

    RuleTable skilltable;
    RuleTable armortable;
    RuleTable rweaponstable;
    RuleTable weaponstable;
    RuleTable weaponskilltable;
    RuleTable sfpreqstable;

    // Where daten/, einzelne/ and gruppen/ are found; archetype and group files are
    // looked up through it.
    DataFolders folders;

    // The attribute codes that a test of the skill rolls against, unchanged.
    Row atlookup(const std::string& skill) const;
    // A fresh armor record: ten reals and the armor name.
    Armor armorlookup(const std::string& armor) const;
    // A fresh melee weapon record ("*" 0, flag "close").
    Weapon weplookup(const std::string& wep) const;
    // A fresh ranged weapon record (flag "ranged").
    Weapon rweplookup(const std::string& wep) const;
    // True when the weapon type allows the maneuver `sf`; the type must have a row.
    bool move_check(const std::string& skill, const std::string& sf) const;
};

} // namespace tharnok
