// The desktop round trip: from Enter in the command line to the overview window
// showing the new page (laid out and painted), at 50, 500 and 2,000 fighters, back to
// back and after an idle pause. Needs a
// display; scripts/bench.sh runs it on a private Xvfb server, from a folder that
// holds the rule data.
#include "battle.hpp"
#include "main/app.hpp"
#include "main/frames.hpp"
#include "main/wxtext.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <thread>
#include <wx/evtloop.h>
#include <wx/html/htmlwin.h>
#include <wx/init.h>
#include <wx/textctrl.h>

using namespace tharnok;

namespace {

void settle() {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

// Runs the toolkit's event loop for a while, as the program's main loop does: only
// then are the windows mapped, so that a later Update() paints at all.
void run_loop(std::chrono::milliseconds span) {
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        while (loop.Pending())
            loop.Dispatch();
        settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The lines: "N ak" changes one row of the page; dusk changes every fighter's values
// and so every row, as a new round does after everyone has acted; "kr" starts a round.
const char* const LINES[] = {"N ak", "licht dämmerung", "kr"};

void BM_enter_to_page(benchmark::State& state) {
    app().use_random(std::make_unique<EngineRandom>(20261218ULL));
    app().start();
    settle();
    combatlist& list = app().list1();
    bench::fill(list, state.range(0));
    app().enter("kr");
    run_loop(std::chrono::milliseconds(300));
    std::string line = LINES[state.range(1)];
    if (line == "N ak") line = std::to_string(list.combatants.size() / 2) + " ak";
    const auto pause = std::chrono::milliseconds(state.range(2));
    state.SetLabel(std::string(LINES[state.range(1)]) + (pause.count() ? ", after a pause" : ""));
    wxTextCtrl* command_line = app().mainframe()->text_ctrl_1;
    wxHtmlWindow* html = app().showframe()->html;
    // Counts the overview's paints inside the timing: a step that changes something in
    // view paints once; a change out of view ("N ak" at 500 fighters) paints nothing.
    bool timed = false;
    std::int64_t paints = 0;
    html->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        if (timed) ++paints;
        event.Skip();
    });
    // The recovery file's share of the step: the time the command waits for it.
    std::function<void(const combatlist&)> keep = app().session().on_change;
    double journal_seconds = 0, paint_s = 0;
    app().session().on_change = [&](const combatlist& l) {
        const auto j0 = std::chrono::steady_clock::now();
        if (keep) keep(l);
        if (timed) journal_seconds += bench::seconds_of(std::chrono::steady_clock::now() - j0);
    };
    for (auto _ : state) {
        command_line->ChangeValue(u8(line));
        if (pause.count()) std::this_thread::sleep_for(pause);
        timed = true;
        const auto t0 = std::chrono::steady_clock::now();
        wxCommandEvent enter(wxEVT_TEXT_ENTER, command_line->GetId());
        enter.SetEventObject(command_line);
        command_line->GetEventHandler()->ProcessEvent(enter);
        const auto tu = std::chrono::steady_clock::now();
        html->Update(); // paints what the new page invalidated, now
        const auto t1 = std::chrono::steady_clock::now();
        paint_s += bench::seconds_of(t1 - tu);
        state.SetIterationTime(bench::seconds_of(t1 - t0));
        timed = false;
        app().enter("back");
        settle();
        html->Update();
    }
    state.counters["journal_ms"] = journal_seconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["paint_ms"] = paint_s * 1e3 / static_cast<double>(state.iterations());
    state.counters["paints"] = static_cast<double>(paints) / static_cast<double>(state.iterations());
    app().session().on_change = keep;
    app().shutdown();
    settle();
}

} // namespace

BENCHMARK(BM_enter_to_page)
    ->ArgsProduct({{50, 500, 2000}, {0, 1, 2}, {0}})
    ->Args({500, 0, 20})
    ->Args({2000, 0, 20})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    wxApp::SetInstance(new Tharnok());
    static char name[] = "tharnok_desk_bench";
    static char* wx_argv[] = {name, nullptr};
    int wx_argc = 1;
    if (!wxEntryStart(wx_argc, wx_argv)) return 1;
    app().rule_data() = RuleData::load();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
