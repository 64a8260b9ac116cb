#pragma once
// Archetype, beast and group files: section files whose "#" lines open the
// sections of their format, and the converters and random choices that turn their
// lines into fighter values.

#include "auxiliary/num.hpp"
#include "auxiliary/output.hpp"
#include "auxiliary/random.hpp"
#include "auxiliary/records.hpp"
#include "auxiliary/ruledata.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tharnok {

inline const std::string E_path = "einzelne/";
inline const std::string K_path = "gruppen/";

// Section names of the three formats, in file order.
inline const std::vector<std::string> template_sections = {"name",    "desc",    "attributes", "charmods",
                                                           "skills",  "armor",   "morearmor",  "rightwep",
                                                           "leftwep", "sidewep", "sfs"};
inline const std::vector<std::string> beasttemplate = {"name", "desc", "combatvals", "weapons", "sfs"};
inline const std::vector<std::string> group_template = {"single", "fraction"};

// Name to value (attributes, modifiers, skills); the same alias as the fighter's.
using NumMap = std::map<std::string, Num>;

// One data line of a section file, with its line number for error messages.
struct DataLine {
    std::size_t lineno = 0;
    Row fields;
    // A chosen line lacks its weight or percentage; error messages still count the
    // fields as they stand in the file.
    bool weight_dropped = false;

    // The number (from 1) that field `i` has in the file.
    std::size_t file_field(std::size_t i) const { return i + (weight_dropped && i >= 1 ? 2 : 1); }
};

// One section: its lines, and the file and section name for error messages.
struct Section {
    std::string file; // as the user knows it ("einzelne/Wache.txt")
    std::string name;
    std::vector<DataLine> lines;

    // "einzelne/Wache.txt, Zeile 7: " (or without the line when there is none).
    std::string where(std::size_t lineno = 0) const;
    [[noreturn]] void fail(const DataLine& line, const std::string& what) const;
    [[noreturn]] void fail(const std::string& what) const;
    // The field as a text / as a real; fails naming the line when missing or malformed.
    const std::string& text(const DataLine& line, std::size_t i) const;
    Num real(const DataLine& line, std::size_t i) const;
};

using SectionMap = std::map<std::string, Section>;

// Reads a section file of the given format (every section present, maybe empty).
// `path` is opened, `shown` names it in error messages.
SectionMap read_sections(const std::string& path, const std::string& shown,
                         const std::vector<std::string>& format);
SectionMap readin(const std::string& path, const std::string& shown);
SectionMap beast_readin(const std::string& path, const std::string& shown);
SectionMap group_readin(const std::string& path, const std::string& shown);

// The first field of the first line.
std::string get_name(const Section& s);
std::string get_desc(const Section& s);

// Gaussian value of a line's second (mean) and third (deviation) fields.
Num get_gaussvalue(Random& rng, const Section& s, const DataLine& line);
// Each line's first field to the gaussian value of its mean and deviation.
NumMap get_attributes(Random& rng, const Section& s);
NumMap get_mods(Random& rng, const Section& s);
// Percent choice, then a gaussian value for each skill taken.
NumMap get_skills(Random& rng, const Section& s);
// Percent choice: the names taken, in file order.
std::vector<std::string> get_sfs(Random& rng, const Section& s);

// Weighted choice of one line: its first field, then its third and later fields.
DataLine get_random(Random& rng, const Section& s);
// Percent choice: each line taken (one draw per line), reduced likewise.
std::vector<DataLine> get_moreRandom(Random& rng, const Section& s);

Armor get_armor(Random& rng, const RuleData& data, const Section& armor, const Section& morearmor);
// Melee or ranged weapon with `skill` set; an unknown name prints the chosen line first.
Weapon get_wep(Random& rng, const RuleData& data, Output& out, const Section& wep);
Weapon get_sidewep(Random& rng, const RuleData& data, const Section& sidewep);
Armor get_beastarmor(Random& rng, const Section& combatvals, const DataLine& line);
std::map<std::int64_t, Weapon> get_beastwep(Random& rng, const Section& weapons);

// Sorted names (without ".txt") of the archetype and beast files, and of the group
// files, of every root merged. A missing folder lists nothing.
std::vector<std::string> get_Ecombatants(const DataFolders& folders);
std::vector<std::string> get_Kcombatants(const DataFolders& folders);
// One German line for every file of both folders that the lists leave out: its name
// is no UTF-8 text, or it cannot be read safely (a pipe, a device, a huge file).
std::vector<std::string> get_unlisted_files(const DataFolders& folders);

} // namespace tharnok
