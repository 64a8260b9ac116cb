// The terminal front end killed mid-fight: the next run brings the encounter back
// with ":wiederherstellen", exactly as it stood.
#include "persistence/savefile.hpp"
#include "support/fixture.hpp"
#include "support/tempdir.hpp"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using tharnok::testing::read_file;
using tharnok::testing::TempDir;

namespace {

// The recovery file is written behind the commands: waits (up to 30 seconds) until
// it holds the encounter `saved`, a save file of the same run.
bool journal_reaches(const std::string& journal, const std::string& saved) {
    tharnok::testing::Env env;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        try {
            if (tharnok::encode_save(tharnok::decode_save(read_file(journal), env.services)) == saved) return true;
        } catch (const std::exception&) { // not there yet
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A running tharnok-cli with its standard input and output on pipes and the state
// folder `state`.
class Running {
public:
    Running(const std::string& state, const std::string& seed) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            ::setenv("XDG_STATE_HOME", state.c_str(), 1);
            ::execl(THARNOK_CLI, THARNOK_CLI, "--seed", seed.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~Running() {
        if (to_ >= 0) ::close(to_);
        ::close(from_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    void send(const std::string& lines) {
        if (::write(to_, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size()))
            throw std::runtime_error("write");
    }
    // Reads until `marker` has been printed (or 30 seconds have passed).
    bool wait_for(const std::string& marker) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        ::fcntl(from_, F_SETFL, O_NONBLOCK);
        char buf[4096];
        while (out_.find(marker) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            ssize_t n = ::read(from_, buf, sizeof buf);
            if (n > 0)
                out_.append(buf, static_cast<std::size_t>(n));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    int kill_hard() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    int finish() {
        ::close(to_);
        to_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    const std::string& out() const { return out_; }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string out_;
};

TEST(Recovery, AKilledRunIsRestoredExactly) {
    TempDir dir;
    const std::string state = dir.str() + "/state";
    const std::string before = dir.str() + "/vorher.thk";
    const std::string after = dir.str() + "/nachher.thk";
    {
        Running run(state, "11");
        // Round 3, wounds, a long action under way and a shot waiting for its aim.
        run.send("add Hagen 12\n:neu Söldner\n:neu Bogenschütze\n:neu _Wolf\nkr\ntp2 14 br\nsp4 9 rb\n"
                 "1 lang Zauber 4\n1 ak\n3 z\nkr\n3 20\n:speichern " + before + "\n:liste\n");
        ASSERT_TRUE(run.wait_for("Kampfgruppen:")) << run.out();
        ASSERT_TRUE(journal_reaches(state + "/tharnok/terminal.thk", read_file(before)));
        // The run's seed lies beside the encounter, for tharnok-cli --seed.
        EXPECT_NE(read_file(state + "/tharnok/terminal.thk").find(",\"seed\":11}"), std::string::npos);
        const int status = run.kill_hard();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    const std::string saved = read_file(before);
    ASSERT_NE(saved.find("\"round_counter\": 3"), std::string::npos) << saved;
    ASSERT_NE(saved.find("\"what\": \"Zauber\""), std::string::npos);
    ASSERT_NE(saved.find("\"onstore\": {"), std::string::npos) << "no deferred action in the fight";
    {
        Running run(state, "12");
        run.send(":wiederherstellen\n:speichern " + after + "\n:wiederherstellen\n");
        const int status = run.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(run.wait_for("\n")) << run.out();
        EXPECT_EQ(run.out(), "Der Kampf des abgebrochenen Laufs ist wiederhergestellt: " + state +
                                 "/tharnok/terminal-abgebrochen.thk (4 Kämpfer, Kampfrunde 3).\n"
                                 "Gespeichert: " + after + " (4 Kämpfer, Kampfrunde 3).\n"
                                 "Es gibt keinen Kampf eines abgebrochenen Laufs.\n");
    }
    EXPECT_EQ(read_file(after), saved);
    // That run ended normally: nothing is left to restore.
    {
        Running run(state, "13");
        run.send(":wiederherstellen\n");
        run.finish();
        ASSERT_TRUE(run.wait_for("\n"));
        EXPECT_EQ(run.out(), "Es gibt keinen Kampf eines abgebrochenen Laufs.\n");
    }
}

} // namespace
