#pragma once
// An encounter whose data folder is a fresh copy of the small fixture data set in
// tests/auxiliary/fixtures (daten/, einzelne/, gruppen/); tests add or change files
// in it with `dir.write`.

#include "support/fixture.hpp"
#include "support/tempdir.hpp"

#include <filesystem>

namespace tharnok::testing {

struct DataEnv : Env {
    TempDir dir;
    DataEnv() {
        std::filesystem::copy(FIXTURE_DATA, dir.path(), std::filesystem::copy_options::recursive);
        data = RuleData::load(DataFolders(dir.str()));
    }
    // Draws that end up on the given die faces, in order (several dice at once).
    void uniforms(std::initializer_list<double> us) {
        for (double u : us)
            rng.push(u);
    }
};

} // namespace tharnok::testing
