#pragma once
// Where the data files are found. The folders daten/, einzelne/ and gruppen/ are
// looked for below several roots in order: the working directory, the game master's
// own data folder, and the set installed beside the program. Archetype, beast and
// group files are merged by name (the first root holding a name wins); the rule
// tables are taken as a whole set from the first root that has a daten/ folder.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tharnok {

// Whose files a root holds; a warning tells when a file of the game master's hides a
// shipped one.
enum class DataOrigin { working_directory, user, shipped };

struct DataRoot {
    std::string path; // empty: the working directory
    DataOrigin origin = DataOrigin::working_directory;
    // Messages name its files without the path ("einzelne/Wache.txt"), as those of the
    // working directory: a folder that stands in for it (tests, the fuzz targets).
    bool stands_for_working_directory = false;
};

// A file to open, and its name in messages.
struct Located {
    std::string path;
    std::string shown;
};

// One name of a merged folder: the root its file comes from, and the later roots
// whose file of the same name it hides.
struct DataFile {
    std::string name; // without ".txt"
    std::size_t root = 0;
    std::vector<std::size_t> hidden;
};

class DataFolders {
public:
    // The working directory alone.
    DataFolders() : DataFolders(std::vector<DataRoot>{DataRoot{}}) {}
    // One folder alone that stands in for the working directory (tests, the fuzz
    // targets); not explicit, so a data set's folder serves wherever folders are asked.
    DataFolders(const std::string& root)
        : DataFolders(std::vector<DataRoot>{DataRoot{root, DataOrigin::working_directory, true}}) {}
    // Roots in order; a root that is the same folder as an earlier one is left out.
    explicit DataFolders(std::vector<DataRoot> roots);

    // The working directory, $XDG_DATA_HOME/tharnok (~/.local/share/tharnok when that
    // is unset, empty or relative), and share/tharnok beside the running program's
    // bin/ folder.
    static DataFolders standard();
    // The same three from given values; a null or empty value leaves its root out.
    static std::vector<DataRoot> standard_roots(const char* xdg_data_home, const char* home,
                                                const std::filesystem::path& program);

    const std::vector<DataRoot>& roots() const { return roots_; }

    // `rel` below root `i`, to open and as named in messages (relative for the
    // working directory, the whole path for the others).
    Located under(std::size_t i, const std::string& rel) const;

    // The ".txt" files of `folder` ("einzelne/") below every root, merged by name and
    // sorted by byte value. `unlisted` gets one line for each file left out.
    std::vector<DataFile> files(const std::string& folder, std::vector<std::string>* unlisted = nullptr) const;
    std::vector<std::string> names(const std::string& folder) const;

    // The file `folder` + `name` + ".txt" of the first root that holds it; the first
    // root's when none holds it, so the message about the missing file reads as it
    // always did.
    Located locate(const std::string& folder, const std::string& name) const;
    // The first root holding the file `rel` (a window icon); empty when none does.
    std::string find(const std::string& rel) const;
    // Why the entry `name` (without ".txt") of `folder` is left out of the lists
    // although it is there (a pipe, a device, a huge file), as one German line; empty
    // when no root has such an entry (or `name` is a path, which never leaves the
    // folder).
    std::string refused(const std::string& folder, const std::string& name) const;

    // The root whose rule-table folder `folder` ("daten/") is taken: the first that
    // has that folder, or the first root when none has.
    std::size_t rules_root(const std::string& folder) const;

    // "im Arbeitsverzeichnis, in /home/x/.local/share/tharnok/ und in /usr/share/tharnok/":
    // the roots for a message that something was found in none of them.
    std::string searched() const;

private:
    std::vector<DataRoot> roots_;
};

// The names (without ".txt") of the ".txt" files in `folder`, sorted by byte value. A
// name that is no UTF-8 text is left out (it would become a fighter's archetype that
// no save file can hold) and, when `unlisted` is given, described there; so is a file
// that cannot be read safely.
std::vector<std::string> list_folder(const Located& folder, std::vector<std::string>* unlisted = nullptr);

// `root` joined with a relative path (the relative path itself when root is empty).
std::string under_root(const std::string& root, const std::string& rel);

} // namespace tharnok
