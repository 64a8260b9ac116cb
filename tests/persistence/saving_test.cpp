// Saving against what the system may put in the way: size limits, pipes, links,
// long names, and its error texts in German.
#include "persistence/savefile.hpp"

#include "support/fixture.hpp"
#include "support/tempdir.hpp"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// The braces stand for a default-constructed directory_iterator, which is the end of any listing.
// Subfolders count as one entry and are not entered, and a leftover temporary file next to the
// target counts too.
std::size_t entries(const TempDir& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

// An empty result means the save went through. An exception of another type is not caught here and
// fails the calling test.
std::string save_error(const std::string& path, const combatlist& list) {
    try {
        save_combatlist(path, list);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

TEST(Saving, PastTheFileSizeLimitTheSaveFailsAndTheProgramGoesOn) {
    Env env;
    env.run("add Hagen 12");
    TempDir dir;
    const std::string path = in_dir(dir, "kampf.thk");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // The system's default for this signal ends the process.
    auto old_handler = std::signal(SIGXFSZ, SIG_DFL);
    // The soft limit alone is lowered. The hard limit stays as it was, so the process may raise
    // the soft one again without privileges.
    rlimit small = before;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // With the default action in force, a write past 100 bytes would end the whole test program
    // unless the save itself keeps the signal off; then the write fails with EFBIG. The limit
    // holds for every file the process writes, so the result is kept and checked after limit and
    // handler are back.
    const std::string error = save_error(path, env.list);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(error, "Kann nicht schreiben: " + path + ": Die Datei wird zu groß (" + std::strerror(EFBIG) + ")");
    EXPECT_EQ(entries(dir), 0u) << "temporary file left";
}

TEST(Saving, OnlyRegularFilesAreReplaced) {
    Env env;
    env.run("add Hagen 12");
    TempDir dir;
    const std::string fifo = in_dir(dir, "rohr");
    // Nobody reads from this pipe, so a plain blocking open for writing would hang here. The
    // refusal has to come before that.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(save_error(fifo, env.list), "Kann nicht schreiben: " + fifo +
                                              ": Das ist keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket).");
    // A save that renames a finished file over the path would have turned the pipe into a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(entries(dir), 1u);
    const std::string folder = in_dir(dir, "ordner");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(save_error(folder, env.list),
              "Kann nicht schreiben: " + folder + ": Das ist ein Ordner (" + std::strerror(EISDIR) + ")");
}

TEST(Saving, ThroughALinkTheTargetIsReplacedAndTheLinkStays) {
    Env env;
    env.run("add Hagen 12");
    TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directory(dir.path() / "echt");
    const std::string target = in_dir(dir, "echt/kampf.thk");
    write_bytes(target, "alt");
    // The link text is relative and is resolved from the folder that holds the link, not from the
    // working directory of the test.
    fs::create_symlink("echt/kampf.thk", dir.path() / "link.thk");
    save_combatlist(in_dir(dir, "link.thk"), env.list);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.thk"));
    EXPECT_EQ(read_file(target), encode_save(env.list));

    // A link to a file not yet there creates that file; a chain of links is followed.
    fs::create_symlink("echt/neu.thk", dir.path() / "dangling.thk");
    // Two hops: chain.thk leads to dangling.thk, and that one to echt/neu.thk, which does not
    // exist before the save.
    fs::create_symlink("dangling.thk", dir.path() / "chain.thk");
    save_combatlist(in_dir(dir, "chain.thk"), env.list);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.thk"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "chain.thk"));
    EXPECT_EQ(read_file(in_dir(dir, "echt/neu.thk")), encode_save(env.list));
    // The four are echt, link.thk, dangling.thk and chain.thk. The files inside echt are not
    // counted.
    EXPECT_EQ(entries(dir), 4u);

    // A loop of links is refused in German.
    fs::create_symlink("kreis2.thk", dir.path() / "kreis1.thk");
    fs::create_symlink("kreis1.thk", dir.path() / "kreis2.thk");
    // The message names the path the caller gave, not the link at which the search gave up.
    EXPECT_EQ(save_error(in_dir(dir, "kreis1.thk"), env.list),
              "Kann nicht schreiben: " + in_dir(dir, "kreis1.thk") + ": Zu viele symbolische Verknüpfungen (" +
                  std::strerror(ELOOP) + ")");
}

TEST(Saving, NamesUpToTheSystemsLimitSave) {
    Env env;
    env.run("add Hagen 12");
    TempDir dir;
    // The ending takes 4 bytes, so length is that of the whole name. At 255 there is no room for a
    // suffix: a temporary name made by lengthening the target's name would be refused although the
    // target itself is allowed.
    for (std::size_t length : {244u, 251u, 255u}) {
        const std::string path = in_dir(dir, std::string(length - 4, 'k') + ".thk");
        save_combatlist(path, env.list);
        EXPECT_EQ(read_file(path), encode_save(env.list)) << length;
    }
    const std::string too_long = in_dir(dir, std::string(256, 'k'));
    EXPECT_EQ(save_error(too_long, env.list),
              "Kann nicht schreiben: " + too_long + ": Der Name ist zu lang (" + std::strerror(ENAMETOOLONG) + ")");
    // One file for each of the three lengths; the refused name of 256 bytes left nothing.
    EXPECT_EQ(entries(dir), 3u);
}

TEST(Saving, CommonCausesAreNamedInGerman) {
    Env env;
    env.run("add Hagen 12");
    TempDir dir;
    const std::string missing = in_dir(dir, "fehlt/kampf.thk");
    EXPECT_EQ(save_error(missing, env.list), "Kann nicht schreiben: " + missing +
                                                 ": Den Ordner oder die Datei gibt es nicht (" +
                                                 std::strerror(ENOENT) + ")");
    try {
        load_combatlist(in_dir(dir, "fehlt.thk"), env.services);
        ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Kann nicht lesen: " + in_dir(dir, "fehlt.thk") +
                                             ": Den Ordner oder die Datei gibt es nicht (" +
                                             std::strerror(ENOENT) + ")");
    }
    // The skip leaves the test at this point, after the checks above have run.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for the superuser";
    std::filesystem::create_directory(dir.path() / "nur-lesen");
    // Without the write bit no file can be created in the folder, while the execute bit still lets
    // paths through it be looked up. So the cause is EACCES on creating.
    std::filesystem::permissions(dir.path() / "nur-lesen", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_exec);
    const std::string locked = in_dir(dir, "nur-lesen/kampf.thk");
    EXPECT_EQ(save_error(locked, env.list),
              "Kann nicht schreiben: " + locked + ": Keine Berechtigung (" + std::strerror(EACCES) + ")");
}

} // namespace
