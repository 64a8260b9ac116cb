// The command language on a mixed encounter: a player character, non-player
// characters with melee and ranged weapons, a beast, a long action and a deferred
// shot. Every line is run, undone and compared with the state before it, then run
// for good. The overview is drawn (or refused with a message) after every line.
// The command lines run are counted and printed at the end as
// "stat::command_lines" (scripts/fuzz.sh sums them).
#include "commands.hpp"
#include "harness.hpp"

#include "cli/cli_app.hpp"
#include "persistence/savefile.hpp"

#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace tharnok;
using namespace tharnok::fuzz;

namespace {

// Front-end commands that name a path write only into the fuzzer's own folder, and
// groups stay small so that every line stays cheap to run and compare.
std::string confined(const std::string& line, const DataFolder& folder) {
    for (const char* cmd : {":speichern", ":laden"})
        if (line.rfind(cmd, 0) == 0) return std::string(cmd) + " " + folder.file("stand.thk");
    if (line.rfind(":gruppe ", 0) == 0) {
        const auto blank = line.rfind(' ');
        return line.substr(0, blank) + " 2";
    }
    return line;
}

std::string state_text(const combatlist& list) {
    try {
        return encode_save(list);
    } catch (const std::exception& e) {
        finding(std::string("the encounter does not save: ") + e.what());
    }
}

// The values of a fighter's shared members (copy-on-write), taken apart from the
// fighter. same_record compares these members by identity only, so a write into one
// that goes around the copy-on-write would change the undo history's fighter too and
// not show there; these copies show it.
struct SharedValues {
    std::optional<std::string> archetype, desc;
    std::map<WepKey, Weapon> wep;
    std::optional<Armor> armor;
    std::optional<NumMap> charmods;
    std::optional<std::vector<std::string>> sfs;
    std::optional<NumMap> skills;
    std::optional<std::vector<Num>> wthresh;
    std::optional<Onstore> onstore;
    std::map<std::int64_t, bool> attacks;
    friend bool operator==(const SharedValues&, const SharedValues&) = default;
};
template <class T> struct is_shared_member : std::false_type {};
template <class T> struct is_shared_member<SharedOpt<T>> : std::true_type {};
template <class K, class V> struct is_shared_member<SharedMap<K, V>> : std::true_type {};

// The shared members of record R, counted from its field list.
template <class R> constexpr int shared_members() {
    int n = 0;
    for_each_field<R>([&](const auto& f) {
        using M = std::remove_cvref_t<decltype(std::declval<R&>().*(f.member))>;
        if constexpr (is_shared_member<M>::value) ++n;
    });
    return n;
}
// A new shared member of a fighter must be looked at here too.
static_assert(shared_members<combatant>() + shared_members<Status>() + shared_members<CombatStatus>() == 10,
              "a shared member was added to the fighter: add it to SharedValues");

SharedValues shared_values(const combatant& c) {
    return {c.archetype.optional(), c.desc.optional(), c.wep.get(),   c.armor.optional(),
            c.charmods.optional(),  c.sfs.optional(),  c.skills.optional(), c.wthresh.optional(),
            c.status.onstore.optional(), c.combatstatus.attacks.get()};
}

// The encounter before a line, for the undo check: everything an undo step brings
// back, with a copy of every fighter of its own and the values of its shared
// members. The copies hold the fighters' shared members too, so a command that
// writes to one of them through the copy-on-write clones it first, and a command
// that writes to a fighter it shares with the undo history changes the live one
// but not the copy.
struct Before {
    combatlist::State state;
    std::vector<SharedValues> shared;
};

Before before_line(const combatlist& list) {
    Before b{list.state(), {}};
    for (auto& e : b.state.combatants.all_handles()) {
        e.fighter = std::make_shared<combatant>(*e.fighter);
        b.shared.push_back(shared_values(*e.fighter));
    }
    return b;
}

// True when `list` is the encounter `before` was taken from. A fighter whose record
// equals its copy (same_record: every value equal, every shared member the same one)
// and whose shared members hold the values they held is unchanged; one whose record
// differs may still be equal, and the save text decides.
bool restored(const combatlist& list, const Before& before, Services& services) {
    const combatlist::State& then_state = before.state;
    if (list.light != then_state.light || list.debug != then_state.debug ||
        list.round_counter != then_state.round_counter || list.ground != then_state.ground ||
        list.set != then_state.set)
        return false;
    const auto& now = list.combatants.entries();
    const auto& then = then_state.combatants.entries();
    if (now.size() != then.size()) return false;
    bool same = true;
    for (std::size_t i = 0; same && i < now.size(); ++i)
        same = now[i].slot == then[i].slot && now[i].fighter->same_record(*then[i].fighter);
    if (same) {
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!(shared_values(*now[i].fighter) == before.shared[i])) return false;
        return true;
    }
    combatlist old(services);
    old.restore(then_state);
    return state_text(old) == state_text(list);
}

// The command lines run, printed when the fuzzer ends normally.
struct LineCount {
    unsigned long long lines = 0;
    ~LineCount() { std::fprintf(stderr, "stat::command_lines: %llu\n", lines); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static LineCount count;
    static DataFolder folder;
    static EngineRandom rng;
    static CollectOutput out;
    static Services services{rng, out, folder.data};
    // Built once; every input starts from a copy of it.
    static const combatlist base = [] {
        CliApp app(services);
        for (const char* line : {"add Hagen 12", ":neu Söldner", ":neu Bogenschütze", ":neu _Wolf",
                                 "2 lang Zauber 3", "3 z", "kr", "3 20", "kr"})
            app.handle(line);
        return app.session().list();
    }();
    rng = EngineRandom(size);
    out.lines.clear();
    CliApp app(services);
    app.session().replace(base);

    const std::string input(reinterpret_cast<const char*>(bytes), size);
    std::size_t start = 0;
    for (int lines = 0; start <= input.size() && lines < 32; ++lines) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string line = confined(input.substr(start, end - start), folder);
        start = end + 1;
        Session& session = app.session();
        if (line != "back" && (line.empty() || line[0] != ':')) {
            // Undo is exact: the line, undone, leaves the encounter as it was. A line
            // that kept no step must have left it as it was by itself.
            const Before before = before_line(session.list());
            const std::size_t depth = session.undo_depth();
            session.do_it(line);
            if (session.undo_depth() > depth) session.undo();
            if (!restored(session.list(), before, services))
                finding("undoing \"" + line + "\" does not restore the encounter");
        }
        app.handle(line);
        ++count.lines;
        answered("overview", [&] { (void)session.list().get_status(); });
        out.lines.clear();
    }
    return 0;
}
