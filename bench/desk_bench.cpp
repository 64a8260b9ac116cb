// The desktop round trip: from Enter in the command line to the overview window
// showing the new page (laid out and painted), at 50 and 500 fighters. Needs a
// display; scripts/bench.sh runs it on a private Xvfb server, from a folder that
// holds the rule data.
#include "main/app.hpp"
#include "main/frames.hpp"
#include "main/wxtext.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <wx/html/htmlwin.h>
#include <wx/init.h>
#include <wx/textctrl.h>

using namespace tharnok;

namespace {

void settle() {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

void BM_enter_to_page(benchmark::State& state) {
    app().use_random(std::make_unique<EngineRandom>(20261218ULL));
    app().start();
    settle();
    combatlist& list = app().list1();
    const std::vector<std::string> groups = {"Räuberbande", "Söldnerhaufen", "Orkhorde", "Wolfsrudel"};
    std::size_t g = 0;
    while (static_cast<std::int64_t>(list.combatants.size()) < state.range(0)) {
        const auto left = state.range(0) - static_cast<std::int64_t>(list.combatants.size());
        list.add_group(groups[g++ % groups.size()], std::min<std::int64_t>(left, 100));
    }
    app().do_it("kr");
    settle();
    // "N ak" changes one row of the page; dusk changes every fighter's values and so
    // every row, as a new round does after everyone has acted.
    const std::string line =
        state.range(1) == 0 ? std::to_string(list.combatants.size() / 2) + " ak" : "licht dämmerung";
    state.SetLabel(state.range(1) == 0 ? "N ak" : "licht dämmerung");
    wxTextCtrl* command_line = app().mainframe()->text_ctrl_1;
    wxHtmlWindow* html = app().showframe()->html;
    // The recovery file's share of the step: the time the command waits for it.
    std::function<void(const combatlist&)> keep = app().session().on_change;
    double journal_seconds = 0;
    bool timed = false;
    app().session().on_change = [&](const combatlist& l) {
        const auto j0 = std::chrono::steady_clock::now();
        if (keep) keep(l);
        if (timed) journal_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - j0).count();
    };
    for (auto _ : state) {
        timed = true;
        command_line->ChangeValue(u8(line));
        const auto t0 = std::chrono::steady_clock::now();
        wxCommandEvent enter(wxEVT_TEXT_ENTER, command_line->GetId());
        enter.SetEventObject(command_line);
        command_line->GetEventHandler()->ProcessEvent(enter);
        html->Refresh();
        html->Update(); // paints now
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        timed = false;
        app().undo();
        settle();
    }
    state.counters["journal_ms"] = journal_seconds * 1e3 / static_cast<double>(state.iterations());
    app().session().on_change = keep;
    app().shutdown();
    settle();
}

} // namespace

BENCHMARK(BM_enter_to_page)
    ->ArgsProduct({{50, 500}, {0, 1}})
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
