// Every failure point of a write: each system call of one save and of one write of
// the recovery file fails in turn, at every place it comes, with each error it can
// give. Nothing is lost: the old file stays whole or the new one is complete, no
// temporary file is left, a failure is one German line, and the next write works.
#include "persistence/journal.hpp"
#include "persistence/savefile.hpp"

#include "support/fixture.hpp"
#include "support/tempdir.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

enum class Call { make_temp, change_mode, write, sync, close, rename, open_folder, sync_folder };

// Each call with the errors it can meet on a local or network disk. EINTR stands
// for a signal arriving during the call.
struct Point {
    Call call;
    const char* name;
    std::vector<int> errors;
};
const std::vector<Point>& points() {
    static const std::vector<Point> table = {
        {Call::make_temp, "open (mkstemp)", {ENOSPC, EDQUOT, EIO, EINTR, EACCES, EMFILE, EROFS}},
        {Call::change_mode, "fchmod", {EIO, EPERM, EINTR}},
        {Call::write, "write", {ENOSPC, EDQUOT, EIO, EINTR, EFBIG}},
        {Call::sync, "fsync", {ENOSPC, EDQUOT, EIO, EINTR}},
        {Call::close, "close", {ENOSPC, EDQUOT, EIO, EINTR}},
        {Call::rename, "rename", {ENOSPC, EDQUOT, EIO, EINTR, EACCES}},
        {Call::open_folder, "open of the folder", {EIO, EACCES, EINTR, EMFILE}},
        {Call::sync_folder, "fsync of the folder", {EIO, ENOSPC, EDQUOT, EINTR, EINVAL}},
    };
    return table;
}

// The system's calls, of which the `at`-th of `fail` reports `err` (0: none fails).
// A failed call does nothing, as the system's own, except close, which releases
// the descriptor whatever it reports. Every write takes at most 2 KiB, so that a
// save makes several writes and each one is tried. A sync that succeeds does not go
// to the disk: what is tried is the writer's way through the calls, and a thousand
// real syncs would make the test slow.
class FailingCalls : public WriteCalls {
public:
    FailingCalls(Call fail, int at, int err) : fail_(fail), at_(at), err_(err) {}
    int count(Call c) const { return counts_[static_cast<std::size_t>(c)]; }

    int make_temp(char* name) override { return fails(Call::make_temp) ? -1 : WriteCalls::make_temp(name); }
    int change_mode(int fd, mode_t mode) override {
        return fails(Call::change_mode) ? -1 : WriteCalls::change_mode(fd, mode);
    }
    ssize_t write(int fd, const char* data, std::size_t size) override {
        return fails(Call::write) ? -1 : WriteCalls::write(fd, data, std::min<std::size_t>(size, 2048));
    }
    int sync(int) override { return fails(Call::sync) ? -1 : 0; }
    int close(int fd) override {
        const int closed = WriteCalls::close(fd);
        return fails(Call::close) ? -1 : closed;
    }
    int rename(const char* from, const char* to) override {
        return fails(Call::rename) ? -1 : WriteCalls::rename(from, to);
    }
    int open_folder(const char* path) override {
        return fails(Call::open_folder) ? -1 : WriteCalls::open_folder(path);
    }
    int sync_folder(int) override { return fails(Call::sync_folder) ? -1 : 0; }

private:
    bool fails(Call c) {
        const int n = ++counts_[static_cast<std::size_t>(c)];
        if (c != fail_ || n != at_) return false;
        errno = err_;
        return true;
    }
    Call fail_;
    int at_;
    int err_;
    std::array<int, 8> counts_{};
};

// What the writer must make of a failure: true when the write as a whole fails.
// A signal only repeats the call; close interrupted has released the descriptor
// after the text was synced; the folder is synced only where it can be opened and
// where the file system syncs folders at all (EINVAL); the second close is the
// folder's.
bool must_fail(Call call, int at, int err) {
    if (err == EINTR || call == Call::open_folder) return false;
    if (call == Call::close && at == 2) return false;
    if (call == Call::sync_folder && err == EINVAL) return false;
    return true;
}

std::vector<std::string> temporary_files(const TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with(".thk-")) found.push_back(e.path().filename().string());
    return found;
}

// One write that may fail: `write` runs it with the calls and gives the German line
// of a failure (empty when it succeeded).
struct Writer {
    std::function<std::string(WriteCalls&)> write;
    std::function<std::string()> next_write; // with calls that do not fail
};

// Runs every failure point on a fresh folder holding the old file each time, and
// gives the number of points tried.
int try_every_point(const std::function<Writer(const TempDir&, const std::string& file)>& make,
                    const char* what) {
    int tried = 0;
    for (const Point& p : points()) {
        int places = 0;
        {
            TempDir dir;
            const std::string file = in_dir(dir, "kampf.thk");
            Writer w = make(dir, file);
            FailingCalls counting(p.call, 0, 0);
            EXPECT_EQ(w.write(counting), "") << what;
            places = counting.count(p.call);
            EXPECT_GE(places, 1) << what << ": " << p.name;
        }
        for (int at = 1; at <= places; ++at) {
            for (int err : p.errors) {
                SCOPED_TRACE(std::string(what) + ": " + p.name + " #" + std::to_string(at) + " " + std::strerror(err));
                ++tried;
                TempDir dir;
                const std::string file = in_dir(dir, "kampf.thk");
                Writer w = make(dir, file);
                const std::string old_text = read_file(file);
                FailingCalls calls(p.call, at, err);
                const std::string failure = w.write(calls);
                const std::string now = read_file(file);
                // The program goes on: the next write, with the system's calls, succeeds.
                EXPECT_EQ(w.next_write(), "");
                const std::string new_text = read_file(file);
                EXPECT_NE(new_text, old_text);
                if (must_fail(p.call, at, err)) {
                    EXPECT_TRUE(failure.starts_with("Kann nicht schreiben: " + file + ": ")) << failure;
                    EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
                    // The system's own text stands in brackets behind a German one.
                    EXPECT_TRUE(failure.ends_with(" (" + std::string(std::strerror(err)) + ")")) << failure;
                    EXPECT_TRUE(now == (p.call == Call::sync_folder ? new_text : old_text)) << now;
                } else {
                    EXPECT_EQ(failure, "");
                    EXPECT_EQ(now, new_text);
                }
                EXPECT_EQ(temporary_files(dir), std::vector<std::string>{});
            }
        }
    }
    return tried;
}

// Two encounters: the one in the old file, and a larger one written over it.
void old_encounter(combatlist& list) {
    Build::mercenary("Alrik").into(list, 1);
    Build::biter("Wolf", 2).into(list, 2);
}
void new_encounter(combatlist& list) {
    for (std::int64_t slot = 3; slot <= 4; ++slot)
        Build::mercenary("Söldner " + std::to_string(slot)).into(list, slot);
}

TEST(WriteFaults, EveryFailurePointOfASaveLosesNothing) {
    Env env;
    old_encounter(env.list);
    const combatlist old_list = env.list;
    new_encounter(env.list);
    const int tried = try_every_point(
        [&](const TempDir&, const std::string& file) {
            FailingCalls none(Call::write, 0, 0);
            save_combatlist(file, old_list, none);
            auto save = [&, file](WriteCalls& calls) {
                try {
                    save_combatlist(file, env.list, calls);
                } catch (const Error& e) {
                    return std::string(e.what());
                }
                return std::string();
            };
            return Writer{save, [save] {
                              FailingCalls never(Call::write, 0, 0);
                              return save(never);
                          }};
        },
        "save");
    EXPECT_GT(tried, 60);
}

TEST(WriteFaults, EveryFailurePointOfTheRecoveryFileLosesNothing) {
    Env env;
    old_encounter(env.list);
    const combatlist old_list = env.list;
    new_encounter(env.list);
    // The journal keeps its calls for its whole life: they are switched per write.
    struct Switch {
        WriteCalls* calls;
    };
    const int tried = try_every_point(
        [&](const TempDir&, const std::string& file) {
            auto none = std::make_shared<FailingCalls>(Call::write, 0, 0);
            auto use = std::make_shared<Switch>(Switch{none.get()});
            auto journal = std::make_shared<Journal>(file, [use](const std::string& path, const std::string& text) {
                write_file_atomically(path, text, *use->calls);
            });
            EXPECT_EQ(journal->write(old_list), "");
            EXPECT_EQ(journal->flush(), "");
            auto write = [&, use, journal](WriteCalls& calls) {
                use->calls = &calls;
                journal->write(env.list);
                std::string failure = journal->flush();
                return failure;
            };
            return Writer{write, [write, none] { return write(*none); }};
        },
        "recovery file");
    EXPECT_GT(tried, 60);
}

// A run killed in the middle of a write leaves its temporary file; the next write
// into that folder removes what is older than the running program, and nothing else.
TEST(WriteFaults, TemporaryFilesOfAnEarlierRunGoAtTheNextWrite) {
    Env env;
    old_encounter(env.list);
    TempDir dir;
    const std::string left = dir.write(".thk-a1B2c3", "{\"halb");
    const std::string fresh = dir.write(".thk-d4E5f6", "{\"in Arbeit");
    const std::string other = dir.write(".thk-notes.txt", "eigene Notizen");
    const utimbuf long_ago{1000000000, 1000000000};
    ASSERT_EQ(::utime(left.c_str(), &long_ago), 0);
    ASSERT_EQ(::utime(other.c_str(), &long_ago), 0);
    save_combatlist(in_dir(dir, "kampf.thk"), env.list);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(fresh)); // perhaps another program's save under way
    EXPECT_TRUE(std::filesystem::exists(other));
}

} // namespace
