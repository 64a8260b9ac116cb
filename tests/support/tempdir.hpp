#pragma once
// A fresh folder for one test, removed afterwards, with a helper that writes files
// into it (sub-folders made as needed), and reading and writing a file whole.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace tharnok::testing {

// The small fixture data set (daten/, einzelne/, gruppen/).
inline const std::string FIXTURE_DATA = std::string(THARNOK_SOURCE_DIR) + "/tests/auxiliary/fixtures";

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("tharnok-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

    // Writes `content` byte for byte to the relative path `rel`.
    std::string write(const std::string& rel, const std::string& content) const {
        auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

private:
    std::filesystem::path path_;
};

// The whole file, byte for byte; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `text` byte for byte to `path`, as it is.
inline void write_bytes(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The path of `name` in `dir`.
inline std::string in_dir(const TempDir& dir, const std::string& name) {
    return (dir.path() / name).string();
}

} // namespace tharnok::testing
