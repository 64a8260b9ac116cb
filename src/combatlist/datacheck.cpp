// The data checker: static checks of every data file, then many generations.
#include "combatlist/datacheck.hpp"

#include "auxiliary/errors.hpp"
#include "auxiliary/sections.hpp"
#include "combatlist/combatlist.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace tharnok {

namespace {

// The maneuver and ability names that the rules look for in a weapon type's list.
bool is_maneuver_name(const std::string& name) {
    // Built once, on the first call, and kept for later calls, since the check runs for each
    // maneuver name in the weapon type table.
    static const std::vector<std::string> names = weapon_maneuver_names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Skills with a rule of their own, read whether or not skills.txt lists them.
const std::set<std::string> RULE_SKILLS = {"Hauptwaffe", "Akrobatik", "Selbstbeherrschung"};

bool is_attribute(const std::string& s) {
    return key_from_name<Attr>(s).has_value();
}

// Accepts both shapes a field can have. Plain text is read character by character, so "HN" passes
// when H and N are both distance classes, and a lone "-" passes as it stands. Text split at ";" is
// a list, and there each part must be a class as a whole.
bool valid_dk(const Field& f) {
    if (const auto* t = std::get_if<std::string>(&f)) {
        if (*t == "-") return true;
        // Needed because `all_of` is true for an empty range; without it an empty cell would count
        // as valid.
        if (t->empty()) return false;
        return std::all_of(t->begin(), t->end(),
                           [](char ch) { return is_distance_class(std::string(1, ch)); });
    }
    const auto& parts = std::get<std::vector<std::string>>(f);
    return std::all_of(parts.begin(), parts.end(), [](const std::string& p) { return is_distance_class(p); });
}

std::string quote(const std::string& s) { return "\"" + s + "\""; }

class Checker {
public:
    explicit Checker(DataFolders folders) : folders_(std::move(folders)) {}

    // The order of the steps matters. The tables come first because every later check looks names
    // up in `data_`. Single fighters and beasts come before groups because `check_group` reads
    // `singles_` and `bad_files_`. Generation comes last and leaves out the files that the static
    // checks marked. Problems are returned in the order in which they were found.
    std::vector<std::string> run(int runs) {
        load_tables();
        check_tables();
        for (const auto& line : get_unlisted_files(folders_))
            push(line);
        const auto singles = get_Ecombatants(folders_);
        singles_ = std::set<std::string>(singles.begin(), singles.end());
        // A file with a problem found here is not generated: that would only report
        // the same fault a second time.
        for (const auto& n : singles) {
            // The checks return nothing, so a longer problem list afterwards is the sign that this
            // file has a fault. The shown name from `locate` is the key in `bad_files_`, and the
            // generators look it up in the same form.
            const std::size_t before = problems_.size();
            // A leading underscore in the file name marks a beast, whose file has other sections
            // than an archetype's and its own reader.
            if (!n.empty() && n[0] == '_')
                check_beast(n);
            else
                check_archetype(n);
            if (problems_.size() > before) bad_files_.insert(folders_.locate(E_path, n).shown);
        }
        for (const auto& g : get_Kcombatants(folders_)) {
            const std::size_t before = problems_.size();
            check_group(g);
            if (problems_.size() > before) bad_files_.insert(folders_.locate(K_path, g).shown);
        }
        // With a table unreadable or the row for the empty hand absent, generation would fail for
        // reasons that have nothing to do with the fighter files, so it is left out as a whole.
        if (tables_complete_) {
            for (const auto& n : singles)
                generate_single(n, runs);
            for (const auto& g : get_Kcombatants(folders_))
                generate_group(g, runs);
        }
        return problems_;
    }

private:
    // One problem line; the same fault found twice is reported once.
    void push(const std::string& line) {
        // A linear search instead of a set keeps the lines in the order of discovery. Generation
        // relies on this check: a fault that shows up in each of many runs with the same text
        // still gives one line.
        if (std::find(problems_.begin(), problems_.end(), line) == problems_.end()) problems_.push_back(line);
    }
    void add(const std::string& file, std::size_t lineno, const std::string& what) {
        // Line number 0 means that the problem belongs to the file as a whole, such as an absent
        // row or section; the message then has no "Zeile" part.
        push(lineno ? file + ", Zeile " + std::to_string(lineno) + ": " + what : file + ": " + what);
    }
    // A problem in one column of a rule table row, named as the lookups name it.
    void add_cell(const std::string& file, const NumberedRow& r, std::size_t column,
                  const std::string& what) {
        // `column` counts from 0 with the key as column 0, so it is an index into `r.fields`. Code
        // that works on `rest(r)`, where the key is cut off, has to add 1 to its own index.
        push(file + ", Zeile " + std::to_string(r.lineno) + ", Eintrag " + quote(key(r)) + ", Spalte " +
             std::to_string(column) + ": " + what);
    }
    // A DataError whose message already begins with the file name gets the line inserted.
    void add_error(const std::string& file, std::size_t lineno, const std::string& msg) {
        if (msg.rfind(file + ", ", 0) == 0 && msg.rfind(file + ", Zeile ", 0) != 0 && lineno)
            push(file + ", Zeile " + std::to_string(lineno) + ", " + msg.substr(file.size() + 2));
        else if (msg.rfind(file, 0) == 0)
            push(msg);
        else
            add(file, lineno, msg);
    }
    // Runs a check; a DataError from it is one problem of that file and line.
    void guarded(const std::string& file, std::size_t lineno, const std::function<void()>& check) {
        // A `DataError` ends the check at that point, so later tests in the same callback do not
        // run; problems it added before stay. Other exception types are not caught here and leave
        // `run`.
        try {
            check();
        } catch (const DataError& e) {
            add_error(file, lineno, e.what());
        }
    }

    // ---- rule tables ----

    void load_tables() {
        // The tables' faults name them as "daten/..." of the folder the report names.
        const std::size_t root = folders_.rules_root(datapath);
        // All six tables are read from the one root chosen above; they are not mixed from several
        // folders. A table that cannot be read is reported and skipped, and the loop goes on, so
        // that one run names the faults of the other tables too.
        for (const auto& file :
             {skillfile, armorfile, weaponsfile, rweaponsfile, weaponskillfile, sfpreqsfile}) {
            const std::string shown = datapath + file;
            try {
                rows_[shown] = read_rows(folders_.under(root, shown).path, shown);
            } catch (const DataError& e) {
                push(e.what());
                tables_complete_ = false;
                continue;
            }
            // Each table is kept twice: `rows_` holds every row with its line number for the
            // checks, and the table in `data_` holds the rows by name for lookups and generation.
            RuleTable& table = table_of(file);
            for (const auto& r : rows_[shown]) {
                // A first field with ";" was split into a list and cannot serve as a key, so the
                // row gets no entry in the lookup table. It stays in `rows_` and is still checked
                // there.
                if (!std::holds_alternative<std::string>(r.fields.front())) {
                    add(shown, r.lineno, "Der Name in Spalte 0 darf kein \";\" enthalten.");
                    continue;
                }
                // With two rows of the same name the later one replaces the earlier. The stored
                // row lacks the key, so index 0 of a table row is column 1 of the file.
                table.insert_or_assign(std::get<std::string>(r.fields.front()),
                                       Row(r.fields.begin() + 1, r.fields.end()));
            }
        }
        // Generation finds its archetype and group files through the rule data, so it must get the
        // same folders that the static checks read.
        data_.folders = folders_;
    }

    // Every name not matched here falls through to the prerequisites table. A new table file needs
    // its own line, or its rows would be mixed into `sfpreqstable`.
    RuleTable& table_of(const std::string& file) {
        if (file == skillfile) return data_.skilltable;
        if (file == armorfile) return data_.armortable;
        if (file == weaponsfile) return data_.weaponstable;
        if (file == rweaponsfile) return data_.rweaponstable;
        if (file == weaponskillfile) return data_.weaponskilltable;
        return data_.sfpreqstable;
    }

    static std::string key(const NumberedRow& r) { return field_str(r.fields.front()); }
    static Row rest(const NumberedRow& r) { return Row(r.fields.begin() + 1, r.fields.end()); }

    void check_type(const std::string& file, const NumberedRow& r, const std::string& type) {
        // Can be asked while the weapon tables are checked because all tables are loaded
        // beforehand; the order of the files plays no part.
        if (!data_.weaponskilltable.count(type))
            add_cell(file, r, 1,
                     "Der Waffentyp " + quote(type) + " hat keine Zeile in " + datapath + weaponskillfile +
                         ".");
    }
    // The damage roll refuses other dice counts.
    void check_dice(const std::string& file, const NumberedRow& r, const Weapon& w) {
        // Both limits are allowed: 0 dice pass, and so does exactly `MAX_DICE`.
        if (w.TP[0].value() < 0 || w.TP[0].value() > static_cast<double>(combatant::MAX_DICE))
            add_cell(file, r, 2,
                     "die Zahl der Würfel muss zwischen 0 und " + std::to_string(combatant::MAX_DICE) +
                         " liegen.");
    }

    // Goes through `rows_` and not through the lookup tables, so that a row replaced by a later
    // one of the same name is checked too and each problem can name its line. The tables in
    // `data_` serve only to resolve references from one row to another.
    void check_tables() {
        const std::string skills = datapath + skillfile, armor = datapath + armorfile,
                          weapons = datapath + weaponsfile, rweapons = datapath + rweaponsfile,
                          types = datapath + weaponskillfile, sfpreqs = datapath + sfpreqsfile;
        for (const auto& r : rows_[skills]) {
            // The key is field 0, so a size below 2 means a name with nothing after it; the loop
            // below then has nothing to do.
            if (r.fields.size() < 2)
                add(skills, r.lineno, "Die Fertigkeit " + quote(key(r)) + " nennt keine Eigenschaft.");
            for (std::size_t i = 1; i < r.fields.size(); ++i)
                if (!is_attribute(field_str(r.fields[i])))
                    add_cell(skills, r, i, quote(field_str(r.fields[i])) + " ist keine Eigenschaft.");
        }
        // The armor built here is thrown away; the conversion is run for the `DataError` it raises
        // on a faulty row.
        for (const auto& r : rows_[armor])
            guarded(armor, r.lineno, [&] { armor_from_row(armor, key(r), rest(r)); });
        for (const auto& r : rows_[weapons]) {
            guarded(weapons, r.lineno, [&] {
                // Has to come first: the tests below dereference `hands`, `DK` and `TPKK` and rely
                // on the conversion having filled them. If it throws, `guarded` reports that one
                // fault and the rest of this row is skipped.
                Weapon w = melee_from_row(weapons, key(r), rest(r));
                check_type(weapons, r, w.type);
                check_dice(weapons, r, w);
                if (*w.hands != "e" && *w.hands != "z")
                    add_cell(weapons, r, 8, quote(*w.hands) + " ist weder \"e\" noch \"z\".");
                if (!valid_dk(*w.DK))
                    add_cell(weapons, r, 6,
                             quote(field_str(*w.DK)) + " sind keine Distanzklassen (H, N, S, P, X oder -).");
                if ((*w.TPKK)[1] == Num(0))
                    add_cell(weapons, r, 4,
                             "die KK-Stufe von TP/KK ist 0; der Schaden würde durch 0 geteilt.");
            });
        }
        for (const auto& r : rows_[rweapons]) {
            guarded(rweapons, r.lineno, [&] {
                // Ranged weapons share the tests for type and dice count; hands, distance classes
                // and TP/KK are tested for melee rows alone.
                Weapon w = ranged_from_row(rweapons, key(r), rest(r));
                check_type(rweapons, r, w.type);
                check_dice(rweapons, r, w);
            });
        }
        for (const auto& r : rows_[types]) {
            guarded(types, r.lineno, [&] {
                const Row row = rest(r);
                // The test for an empty row must stand before the access to `row[0]`. The text has
                // to parse as a decimal number.
                if (row.empty() || !parse_decimal(field_str(row[0])))
                    add_cell(types, r, 1, "der BE-Modifikator fehlt oder ist keine Zahl.");
                // The `return` leaves the callback for this row and not the whole check; the next
                // row follows.
                if (row.size() < 2) {
                    add_cell(types, r, 2, "die Liste der erlaubten Manöver fehlt.");
                    return;
                }
                std::vector<std::string> names;
                // One maneuver name arrives as plain text, several separated by ";" as a list.
                // Both are brought into one vector so that a single loop can test them. An empty
                // name passes, so a type may have an empty list.
                if (const auto* t = std::get_if<std::string>(&row[1]))
                    names = {*t};
                else
                    names = std::get<std::vector<std::string>>(row[1]);
                for (const auto& n : names)
                    if (!n.empty() && !is_maneuver_name(n))
                        add_cell(types, r, 2, "Das Manöver " + quote(n) + " kennen die Regeln nicht.");
            });
        }
        for (const auto& r : rows_[sfpreqs]) {
            // A plain text field names another ability that must have its own row; a list is a
            // minimum for an attribute. "KK;12" arrives as the parts "KK" and "12" and passes
            // because KK is an attribute and 12 an integer. Since the key is cut off, field `i` is
            // reported as column `i + 1`.
            const Row row = rest(r);
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (const auto* other = std::get_if<std::string>(&row[i])) {
                    if (other->empty())
                        add_cell(sfpreqs, r, i + 1,
                                 "leere Voraussetzung; diese Fähigkeit bliebe nie erhalten.");
                    else if (!data_.sfpreqstable.count(*other))
                        add_cell(sfpreqs, r, i + 1,
                                 "die vorausgesetzte Fähigkeit " + quote(*other) + " hat keine Zeile.");
                    continue;
                }
                const auto& parts = std::get<std::vector<std::string>>(row[i]);
                // The size is tested first, so the accesses to `parts[0]` and `parts[1]` are
                // within range.
                if (parts.size() != 2 || !is_attribute(parts[0]) || !parse_int(parts[1]))
                    add_cell(sfpreqs, r, i + 1,
                             quote(field_str(row[i])) + " ist keine Mindest-Eigenschaft (z.B. KK;12).");
            }
        }
        if (rows_.count(weapons) && rows_.count(types)) {
            // The row "-" stands for the empty hand. Without it generation is switched off, and
            // the fighters' own files are then checked statically only.
            auto none = data_.weaponstable.find("-");
            if (none == data_.weaponstable.end()) {
                add(weapons, 0, "Die Zeile \"-\" (leere Hand) fehlt.");
                tables_complete_ = false;
            } else {
                // The later of two "-" rows is the one the program uses.
                NumberedRow row;
                for (const auto& r : rows_[weapons])
                    if (key(r) == "-") row = r;
                guarded(weapons, row.lineno, [&] {
                    // Looks the row up as the program does, so the two tests below see the values
                    // that generation will use; `row` serves to name the line.
                    Weapon w = data_.weplookup("-");
                    if (w.type != "-")
                        add_cell(weapons, row, 1, "die leere Hand \"-\" muss den Waffentyp \"-\" haben.");
                    if ((*w.PW)[0] != Num(-20))
                        add_cell(weapons, row, 9, "die leere Hand \"-\" muss als ersten PW-Wert -20 haben.");
                });
            }
            for (const char* t : {"-", "nat. Waffe"})
                if (!data_.weaponskilltable.count(t)) add(types, 0, "Die Zeile " + quote(t) + " fehlt.");
        }
    }

    // ---- archetype, beast and group files ----

    template <typename Read> bool read(const Located& file, Read reader, SectionMap& out) {
        // Returns false when the file cannot be read at all. The caller then stops, since there
        // are no sections to check, and the file is marked so that generation passes over it. The
        // reader is a parameter because archetypes, beasts and groups each have their own.
        try {
            out = reader(file.path, file.shown);
            return true;
        } catch (const DataError& e) {
            push(e.what());
            bad_files_.insert(file.shown);
            return false;
        }
    }

    // Checks the fields of every line; `numbers` lists the fields (0-based) that hold reals.
    void check_lines(const Section& s, std::size_t fields, const std::vector<std::size_t>& numbers) {
        // Each line is guarded on its own, so a faulty line does not hide faults in the lines
        // after it. `fields` is a minimum; additional fields pass. Each index in `numbers` must be
        // smaller than `fields`, because that count is the one test made before the fields are
        // read.
        for (const auto& line : s.lines) {
            guarded(s.file, line.lineno, [&] {
                if (line.fields.size() < fields)
                    s.fail(line, "Abschnitt " + quote(s.name) + ": die Zeile braucht " +
                                     std::to_string(fields) + " Felder, hat aber " +
                                     std::to_string(line.fields.size()) + ".");
                s.text(line, 0);
                for (std::size_t i : numbers)
                    s.real(line, i);
            });
        }
    }

    void check_single_line(const Section& s) {
        if (s.lines.empty())
            add(s.file, 0, "Der Abschnitt " + quote(s.name) + " hat keine Zeile.");
        else
            guarded(s.file, s.lines.front().lineno, [&] {
                // Called for the error it may raise; the name itself is not used.
                get_name(s);
                if (s.lines.front().fields.size() > 1)
                    s.fail(s.lines.front(), "Abschnitt " + quote(s.name) +
                                                ": die Zeile enthält einen Tabulator; nur der Text davor "
                                                "wird verwendet.");
            });
    }

    // Checks in two layers: `check_lines` tests the shape of each section, then the loops compare
    // names with the rule tables and between sections. The loops also run over lines whose shape
    // was faulty, which is why they test the number of fields before reading any but the first.
    void check_archetype(const std::string& n) {
        const Located file = folders_.locate(E_path, n);
        const std::string& shown = file.shown;
        SectionMap f;
        if (!read(file, readin, f)) return;
        check_single_line(f["name"]);
        check_single_line(f["desc"]);
        check_lines(f["attributes"], 3, {1, 2});
        std::set<std::string> codes;
        for (const auto& line : f["attributes"].lines) {
            const std::string code = field_str(line.fields.front());
            codes.insert(code);
            if (!is_attribute(code))
                add(shown, line.lineno, quote(code) + " ist keine der acht Eigenschaften.");
        }
        // The reverse of the test above: that one finds codes that are no attribute, this one
        // finds attributes that no line names. An absent line has no number, so 0 is passed.
        for (Attr a : all_keys<Attr>())
            if (!codes.count(key_str(a))) add(shown, 0, "Im Abschnitt \"attributes\" fehlt " + key_str(a) + ".");
        check_lines(f["charmods"], 3, {1, 2});
        std::set<std::string> mods;
        for (const auto& line : f["charmods"].lines)
            mods.insert(field_str(line.fields.front()));
        for (const char* m : {"lepmod", "aumod"})
            if (!mods.count(m)) add(shown, 0, "Im Abschnitt \"charmods\" fehlt " + quote(m) + ".");
        check_lines(f["skills"], 4, {1, 2, 3});
        // Collects the skills that every fighter of this archetype gets, which are those with 100
        // percent or more in the second field: 100 counts, 99 does not. A percentage that is
        // absent or no number leaves the skill out. The weapon checks below read this set, so it
        // must be filled before them.
        std::set<std::string> sure_skills;
        for (const auto& line : f["skills"].lines) {
            auto pct = line.fields.size() > 1 ? parse_decimal(field_str(line.fields[1])) : std::nullopt;
            if (pct && *pct >= 100.0) sure_skills.insert(field_str(line.fields.front()));
        }
        // Both sections name armor from the same table, but "morearmor" may be empty while "armor"
        // needs at least one line.
        for (const char* sec : {"armor", "morearmor"}) {
            const Section& s = f[sec];
            if (std::string(sec) == "armor" && s.lines.empty())
                add(shown, 0, "Der Abschnitt \"armor\" hat keine Zeile.");
            check_lines(s, 2, {1});
            for (const auto& line : s.lines) {
                const std::string a = field_str(line.fields.front());
                if (!data_.armortable.count(a))
                    add(shown, line.lineno,
                        "Die Rüstung " + quote(a) + " steht nicht in " + datapath + armorfile + ".");
            }
        }
        for (const char* sec : {"rightwep", "leftwep", "sidewep"}) {
            const Section& s = f[sec];
            if (s.lines.empty()) add(shown, 0, "Der Abschnitt " + quote(sec) + " hat keine Zeile.");
            check_lines(s, 3, {1});
            // A weapon in "sidewep" must be in the melee table; the other two sections may also
            // name a ranged weapon.
            const bool side = std::string(sec) == "sidewep";
            for (const auto& line : s.lines) {
                const std::string w = field_str(line.fields.front());
                if (side && !data_.weaponstable.count(w))
                    add(shown, line.lineno,
                        "Die Gürtelwaffe " + quote(w) + " steht nicht in " + datapath + weaponsfile + ".");
                else if (!side && !data_.weaponstable.count(w) && !data_.rweaponstable.count(w))
                    add(shown, line.lineno,
                        "Die Waffe " + quote(w) + " steht weder in " + datapath + weaponsfile + " noch in " +
                            datapath + rweaponsfile + ".");
                // The empty hand "-" needs no skill. For every other weapon the third field must
                // name a skill from `sure_skills`; otherwise some generated fighters would carry a
                // weapon without its skill.
                if (w != "-" && line.fields.size() >= 3 && !sure_skills.count(field_str(line.fields[2])))
                    add(shown, line.lineno,
                        "Die Fertigkeit " + quote(field_str(line.fields[2])) + " zur Waffe " + quote(w) +
                            " hat der Kämpfer nicht immer (sie braucht im Abschnitt \"skills\" 100 "
                            "Prozent).");
            }
        }
        // A two-handed weapon leaves no hand for whatever the left sheath holds.
        const Section& left = f["leftwep"];
        // Finds the first line of "leftwep" that is not the empty hand. If there is none,
        // two-handed weapons on the right are no problem and the whole comparison is skipped.
        const auto armed_left = std::find_if(left.lines.begin(), left.lines.end(), [](const DataLine& l) {
            return field_str(l.fields.front()) != "-";
        });
        if (armed_left != left.lines.end()) {
            for (const auto& line : f["rightwep"].lines) {
                // Index 7 is column 8 of the weapons file, the hands, because table rows lack the
                // key. The size is tested first since a short row is already reported by
                // `check_tables`. Ranged weapons are not in this table and therefore pass.
                auto row = data_.weaponstable.find(field_str(line.fields.front()));
                if (row != data_.weaponstable.end() && row->second.size() > 7 &&
                    field_str(row->second[7]) == "z")
                    add(shown, line.lineno,
                        "Die Zweihandwaffe " + quote(row->first) + " lässt keine Hand frei für " +
                            quote(field_str(armed_left->fields.front())) +
                            " aus dem Abschnitt \"leftwep\" (Zeile " + std::to_string(armed_left->lineno) +
                            ").");
            }
        }
        // A skill that no test, rule or weapon of the archetype reads is most likely misspelt.
        std::set<std::string> weapon_skills;
        // Gathered from all three weapon sections before the skills are gone through, since a
        // skill is in use if any one of the weapons names it.
        for (const char* sec : {"rightwep", "leftwep", "sidewep"})
            for (const auto& line : f[sec].lines)
                if (line.fields.size() >= 3) weapon_skills.insert(field_str(line.fields[2]));
        for (const auto& line : f["skills"].lines) {
            const std::string skill = field_str(line.fields.front());
            if (!data_.skilltable.count(skill) && !weapon_skills.count(skill) && !RULE_SKILLS.count(skill))
                add(shown, line.lineno,
                    "Die Fertigkeit " + quote(skill) + " steht nicht in " + datapath + skillfile +
                        " und gehört zu keiner Waffe; sie würde nie gebraucht.");
        }
        check_lines(f["sfs"], 2, {1});
        // Filled in a loop of its own, so that an SF may stand in front of the one it requires.
        std::set<std::string> listed;
        for (const auto& line : f["sfs"].lines)
            listed.insert(field_str(line.fields.front()));
        // Only prerequisites that name another SF are compared with the section. A minimum for an
        // attribute depends on the values drawn for each fighter and cannot be decided from the
        // file.
        for (const auto& line : f["sfs"].lines) {
            const std::string sf = field_str(line.fields.front());
            auto row = data_.sfpreqstable.find(sf);
            if (row == data_.sfpreqstable.end()) {
                add(shown, line.lineno,
                    "Die Sonderfertigkeit " + quote(sf) + " hat keine Zeile in " + datapath + sfpreqsfile +
                        ".");
                continue;
            }
            // The prerequisite check would remove such an SF from every fighter.
            for (const auto& preq : row->second)
                if (const auto* other = std::get_if<std::string>(&preq); other && !listed.count(*other))
                    add(shown, line.lineno,
                        "Die Sonderfertigkeit " + quote(sf) + " setzt " + quote(*other) +
                            " voraus, die im Abschnitt \"sfs\" fehlt; sie fiele immer weg.");
        }
    }

    void check_beast(const std::string& n) {
        const Located file = folders_.locate(E_path, n);
        const std::string& shown = file.shown;
        SectionMap f;
        if (!read(file, beast_readin, f)) return;
        check_single_line(f["name"]);
        check_single_line(f["desc"]);
        const Section& vals = f["combatvals"];
        // Nine is a minimum; further lines are not reported.
        if (vals.lines.size() < 9)
            add(shown, 0,
                "Der Abschnitt \"combatvals\" braucht neun Zeilen, hat aber " +
                    std::to_string(vals.lines.size()) + ".");
        check_lines(vals, 3, {1, 2});
        const Section& weps = f["weapons"];
        if (weps.lines.empty()) add(shown, 0, "Der Abschnitt \"weapons\" hat keine Zeile.");
        check_lines(weps, 4, {});
        for (const auto& line : weps.lines) {
            guarded(shown, line.lineno, [&] {
                // `get_beastwep` takes a whole section and a random source. A copy of the section
                // with a single line makes it read exactly this line, so each weapon is tested
                // whatever the draw, and a fault gets the right line number. The result is not
                // used.
                Section one = weps;
                one.lines = {line};
                EngineRandom rng(1);
                get_beastwep(rng, one);
                if (!valid_dk(line.fields.at(3)))
                    add(shown, line.lineno,
                        "Feld 4: " + quote(field_str(line.fields[3])) +
                            " sind keine Distanzklassen (H, N, S, P, X oder -).");
            });
        }
        check_lines(f["sfs"], 2, {1});
    }

    // Relies on `singles_` and `bad_files_` being complete for single fighters and beasts, so it
    // must not run before their checks.
    void check_group(const std::string& g) {
        const Located file = folders_.locate(K_path, g);
        const std::string& shown = file.shown;
        SectionMap f;
        if (!read(file, group_readin, f)) return;
        for (const char* sec : {"single", "fraction"}) {
            check_lines(f[sec], 3, {1, 2});
            for (const auto& line : f[sec].lines) {
                const std::string n = field_str(line.fields.front());
                // The problem added here also lengthens the list, and so `run` marks the group as
                // faulty. The line below marks it without a message, as the member's own fault is
                // already reported.
                if (!singles_.count(n))
                    add(shown, line.lineno, "Es gibt keine Datei " + E_path + n + ".txt.");
                // A member with a fault of its own would fail every group again.
                if (bad_files_.count(folders_.locate(E_path, n).shown)) bad_files_.insert(shown);
            }
        }
    }

    // ---- generation with random draws ----

    void generate_single(const std::string& n, int runs) {
        const std::string shown = folders_.locate(E_path, n).shown;
        if (bad_files_.count(shown)) return;
        // The fixed seed makes two checks of the same data report the same problems. The generator
        // lives outside the loop, so each run goes on in the sequence and draws other values than
        // the run before.
        EngineRandom rng(1);
        CollectOutput out;
        Services services{rng, out, data_};
        for (int i = 0; i < runs; ++i) {
            // A new list for each run, so that no fighter of an earlier run is left in it. Every
            // `std::exception` is turned into a problem line, and the next run goes on.
            combatlist list(services);
            try {
                list.add_combatant(n);
            } catch (const std::exception& e) {
                // A fault that names this file (and line) is named once, in front.
                const std::string msg = fault_text(e);
                const std::size_t colon = msg.find(": ");
                if (msg.rfind(shown, 0) == 0 && colon != std::string::npos)
                    push(msg.substr(0, colon + 2) + "Erzeugung fehlgeschlagen: " + msg.substr(colon + 2));
                else
                    add_error(shown, 0, "Erzeugung fehlgeschlagen: " + msg);
            }
        }
    }

    void generate_group(const std::string& g, int runs) {
        const std::string shown = folders_.locate(K_path, g).shown;
        if (bad_files_.count(shown)) return;
        EngineRandom rng(1);
        CollectOutput out;
        Services services{rng, out, data_};
        for (std::int64_t size : {1, 6, 15}) {
            // Integer division with a floor of 1: 100 runs give 10 groups of each size, 30 in all,
            // while anything below 20 gives one of each size. Groups are thus generated at least
            // once even when `runs` is 0 and the single fighters are not.
            for (int i = 0; i < std::max(1, runs / 10); ++i) {
                combatlist list(services);
                try {
                    list.add_group(g, size);
                } catch (const std::exception& e) {
                    add_error(shown, 0,
                              "Gruppe der Größe " + std::to_string(size) + " fehlgeschlagen: " + fault_text(e));
                }
            }
        }
    }

    DataFolders folders_;
    // Filled by `load_tables` and then used by both the static checks and generation, so fighters
    // are generated from the very tables that were checked.
    RuleData data_;
    bool tables_complete_ = true;
    // Rows with their line numbers, in file order, under the name shown in reports (`datapath`
    // plus the file name).
    std::map<std::string, std::vector<NumberedRow>> rows_;
    std::set<std::string> singles_;
    // Shown names of archetype, beast and group files that generation must leave out.
    std::set<std::string> bad_files_;
    std::vector<std::string> problems_;
};

} // namespace

// Each call builds its own `Checker`, so no problems or tables carry over from one call to the
// next.
std::vector<std::string> check_data(const DataFolders& folders, int runs) { return Checker(folders).run(runs); }

// Tells which folder each kind of data comes from, without checking contents. The source lines
// come first and the warnings about hidden files after them, which is why the two are collected
// separately.
std::vector<std::string> data_sources(const DataFolders& folders) {
    const auto& roots = folders.roots();
    auto shown = [&](std::size_t i, const std::string& rel) { return folders.under(i, rel).shown; };
    // A game master's file in front of a shipped one keeps it from ever being used,
    // also after an update of the package brings a mended one.
    auto hides_shipped = [&](std::size_t winner, std::size_t hidden) {
        // Both halves are needed: a shipped file in front of another shipped one, or one own file
        // in front of another, gives no warning.
        return roots[winner].origin != DataOrigin::shipped && roots[hidden].origin == DataOrigin::shipped;
    };
    auto has_rules = [&](std::size_t i) {
        // The overload with an error code returns false for a folder that is absent or cannot be
        // examined, where the other overload could throw.
        std::error_code ec;
        return std::filesystem::is_directory(folders.under(i, datapath).path, ec);
    };
    std::vector<std::string> lines;
    std::vector<std::string> warnings;

    const std::size_t rules = folders.rules_root(datapath);
    if (has_rules(rules)) {
        lines.push_back("Regeltabellen aus " + shown(rules, datapath));
        // Starts behind the chosen root, since the folders it hides are those that come later in
        // the order of roots.
        for (std::size_t i = rules + 1; i < roots.size(); ++i)
            if (hides_shipped(rules, i) && has_rules(i))
                warnings.push_back("Warnung: Die Regeltabellen aus " + shown(rules, datapath) +
                                   " verdecken die mitgelieferten aus " + shown(i, datapath) + ".");
    }

    struct Listing {
        const std::string& folder;
        const char* what;
    };
    for (const Listing& kind : {Listing{E_path, "Einzelkämpfer und Tiere"}, Listing{K_path, "Kampfgruppen"}}) {
        const auto files = folders.files(kind.folder);
        // Grouped by the root that supplies the file, in the order of the roots. A root that
        // supplies none of this kind gets no line.
        for (std::size_t i = 0; i < roots.size(); ++i) {
            std::vector<std::string> names;
            for (const auto& f : files)
                if (f.root == i) names.push_back(f.name);
            if (!names.empty())
                lines.push_back(std::string(kind.what) + " aus " + shown(i, kind.folder) + ": " + join(names, ", "));
        }
        // One warning for each hidden shipped copy, so a file that covers copies in two shipped
        // roots is named twice, each time with the other path.
        for (const auto& f : files) {
            const std::string rel = kind.folder + f.name + ".txt";
            for (std::size_t h : f.hidden)
                if (hides_shipped(f.root, h))
                    warnings.push_back("Warnung: " + shown(f.root, rel) + " verdeckt die mitgelieferte Datei " +
                                       shown(h, rel) + ".");
        }
    }
    lines.insert(lines.end(), warnings.begin(), warnings.end());
    return lines;
}

} // namespace tharnok
