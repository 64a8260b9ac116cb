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
// rendered after every step as the desktop program does. Everyone has drawn ("b"), so
// that an attack meets a parry or a dodge instead of a refusal.
struct Battle : bench::Setting {
    std::unique_ptr<Session> session = std::make_unique<Session>(services);

    explicit Battle(std::int64_t fighters) {
        bench::render_pages(*session);
        bench::fill(session->list(), fighters);
        session->do_it("b");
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

using bench::seconds_of;

// The processor time of this thread: a step's own work, without the time the shared
// machine gave to other processes in between.
double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One command line as a whole step; the step is undone outside the timing, so every
// iteration starts from the same encounter. A line that changed nothing left no step
// to undo.
void step(benchmark::State& state, const std::string& pattern) {
    Battle b(state.range(0));
    std::string line = pattern;
    if (auto at = line.find('N'); at != std::string::npos) line.replace(at, 1, std::to_string(b.middle()));
    for (auto _ : state) {
        const std::size_t depth = b.session->undo_depth();
        const auto t0 = std::chrono::steady_clock::now();
        b.session->do_it(line);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(seconds_of(t1 - t0));
        if (b.session->undo_depth() > depth) b.session->undo();
    }
}

void BM_kr(benchmark::State& s) { step(s, "kr"); }
void BM_action(benchmark::State& s) { step(s, "N ak"); }
void BM_damage(benchmark::State& s) { step(s, "tpN 5 br"); }
void BM_invalid(benchmark::State& s) { step(s, "xyz"); }
// A melee attack and a ranged shot on one fighter: parade or defence, damage.
void BM_melee(benchmark::State& s) { step(s, "aN 8 br"); }
void BM_ranged(benchmark::State& s) { step(s, "aN fk 8 br"); }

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

// The slowest step and the one of a thousand against the median, for one kind of
// command: counters PREFIX+KIND+_median_ms, _slowest_x, _p999_x, _slowest_at (the
// number of the slowest step, so a recurring one shows).
void report(benchmark::State& state, const std::string& prefix, const std::string& kind,
            const std::vector<double>& series, const std::vector<std::int64_t>& numbers) {
    std::vector<double> sorted = series;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double p999 = sorted[sorted.size() * 999 / 1000];
    const auto slowest = std::max_element(series.begin(), series.end()) - series.begin();
    state.counters[prefix + kind + "_median_ms"] = median * 1e3;
    state.counters[prefix + kind + "_slowest_x"] = sorted.back() / median;
    state.counters[prefix + kind + "_p999_x"] = p999 / median;
    state.counters[prefix + kind + "_slowest_at"] = static_cast<double>(numbers[static_cast<std::size_t>(slowest)]);
}

// A mixed evening on 100 fighters: a quarter "kr", the rest commands on one fighter.
// Reports the heap the undo history holds afterwards, the bytes per step of the
// one-fighter commands, and each kind's median and slowest step over the whole run.
// The same deterministic evening runs `runs` times, its memory given back to the
// system in between so each run starts as the first did: a step that is slow in
// every run is the program's own cost, a step slow in one run only is the machine's.
// Figures of the first run as they come, and of the fastest of the runs per step
// (prefix min_).
void BM_long_battle(benchmark::State& state) {
    const std::int64_t commands = state.range(0);
    const std::int64_t runs = state.range(1);
    const char* kinds[] = {"kr", "ak", "tp", "w"};
    for (auto _ : state) {
        state.PauseTiming();
        // By command number, in each run.
        std::vector<std::vector<double>> wall(static_cast<std::size_t>(runs)), cpu(wall.size());
        for (std::size_t run = 0; run < wall.size(); ++run) {
            Battle b(100);
            const std::size_t before = heap_in_use();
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
                const std::size_t heap0 = run == 0 && i % 4 != 0 && i % 64 < 8 ? heap_in_use() : 0;
                const double c0 = thread_seconds();
                const auto t0 = std::chrono::steady_clock::now();
                b.session->do_it(line);
                const auto t1 = std::chrono::steady_clock::now();
                const double c1 = thread_seconds();
                wall[run].push_back(seconds_of(t1 - t0));
                cpu[run].push_back(c1 - c0);
                if (heap0) {
                    one_fighter_bytes += heap_in_use() - heap0;
                    ++one_fighter_steps;
                }
            }
            if (run == 0) {
                const std::size_t after = heap_in_use();
                state.counters["history_MB"] = static_cast<double>(after - before) / 1e6;
                state.counters["one_fighter_step_KB"] =
                    static_cast<double>(one_fighter_bytes) / 1e3 /
                    static_cast<double>(std::max<std::size_t>(1, one_fighter_steps));
            }
            b.session.reset();
            malloc_trim(0);
        }
        // Each kind of command against its own median, over every undo depth.
        for (std::size_t k = 0; k < 4; ++k) {
            std::vector<std::int64_t> numbers;
            std::vector<double> first_wall, first_cpu, min_wall, min_cpu;
            for (std::size_t i = k; i < static_cast<std::size_t>(commands); i += 4) {
                numbers.push_back(static_cast<std::int64_t>(i));
                first_wall.push_back(wall[0][i]);
                first_cpu.push_back(cpu[0][i]);
                double w = wall[0][i], c = cpu[0][i];
                for (std::size_t run = 1; run < wall.size(); ++run) {
                    w = std::min(w, wall[run][i]);
                    c = std::min(c, cpu[run][i]);
                }
                min_wall.push_back(w);
                min_cpu.push_back(c);
            }
            report(state, "", kinds[k], first_wall, numbers);
            report(state, "cpu_", kinds[k], first_cpu, numbers);
            report(state, "min_", kinds[k], min_wall, numbers);
            report(state, "min_cpu_", kinds[k], min_cpu, numbers);
        }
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

long from_env(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value ? std::atol(value) : fallback;
}

} // namespace

BENCHMARK(BM_kr)->Apply(sizes);
BENCHMARK(BM_action)->Apply(sizes);
BENCHMARK(BM_damage)->Apply(sizes);
BENCHMARK(BM_invalid)->Apply(sizes);
BENCHMARK(BM_melee)->Apply(sizes);
BENCHMARK(BM_ranged)->Apply(sizes);
BENCHMARK(BM_back)->Apply(sizes);
BENCHMARK(BM_add_group)->Arg(0)->Arg(200)->Arg(2000)->UseManualTime()->Unit(MS);
// THARNOK_BENCH_COMMANDS (default 10000) shortens the long battle for old builds
// whose undo history would not fit in memory; THARNOK_BENCH_RUNS (default 5) is how
// often it runs.
BENCHMARK(BM_long_battle)
    ->Args({from_env("THARNOK_BENCH_COMMANDS", 10000), std::max(1L, from_env("THARNOK_BENCH_RUNS", 5))})
    ->Iterations(1)
    ->Unit(MS);

BENCHMARK_MAIN();
