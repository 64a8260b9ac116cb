#pragma once
// What every fuzz target shares: a private copy of the frozen data set in a fresh
// folder, the services over it, and the rule that only the program's own errors
// may end an operation. Anything else (a sanitizer report, another exception, a
// broken invariant) is a finding and ends the run.

#include "auxiliary/errors.hpp"
#include "auxiliary/output.hpp"
#include "auxiliary/random.hpp"
#include "auxiliary/ruledata.hpp"
#include "auxiliary/services.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tharnok::fuzz {

[[noreturn]] inline void finding(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

// A folder of our own with daten/, einzelne/ and gruppen/ of the frozen data set,
// removed when the process ends.
class DataFolder {
public:
    DataFolder() {
        namespace fs = std::filesystem;
        // Under TMPDIR, which fuzz/run.sh points into its scratch folder: the fuzzer
        // may end without running destructors.
        std::string tmpl = fs::temp_directory_path().string() + "/tharnok-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data())) finding("no temporary folder");
        path_ = tmpl;
        fs::copy(THARNOK_FUZZ_DATA, path_, fs::copy_options::recursive);
        data = RuleData::load(DataFolders(path_.string()));
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    std::string root() const { return path_.string(); }
    std::string file(const std::string& rel) const { return (path_ / rel).string(); }
    void write(const std::string& rel, const std::string& text) const {
        std::ofstream(path_ / rel, std::ios::binary | std::ios::trunc) << text;
    }

    RuleData data;

private:
    std::filesystem::path path_;
};

// Runs `op`; the program's own errors are answers, everything else a finding.
template <class Op> bool answered(const char* what, Op op) {
    try {
        op();
        return true;
    } catch (const Error&) {
        return false;
    } catch (const std::exception& e) {
        finding(std::string(what) + ": " + typeid(e).name() + ": " + e.what());
    }
}

} // namespace tharnok::fuzz
