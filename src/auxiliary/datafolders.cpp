// The roots that data files are found below, and the merged folder listings.
#include "auxiliary/datafolders.hpp"

#include "auxiliary/files.hpp"
#include "auxiliary/num.hpp"


#include <algorithm>
#include <cstdlib>
#include <map>

namespace tharnok {

namespace fs = std::filesystem;

namespace {

// The line naming the entry `file` of `folder` (as shown) and why it is not offered;
// empty when it may be read.
std::string refusal_line(const std::string& folder, const std::string& file, const std::string& path) {
    const std::string why = file_refusal(path, FileKind::data);
    return why.empty() ? why : folder + file + ": " + why + " Die Datei wird nicht angeboten.";
}

// The same folder reached by two roots (the program started inside its installed
// data folder, or XDG_DATA_HOME pointing there) must not hide its own files.
fs::path identity(const DataRoot& r) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(r.path.empty() ? fs::path(".") : fs::path(r.path), ec);
    return ec ? fs::path(r.path).lexically_normal() : p;
}

} // namespace

DataFolders::DataFolders(std::vector<DataRoot> roots) {
    std::vector<fs::path> seen;
    for (auto& r : roots) {
        fs::path id = identity(r);
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(std::move(id));
        roots_.push_back(std::move(r));
    }
    if (roots_.empty()) roots_.push_back(DataRoot{});
}

std::vector<DataRoot> DataFolders::standard_roots(const char* xdg_data_home, const char* home,
                                                  const fs::path& program) {
    std::vector<DataRoot> roots{DataRoot{}};
    // The base-directory convention: a relative value is to be ignored.
    if (xdg_data_home && fs::path(xdg_data_home).is_absolute())
        roots.push_back({(fs::path(xdg_data_home) / "tharnok").string(), DataOrigin::user});
    else if (home && fs::path(home).is_absolute())
        roots.push_back({(fs::path(home) / ".local" / "share" / "tharnok").string(), DataOrigin::user});
    // bin/tharnok finds ../share/tharnok, so the package works under any prefix.
    if (program.is_absolute() && program.has_parent_path())
        roots.push_back({(program.parent_path().parent_path() / "share" / "tharnok").string(),
                         DataOrigin::shipped});
    return roots;
}

DataFolders DataFolders::standard() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return DataFolders(standard_roots(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), ec ? fs::path() : program));
}

Located DataFolders::under(std::size_t i, const std::string& rel) const {
    const DataRoot& r = roots_.at(i);
    std::string path = under_root(r.path, rel);
    return {path, r.stands_for_working_directory ? rel : path};
}

std::vector<DataFile> DataFolders::files(const std::string& folder, std::vector<std::string>* unlisted) const {
    std::map<std::string, DataFile> merged; // byte order, as each folder's listing
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        for (auto& name : list_folder(under(i, folder), unlisted)) {
            auto [it, fresh] = merged.try_emplace(name, DataFile{name, i, {}});
            if (!fresh) it->second.hidden.push_back(i);
        }
    }
    std::vector<DataFile> out;
    out.reserve(merged.size());
    for (auto& [name, file] : merged)
        out.push_back(std::move(file));
    return out;
}

std::vector<std::string> DataFolders::names(const std::string& folder) const {
    std::vector<std::string> out;
    for (auto& f : files(folder))
        out.push_back(std::move(f.name));
    return out;
}

namespace {

// The first root holding `rel` as a file that may be read, or the number of roots: a
// pipe or a huge file that the listing leaves out is passed over here too.
std::size_t holder(const DataFolders& folders, const std::string& rel) {
    std::size_t i = 0;
    for (; i < folders.roots().size(); ++i)
        if (file_refusal(folders.under(i, rel).path, FileKind::data).empty()) break;
    return i;
}

} // namespace

Located DataFolders::locate(const std::string& folder, const std::string& name) const {
    const std::string rel = folder + name + ".txt";
    const std::size_t i = holder(*this, rel);
    return under(i < roots_.size() ? i : 0, rel);
}

std::string DataFolders::find(const std::string& rel) const {
    const std::size_t i = holder(*this, rel);
    return i < roots_.size() ? under(i, rel).path : std::string();
}

std::string DataFolders::refused(const std::string& folder, const std::string& name) const {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return {};
    const std::string file = name + ".txt";
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        const Located entry = under(i, folder + file);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(entry.path, ec)))
            return refusal_line(under(i, folder).shown, file, entry.path);
    }
    return {};
}

std::size_t DataFolders::rules_root(const std::string& folder) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        std::error_code ec;
        if (fs::is_directory(under(i, folder).path, ec)) return i;
    }
    return 0;
}

std::string DataFolders::searched() const {
    std::string out;
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        if (i > 0) out += i + 1 == roots_.size() ? " und " : ", ";
        out += roots_[i].path.empty() ? std::string("im Arbeitsverzeichnis") : "in " + under(i, "").path;
    }
    return out;
}

std::vector<std::string> list_folder(const Located& folder, std::vector<std::string>* unlisted) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder.path, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) continue;
        std::string n = it->path().filename().string();
        if (n.size() <= 4 || n.compare(n.size() - 4, 4, ".txt") != 0) continue;
        if (!valid_utf8(n)) {
            if (unlisted)
                unlisted->push_back(folder.shown + shown_bytes(n) + ": Der Dateiname ist " + utf8_fault(n) +
                                    "; die Datei wird nicht angeboten.");
            continue;
        }
        // A pipe would hang the reader, a device or a huge file fill the memory.
        if (std::string why = refusal_line(folder.shown, n, it->path().string()); !why.empty()) {
            if (unlisted) unlisted->push_back(std::move(why));
            continue;
        }
        names.push_back(n.substr(0, n.size() - 4));
    }
    std::sort(names.begin(), names.end()); // by byte value: "_" after capitals, umlauts last
    return names;
}

std::string under_root(const std::string& root, const std::string& rel) {
    if (root.empty()) return rel;
    return (fs::path(root) / rel).string();
}

} // namespace tharnok
