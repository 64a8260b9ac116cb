// Whole command steps as the front ends run them: snapshot, interpreter, overview
// page; undo; adding a group; the memory an undo history holds. Run from a folder
// that holds the rule data (daten/, gruppen/, einzelne/), e.g. tests/corpus/data.
//
// The file uses nothing but the session's public surface, so the same source also
// builds against older versions of the core for a side-by-side comparison.
#include "battle.hpp"
#include "combatlist/session.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

using namespace tharnok;

namespace {

// One encounter with `fighters` fighters from the shipped groups, the overview page
// rendered after every step as the desktop program does.
struct Battle {
    EngineRandom rng{20261218};
    bench::NullOutput out;
    RuleData data = RuleData::load();
    Services services{rng, out, data};
    std::unique_ptr<Session> session = std::make_unique<Session>(services);

    explicit Battle(std::int64_t fighters) {
        session->render = [](const combatlist& l) {
            std::string page = l.get_status();
            benchmark::DoNotOptimize(page);
        };
        bench::fill(session->list(), fighters);
        session->do_it("kr");
    }

    // A slot in the middle of the list.
    std::int64_t middle() const {
        const auto& all = session->list().combatants;
        std::int64_t n = static_cast<std::int64_t>(all.size()) / 2, slot = 1;
        for (const auto& entry : all)
            if (n-- == 0) slot = entry.first;
        return slot;
    }
};

double seconds_of(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The processor time of this thread: a step's own work, without the time the shared
// machine gave to other processes in between.
double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One command line as a whole step; the step is undone outside the timing, so every
// iteration starts from the same encounter.
void step(benchmark::State& state, const std::string& pattern) {
    Battle b(state.range(0));
    std::string line = pattern;
    if (auto at = line.find('N'); at != std::string::npos) line.replace(at, 1, std::to_string(b.middle()));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        b.session->do_it(line);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(seconds_of(t1 - t0));
        b.session->undo();
    }
}

void BM_kr(benchmark::State& s) { step(s, "kr"); }
void BM_action(benchmark::State& s) { step(s, "N ak"); }
void BM_damage(benchmark::State& s) { step(s, "tpN 5 br"); }
void BM_invalid(benchmark::State& s) { step(s, "xyz"); }

// The undo step with its page; the command it undoes runs outside the timing.
void BM_back(benchmark::State& state) {
    Battle b(state.range(0));
    const std::string line = std::to_string(b.middle()) + " ak";
    for (auto _ : state) {
        b.session->do_it(line);
        const auto t0 = std::chrono::steady_clock::now();
        b.session->undo();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(seconds_of(t1 - t0));
    }
}

// The add button: a snapshot and a group of 15 fighters.
void BM_add_group(benchmark::State& state) {
    Battle b(state.range(0));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        b.session->push_snapshot();
        b.session->list().add_group("Söldnerhaufen", 15);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(seconds_of(t1 - t0));
        b.session->undo();
    }
}

// Bytes handed out by the allocator, small blocks and mapped ones alike.
std::size_t heap_in_use() {
    const auto m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A mixed evening on 100 fighters: a quarter "kr", the rest commands on one fighter.
// Reports the heap the undo history holds afterwards, the bytes per step of the
// one-fighter commands, and the median and slowest step over the whole run.
void BM_long_battle(benchmark::State& state) {
    const std::int64_t commands = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        Battle b(100);
        const std::size_t before = heap_in_use();
        std::vector<std::vector<double>> times(4), cpu(4); // by kind of command
        std::size_t one_fighter_bytes = 0, one_fighter_steps = 0;
        const auto slots = static_cast<std::int64_t>(b.session->list().combatants.size());
        for (std::int64_t i = 0; i < commands; ++i) {
            const std::string slot = std::to_string(1 + (i * 37) % slots);
            std::string line;
            switch (i % 4) {
            case 0: line = "kr"; break;
            case 1: line = slot + " ak"; break;
            case 2: line = "tp" + slot + " 3 br"; break;
            default: line = slot + " w"; break;
            }
            const std::size_t heap0 = i % 4 != 0 && i % 64 < 8 ? heap_in_use() : 0;
            const double c0 = thread_seconds();
            const auto t0 = std::chrono::steady_clock::now();
            b.session->do_it(line);
            const auto t1 = std::chrono::steady_clock::now();
            const double c1 = thread_seconds();
            times[static_cast<std::size_t>(i % 4)].push_back(seconds_of(t1 - t0));
            cpu[static_cast<std::size_t>(i % 4)].push_back(c1 - c0);
            if (heap0) {
                one_fighter_bytes += heap_in_use() - heap0;
                ++one_fighter_steps;
            }
        }
        const std::size_t after = heap_in_use();
        state.counters["history_MB"] = static_cast<double>(after - before) / 1e6;
        state.counters["one_fighter_step_KB"] = static_cast<double>(one_fighter_bytes) / 1e3 /
                                                static_cast<double>(std::max<std::size_t>(1, one_fighter_steps));
        // Each kind of command against its own median, over every undo depth: the
        // slowest step and the one of a thousand (machine noise shows in the first).
        const char* kinds[] = {"kr", "ak", "tp", "w"};
        for (std::size_t k = 0; k < times.size(); ++k) {
            const std::string kind = kinds[k];
            for (const auto& [label, series] : {std::pair{"", &times[k]}, std::pair{"cpu_", &cpu[k]}}) {
                std::vector<double> sorted = *series;
                std::sort(sorted.begin(), sorted.end());
                const double median = sorted[sorted.size() / 2];
                const double p999 = sorted[sorted.size() * 999 / 1000];
                state.counters[label + kind + "_median_ms"] = median * 1e3;
                state.counters[label + kind + "_slowest_x"] = sorted.back() / median;
                state.counters[label + kind + "_p999_x"] = p999 / median;
            }
        }
        b.session.reset();
        state.ResumeTiming();
    }
}

constexpr auto MS = benchmark::kMillisecond;
const std::vector<std::int64_t> SIZES = {10, 50, 200, 500, 2000};

void sizes(benchmark::internal::Benchmark* b) {
    for (auto n : SIZES)
        b->Arg(n);
    b->UseManualTime()->Unit(MS);
}

} // namespace

BENCHMARK(BM_kr)->Apply(sizes);
BENCHMARK(BM_action)->Apply(sizes);
BENCHMARK(BM_damage)->Apply(sizes);
BENCHMARK(BM_invalid)->Apply(sizes);
BENCHMARK(BM_back)->Apply(sizes);
BENCHMARK(BM_add_group)->Arg(0)->Arg(200)->Arg(2000)->UseManualTime()->Unit(MS);
// THARNOK_BENCH_COMMANDS (default 10000) shortens the long battle for old builds
// whose undo history would not fit in memory.
BENCHMARK(BM_long_battle)
    ->Arg(std::getenv("THARNOK_BENCH_COMMANDS") ? std::atol(std::getenv("THARNOK_BENCH_COMMANDS")) : 10000)
    ->Iterations(1)
    ->Unit(MS);

BENCHMARK_MAIN();
