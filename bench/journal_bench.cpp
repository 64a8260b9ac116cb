// The recovery file: what writing it after every change costs, alone and as part
// of a whole command step. Run from a folder that holds the rule data (daten/,
// gruppen/, einzelne/), e.g. tests/corpus/data; the file goes to a temporary folder.
#include "battle.hpp"
#include "combatlist/session.hpp"
#include "persistence/journal.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace tharnok;

namespace {

struct Battle : bench::Setting {
    Session session{services};
    std::filesystem::path folder;
    Journal journal;

    explicit Battle(std::int64_t fighters, bool keep) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tharnok-bench-XXXXXX").string();
        folder = ::mkdtemp(tmpl.data());
        if (keep) {
            journal = Journal(folder / "tharnok" / "desktop.thk");
            session.on_change = [this](const combatlist& l) { benchmark::DoNotOptimize(journal.write(l)); };
        }
        bench::render_pages(session);
        bench::fill(session.list(), fighters);
        session.do_it("kr");
    }
    ~Battle() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

using bench::seconds_of;

// Handing the recovery file to its writer thread: what a command waits for. The
// writer is given time to finish outside the timing, so each write finds it idle.
void BM_journal_write(benchmark::State& state) {
    Battle b(state.range(0), true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.journal.write(b.session.list()));
        state.PauseTiming();
        benchmark::DoNotOptimize(b.journal.flush());
        state.ResumeTiming();
    }
    state.counters["file_KB"] =
        static_cast<double>(std::filesystem::file_size(b.folder / "tharnok" / "desktop.thk")) / 1e3;
}

// Handing it over and waiting until the writer has it on disk: how far behind the
// fight the file can be.
void BM_journal_write_to_disk(benchmark::State& state) {
    Battle b(state.range(0), true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.journal.write(b.session.list()));
        benchmark::DoNotOptimize(b.journal.flush());
    }
}

// A whole step (snapshot, interpreter, page), with and without the file: "N ak"
// changes one fighter, "kr" every one. Steps follow each other at once, so the
// writer is always busy: the worst case of a game master typing fast.
void step(benchmark::State& state, bool keep, bool round) {
    Battle b(state.range(0), keep);
    const std::string line =
        round ? std::string("kr") : std::to_string(std::max<std::int64_t>(1, state.range(0) / 2)) + " ak";
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        b.session.do_it(line);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(seconds_of(t1 - t0));
        b.session.undo();
    }
}
void BM_step_without_journal(benchmark::State& s) { step(s, false, false); }
void BM_step_with_journal(benchmark::State& s) { step(s, true, false); }
void BM_kr_without_journal(benchmark::State& s) { step(s, false, true); }
void BM_kr_with_journal(benchmark::State& s) { step(s, true, true); }

constexpr auto MS = benchmark::kMillisecond;

} // namespace

// Each iteration waits for the disk outside the timing: a fixed count keeps the run short.
BENCHMARK(BM_journal_write)->Arg(10)->Arg(100)->Arg(500)->Iterations(200)->Unit(MS);
BENCHMARK(BM_journal_write_to_disk)->Arg(10)->Arg(100)->Arg(500)->Unit(MS);
BENCHMARK(BM_step_without_journal)->Arg(10)->Arg(100)->Arg(500)->UseManualTime()->Unit(MS);
BENCHMARK(BM_step_with_journal)->Arg(10)->Arg(100)->Arg(500)->UseManualTime()->Unit(MS);
BENCHMARK(BM_kr_without_journal)->Arg(10)->Arg(100)->Arg(500)->UseManualTime()->Unit(MS);
BENCHMARK(BM_kr_with_journal)->Arg(10)->Arg(100)->Arg(500)->UseManualTime()->Unit(MS);

BENCHMARK_MAIN();
