// The players' view: what it shows, in which order, and that nothing hidden reaches it.
#include "auxiliary/sections.hpp"
#include "combatlist/player_view.hpp"
#include "support/fixture.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

const std::string ROOT = std::string(THARNOK_SOURCE_DIR) + "/";

// A sum and not a factor, so a zero changes as well: 0 becomes 3, -2 becomes 1.
Num bump(Num v) { return v + Num(3); }

// Works in place on whichever container it is given; an empty one stays empty.
void bump_all(auto& values) {
    for (auto& v : values)
        v = bump(v);
}

// A missing map is created first, so a fighter without entries still ends up with a changed one.
// Writing goes through mut(), which leaves other copies of the record with their old map.
void bump_map(SharedOpt<NumMap>& map) {
    if (!map) map = NumMap{};
    for (auto& [key, v] : map.mut())
        v = bump(v);
    // Set after the loop, so it stands at 17 and not at 20. The key itself is the marker that the
    // test searches the view for, as map keys could leak just like values.
    map.mut()["Verborgen"] = Num(17);
}

// An empty optional becomes 3, so a view that only reacts to a value being present is noticed too.
void bump_opt(std::optional<Num>& v) { v = bump(v.value_or(Num(0))); }

// Every field of the record with what changing it means for the view: a field the
// players may not see is changed in every value it holds.
const std::map<std::string, std::function<void(combatant&)>>& hidden_fields() {
    // Built once, at the first call. The keys must be spelled as field_keys<combatant>() gives
    // them, because the first test matches the two by name.
    static const std::map<std::string, std::function<void(combatant&)>> table = {
        {"notiz", [](combatant& c) { c.note = "Geheim"; }},
        {"ziel", [](combatant& c) { c.target = "Geheim"; }},
        {"bilanz", [](combatant& c) { c.count(Count::tp_announced, Num(17)); }},
        {"extra", [](combatant& c) { c.extra = c.extra.is_num() ? Scalar(bump(c.extra.num())) : Scalar("sk2"); }},
        {"wounds", [](combatant& c) { bump_all(c.wounds); }},
        {"mods", [](combatant& c) { bump_all(c.mods); }},
        {"attributes", [](combatant& c) { bump_all(c.attributes); }},
        {"inibasis", [](combatant& c) { c.inibasis = bump(c.inibasis_value()); }},
        {"archetype", [](combatant& c) { c.archetype = c.archetype.value_or("") + "Geheim"; }},
        {"desc", [](combatant& c) { c.desc = c.desc.value_or("") + "Geheim"; }},
        {"armor",
         [](combatant& c) {
             // Changed as a copy and assigned whole, so a fighter without armor gets one. Name,
             // total and one zone each change, since any of them could show.
             Armor a = c.armor ? *c.armor : Armor{};
             a.name = std::string("Geheimpanzer");
             a.RS = bump(a.RS);
             a.zones[Zone::br] = bump(a.zones[Zone::br]);
             c.armor = a;
         }},
        {"charmods", [](combatant& c) { bump_map(c.charmods); }},
        {"sfs",
         [](combatant& c) {
             auto sfs = c.sfs.value_or(std::vector<std::string>{});
             sfs.push_back("Geheimkunst");
             c.sfs = sfs;
         }},
        {"skills", [](combatant& c) { bump_map(c.skills); }},
        {"lep", [](combatant& c) { bump_opt(c.lep); }},
        {"lepmax", [](combatant& c) { bump_opt(c.lepmax); }},
        {"au", [](combatant& c) { bump_opt(c.au); }},
        {"aumax", [](combatant& c) { bump_opt(c.aumax); }},
        {"gs", [](combatant& c) { bump_opt(c.gs); }},
        {"atbasis", [](combatant& c) { bump_opt(c.atbasis); }},
        {"pabasis", [](combatant& c) { bump_opt(c.pabasis); }},
        {"fkbasis", [](combatant& c) { bump_opt(c.fkbasis); }},
        {"atbias", [](combatant& c) { bump_opt(c.atbias); }},
        {"numactions", [](combatant& c) { bump_opt(c.numactions); }},
        {"wthresh",
         [](combatant& c) {
             // A missing list becomes an empty one, which bump_all leaves empty; here the change
             // is only from absent to present.
             auto t = c.wthresh.value_or(std::vector<Num>{});
             bump_all(t);
             c.wthresh = t;
         }},
        {"wep",
         [](combatant& c) {
             // An empty hand keeps its name, but its damage and INI still change. WM is changed
             // only where the weapon has it.
             for (auto& [key, w] : c.wep.mut()) {
                 if (!w.empty_hand()) w.name += "Geheim";
                 if (w.WM) bump_all(*w.WM);
                 w.TP[0] = bump(w.TP[0]);
                 w.INI = bump(w.INI);
             }
         }},
        // The budget itself is not shown; only whether a fighter can still act.
        {"actions", [](combatant& c) { c.actions[Act::reactions] = bump(c.actions[Act::reactions]); }},
        // Of the status the players see the long action, the stun rounds and the
        // position in the order, nothing else.
        {"status",
         [](combatant& c) {
             // Each fighter gets the same 3 on top, so the distances stay: 12 and 9 become 15 and
             // 12. The order is visible to the players, and raising only one fighter could change
             // it.
             c.status.initiative = bump(c.status.initiative);
             c.status.sally = bump(c.status.sally);
             // A flag cannot be bumped, so it is flipped; an unset one counts as false and becomes
             // true.
             c.status.bladewall = !c.status.bladewall.value_or(false);
             c.status.bladestorm = !c.status.bladestorm.value_or(false);
         }},
    };
    return table;
}

// What the players see of a fighter: its kind, name, state and visibility.
const std::set<std::string> SHOWN_FIELDS = {"NSC", "beast", "name", "combatstatus", "show", "zustaende"};

// Joins the two renderings, so that one comparison or search covers both.
std::string both(const PlayerView& v) { return player_view_text(v) + player_view_html(v); }

} // namespace

TEST(PlayerView, EveryFieldOfTheRecordIsShownOrHidden) {
    // Each count is 0 or 1, so a sum of 0 means the field is in neither table. A field newly added
    // to the record fails here until someone decides whether the players may see it.
    for (const auto& field : field_keys<combatant>())
        EXPECT_NE(hidden_fields().count(field) + SHOWN_FIELDS.count(field), 0U) << field;
}

// A generated encounter after a few rounds: changing every hidden value of every
// fighter leaves the view as it was, and no hidden text appears in it.
TEST(PlayerView, NoHiddenValueReachesTheView) {
    RuleData data = RuleData::load(DataFolders(ROOT));
    CollectOutput out;
    // A fixed seed, so that a failure can be repeated.
    EngineRandom rng(23);
    Services services{rng, out, data};
    combatlist list(services);
    for (const auto& name : get_Ecombatants(DataFolders(ROOT)))
        list.add_combatant(name);
    for (const auto& group : get_Kcombatants(DataFolders(ROOT)))
        list.add_group(group, 3);
    list.process("add Hagen 12 pw2");
    list.process("add Brin 9");
    // The number next to the command picks the slot, so damage, long actions and a removal land on
    // different fighters, with a new round in between. This gives the view many kinds of state to
    // show.
    for (const char* line : {"bereit", "1", "2 N w2", "tp3 25 br", "sp4 200", "5 lang Zauber 3", "6 ak", "7 20",
                             "sp8 12 ko", "kr", "9 ak", "rem10", "licht dämmerung", "11 ru liegen"})
        list.process(line);

    for (EnemyNames naming : {EnemyNames::names, EnemyNames::numbered}) {
        const PlayerView before = player_view(list, naming);
        // Stops the test if the view is nearly empty, because the comparisons below would then
        // pass without proving much.
        ASSERT_GT(before.fighters.size(), 10U);
        // A new copy for each naming, so the changes of the first pass do not pile up. edit()
        // gives the copy its own records, and list keeps the original names that the search below
        // needs.
        combatlist changed = list;
        changed.reseat();
        for (const auto& e : changed.combatants.entries())
            for (const auto& [field, change] : hidden_fields())
                change(changed.combatants.edit(e.slot));
        const PlayerView after = player_view(changed, naming);
        EXPECT_EQ(both(after), both(before));
        // Compares the view itself and not just its renderings: a hidden value carried in a member
        // that neither text nor page prints would be caught only here.
        EXPECT_EQ(after, before);
        const std::string seen = both(after);
        EXPECT_EQ(seen.find("Geheim"), std::string::npos);
        EXPECT_EQ(seen.find("Verborgen"), std::string::npos);
        // With numbers in place of names no name can hold a hidden word by chance
        // ("Bogenschütze" holds the skill "Bogen").
        if (naming == EnemyNames::names) continue;
        // Reads the unchanged list. Its names still match inside the changed ones, as the marker
        // was only appended to them.
        for (const auto& [slot, c] : list.combatants) {
            // Player characters appear by name even in the numbered view, so their names would be
            // found rightly.
            if (c.kind == Kind::pc) continue;
            EXPECT_EQ(seen.find(c.name), std::string::npos) << c.name;
            for (const auto& [key, w] : c.wep) {
                // The name of an empty hand can be a mere "-", which ordinary page text may
                // contain.
                if (w.empty_hand()) continue;
                EXPECT_EQ(seen.find(w.name), std::string::npos) << w.name;
            }
            for (const auto& [skill, v] : c.skills.value_or(NumMap{}))
                EXPECT_EQ(seen.find(skill), std::string::npos) << skill;
        }
    }
}

TEST(PlayerView, OrderStatusesAndTheOneWhoIsNext) {
    Env env;
    Build::npc("Ork").ini(15).into(env.list).combatstatus.posture = Posture::lying;
    // Down and lying at once must give a single "am Boden", not two.
    env.fighter(1).combatstatus.overall = Overall::down;
    env.add_pc("Hagen", "12");
    // The highest initiative of the encounter, yet the wolf is expected last, because the dead
    // come after the others.
    auto& dead = Build::npc("Wolf").ini(20).into(env.list);
    dead.combatstatus.overall = Overall::dead;
    auto& caster = Build::npc("Hexe").ini(10).into(env.list);
    caster.combatstatus.overall = Overall::ongoing;
    caster.status.what = "Zauber";
    caster.status.ongoing = Num(3);
    // With 18 he stands first, but the mark for the next fighter goes to Ork with 15, as a stunned
    // fighter cannot act.
    auto& stunned = Build::npc("Söldner").ini(18).into(env.list);
    stunned.combatstatus.overall = Overall::stunned;
    stunned.status.stun = Num(2);
    auto& down = Build::npc("Räuber").ini(8).into(env.list);
    down.combatstatus.overall = Overall::unconscious;
    // One action left, against three for Hexe, covers the singular "Aktion" beside the plural
    // "Aktionen".
    Build::npc("Hund").ini(3).into(env.list).status.ongoing = Num(1);
    env.fighter(7).combatstatus.overall = Overall::ongoing;
    env.fighter(7).status.what = "Aufstehen";
    env.fighter(7).combatstatus.posture = Posture::kneeling;
    // Takes Räuber in slot 6 out of the view; his line is missing from the text below.
    env.run("rem6");

    const PlayerView view = player_view(env.list, EnemyNames::names);
    EXPECT_EQ(player_view_text(view), "Kampfrunde 1, Sicht: normal\n"
                                      "  Söldner | vorübergehend kampfunfähig (noch 2 KR)\n"
                                      "> Ork | am Boden\n"
                                      "  Hagen\n"
                                      "  Hexe | Zauber (noch 3 Aktionen)\n"
                                      "  Hund | auf den Knien | Aufstehen (noch 1 Aktion)\n"
                                      "  Wolf | tot\n");
    // Flags in the order shown: only the dead wolf at the end is out, while the stunned Söldner is
    // not.
    std::vector<bool> out;
    for (const auto& f : view.fighters)
        out.push_back(f.out);
    EXPECT_EQ(out, (std::vector<bool>{false, false, false, false, false, true}));

    // Enemies by number in slot order, the hidden one (6) counted; player characters by name.
    const PlayerView numbered = player_view(env.list, EnemyNames::numbered);
    // Hagen in slot 2 uses no number, so Wolf in slot 3 is "Gegner 2". Räuber uses up 5 although
    // hidden, so Hund in slot 7 is "Gegner 6"; hiding a fighter does not renumber those after him.
    std::vector<std::string> names;
    for (const auto& f : numbered.fighters)
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Gegner 4", "Gegner 1", "Hagen", "Gegner 3", "Gegner 6", "Gegner 2"}));

    // Nobody is next once every budget is spent.
    for (const auto& e : env.list.combatants.entries())
        for (Act a : {Act::actions, Act::uactions, Act::exactions})
            env.list.combatants.edit(e.slot).actions[a] = Num(0);
    // The reactions were not set to zero above, so whatever is left of them must not make a
    // fighter next.
    for (const auto& f : player_view(env.list, EnemyNames::names).fighters)
        EXPECT_FALSE(f.next) << f.name;
}

TEST(PlayerView, GivenTextIsEscapedInThePage) {
    Env env;
    env.add_pc("<img src=\"/etc/hostname\">&", "12");
    const std::string page = player_view_html(player_view(env.list, EnemyNames::names));
    // The name holds <, >, a quote and &. Each must be escaped exactly once: replacing & after the
    // others would turn "&lt;" into "&amp;lt;" and fail here.
    EXPECT_NE(page.find("&lt;img src=&quot;/etc/hostname&quot;&gt;&amp;"), std::string::npos) << page;
    // The search above is content with one escaped occurrence; this one also fails if the page
    // repeats the name raw elsewhere.
    EXPECT_EQ(page.find("<img"), std::string::npos);
}
