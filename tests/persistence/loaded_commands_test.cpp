// Encounters drawn from the real data set and odd but valid documents: after a
// load, every command of the interpreter runs on them without a fault.
#include "persistence/savefile.hpp"

#include "combatlist/session.hpp"
#include "persistence/document.hpp"
#include "support/fixture.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

const std::string ROOT = std::string(THARNOK_SOURCE_DIR) + "/";

std::vector<std::string> archetypes() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(ROOT + "einzelne"))
        if (e.path().extension() == ".txt") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct RealEnv {
    EngineRandom rng{20240611};
    CollectOutput out;
    RuleData data = RuleData::load(DataFolders(ROOT));
    Services services{rng, out, data};
};

// Every archetype and beast of the data set, a few rounds in.
combatlist generated(RealEnv& env) {
    combatlist l(env.services);
    for (const auto& name : archetypes())
        l.add_combatant(name);
    l.add_combatant("", "Hagen", "12", Scalar("sk2"));
    for (const char* line : {"kr", "1 aktion", "2 lang Zaubern 3", "kr"})
        l.process(line);
    return l;
}

// Lines for one fighter: every command word, maneuvers, ranged forms, tests and
// the commands on a target.
std::vector<std::string> lines_for(std::int64_t slot) {
    const std::string s = std::to_string(slot);
    std::vector<std::string> lines;
    for (const char* tail : {"",           " N",
                             " ra N",      " la S",
                             " 1 N",       " 2 H",
                             " 20",        " 20 k ko 2 s",
                             " 35 m 4 -2", " lang Warten 2",
                             " ziehen",    " ziehen right side",
                             " debug",     " aktion",
                             " reaktion",  " aufstehen",
                             " ru",        " o",
                             " kw",        " ks",
                             " ras",       " i",
                             " desc",      " char",
                             " rü",        " w",
                             " sfs",       " uat",
                             " upa",       " dk+",
                             " dk-",       " w4",
                             " N f2,w4",   " Sinnenschärfe",
                             " Schwerter", " Hauptwaffe"})
        lines.push_back(s + tail);
    for (const std::string& target : {"a" + s, "a" + s + " 12", "tp" + s + " 12", "tp" + s + " 12 ko",
                                      "sp" + s + " 5 br", "ini" + s + " -3", "ausfall" + s, "entwaffnen" + s})
        lines.push_back(target);
    return lines;
}

// Runs the lines through the session (as a front end does) and gives the lines
// that report a fault inside a command.
std::vector<std::string> faults(Session& session, CollectOutput& out, const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const auto& line : lines) {
        out.lines.clear();
        session.do_it(line);
        for (const auto& l : out.lines)
            if (l.rfind("Der Befehl wurde abgebrochen", 0) == 0) found.push_back(line + " -> " + l);
    }
    return found;
}

// Both overview forms, as the front ends show them.
void render(const combatlist& l) {
    (void)l.get_status();
    (void)l.get_text_status();
}

// No cell of either overview form shows a number cut off at the end of 64 bits.
void expect_no_cut_off_cells(const combatlist& l) {
    const std::string page = l.get_status() + l.get_text_status();
    for (const char* cut : {"9223372036854775807", "9223372036854775808"})
        EXPECT_EQ(page.find(cut), std::string::npos) << page;
}

// `render_each_line` renders after every line (slow on a large encounter), else
// once after loading and once at the end.
void run_everything(RealEnv& env, const std::string& text, bool render_each_line = true) {
    Session session(env.services);
    if (render_each_line) session.render = render;
    session.replace(decode_save(text, env.services));
    EXPECT_NO_THROW(render(session.list()));
    expect_no_cut_off_cells(session.list());
    std::vector<std::string> lines = {"help", "w6", "w20", "debug an", "kr"};
    std::vector<std::int64_t> slots;
    for (const auto& [slot, c] : session.list().combatants)
        slots.push_back(slot);
    for (auto slot : slots)
        for (auto& l : lines_for(slot))
            lines.push_back(l);
    for (const char* l : {"kr", "b", "bereit", "kr", "licht nebel", "add Neu 9", "kr"})
        lines.push_back(l);
    for (auto slot : slots)
        lines.push_back("rem" + std::to_string(slot));
    for (const char* l : {"kr", "clear", "add Letzter 5", "1 aktion", "kr"})
        lines.push_back(l);
    EXPECT_EQ(faults(session, env.out, lines), std::vector<std::string>{});
    EXPECT_NO_THROW(render(session.list()));
    expect_no_cut_off_cells(session.list());
    // What the commands left behind saves and loads again.
    const std::string after = encode_save(session.list());
    EXPECT_EQ(encode_save(decode_save(after, env.services)), after);
}

} // namespace

TEST(LoadedEncounter, GeneratedFightersOfEveryFileRoundTripByteForByte) {
    RealEnv env;
    combatlist l = generated(env);
    ASSERT_EQ(l.combatants.size(), archetypes().size() + 1);
    const std::string text = encode_save(l);
    EXPECT_EQ(encode_save(decode_save(text, env.services)), text);
}

TEST(LoadedEncounter, EveryCommandRunsOnAGeneratedEncounterAfterLoading) {
    RealEnv env;
    run_everything(env, encode_save(generated(env)), false);
}

TEST(LoadedEncounter, EveryCommandRunsOnOddButValidDocuments) {
    RealEnv env;
    combatlist l(env.services);
    l.add_combatant("", "Hagen", "-4", Scalar("pw2"));
    combatant& nsc = Build::mercenary("Söldner").into(l, 3);
    nsc.combatstatus.ra = false;
    nsc.combatstatus.overall = Overall::stunned;
    nsc.status.stun = Num(2);
    nsc.do_ongoing("Waffe ziehen", Num(2),
                   EquipWeapon{.to = Slot::right, .from = Slot::side});
    combatant& archer = Build::mercenary("Schütze").into(l, 8);
    archer.wep[Slot::right] = ranged("Kurzbogen", "Bogen", "Bogen");
    archer.do_ongoing("Fernkampf", Num(2),
                      Shot{.fighter = 8, .distance = Num(30), .size = "g", .call = Num(2), .hitzone = "ko",
                           .mod = Num(-1)});
    combatant& wolf = Build::biter("Wolf", 3).into(l, 5);
    wolf.combatstatus.posture = Posture::lying;
    wolf.combatstatus.overall = Overall::down;
    wolf.do_ongoing("Orientierung", Num(2), Orient{});
    combatant& dying = Build::mercenary("Verwundeter").into(l, 12);
    dying.lep = Num(-3.0);
    dying.combatstatus.overall = Overall::dying;
    for (auto& n : dying.wounds)
        n = Num(2);
    Build::biter("Ratte", 1).into(l, 13).show = false;
    Build::biter("Bär", 2).into(l, 14).wep[WepKey(std::int64_t{2})] = no_weapon(); // lost in a fumble
    l.ground = {"Schwert"};
    l.light = "+2";

    json doc = json::parse(encode_save(l));
    json& cl = doc["combatlist"];
    doc["format_version"] = 1.0;
    cl["round_counter"] = "  7 ";
    cl["notiz"] = {{"frei", true}};
    json& pc = cl["combatants"][0]["combatant"];
    pc["actions"]["freeactions"] = 5000;
    pc["mods"]["nextmod"] = -7.5;
    pc["status"]["ongoing"] = 0;
    pc["status"]["what"] = "Nachdenken";
    pc["lep"] = 12.0; // a field a player character does not have
    json& soldier = cl["combatants"][1]["combatant"];
    soldier["actions"]["actions"] = 1.0;
    soldier["attributes"]["KK"] = 18;
    soldier["wthresh"] = {5, 9.5, 14};
    soldier["combatstatus"].push_back({{"key", "extra"}, {"key_type", "str"}, {"value", 1}});
    cl["combatants"][2]["slot"] = 5.9; // the wolf, truncated to 5
    run_everything(env, doc.dump(2));
}

namespace {

// Sets every number the rules compute with to `x`; counts, slots, keys and the
// deferred actions keep their values, since the reader bounds them.
void set_numbers(json& v, const json& x) {
    if (v.is_number()) {
        v = x;
    } else if (v.is_array()) {
        for (auto& e : v)
            set_numbers(e, x);
    } else if (v.is_object()) {
        for (auto& [k, e] : v.items())
            if (k != "actions" && k != "numactions" && k != "onstore" && k != "key" && k != "slot")
                set_numbers(e, x);
    }
}

} // namespace

// The most extreme encounter the reader takes: every number at the reader's bound
// (whole and real, both signs), the smallest real and a negative zero.
TEST(LoadedEncounter, EveryCommandRunsOnExtremeNumbers) {
    RealEnv env;
    combatlist l(env.services);
    l.add_combatant("", "Hagen", "12");
    combatant& archer = Build::mercenary("Schütze").into(l, 2);
    archer.do_ongoing("Fernkampf", Num(2),
                      Shot{.fighter = 2, .distance = Num(30), .size = "g", .call = Num(2), .hitzone = "ko",
                           .mod = Num(-1)});
    Build::biter("Wolf", 2).into(l, 3);
    const std::string plain = encode_save(l);
    for (const json& x :
         {json(MAX_SAVE), json(-MAX_SAVE), json(MAX_SAVED_MAGNITUDE), json(-MAX_SAVED_MAGNITUDE), json(5e-324),
          json(-0.0)}) {
        json doc = json::parse(plain);
        for (auto& entry : doc["combatlist"]["combatants"]) {
            json& f = entry["combatant"];
            set_numbers(f, x);
            for (auto& w : f["wep"])
                w["value"]["TP"][0] = 1; // the dice count is bounded
        }
        SCOPED_TRACE(x.dump());
        run_everything(env, doc.dump());
    }
}

// Edited saves of tests/persistence/sheathed (and the untouched one): a sheathed or belt weapon without its
// skill, an empty sheath's record renamed into a weapon, a bow without skill, quick
// draw. Each is refused on load for that weapon, or plays: after "b" and after every
// draw (and the rounds that finish a long one) the encounter saves and loads again.
TEST(LoadedEncounter, EveryWeaponADrawBringsIntoAHandSavesAndLoadsInIt) {
    RealEnv env;
    auto draws_for = [](std::int64_t slot) {
        const std::string s = std::to_string(slot);
        return std::vector<std::string>{"b",          s + " z",    s + " z ra",      s + " z la",
                                        s + " z beide", s + " z 3", s + " ziehen right side",
                                        s + " ziehen left leftholster"};
    };
    auto plays_after_each_draw = [&](const std::string& text, std::int64_t slot, const std::string& what) {
        for (const auto& draw : draws_for(slot)) {
            Session session(env.services);
            session.replace(decode_save(text, env.services));
            for (const std::string& line : {draw, std::string("kr"), std::string("kr"), std::string("kr")}) {
                session.do_it(line);
                try {
                    (void)session.list().get_status();
                    decode_save(encode_save(session.list()), env.services);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << what << " after \"" << draw << "\", \"" << line << "\": " << e.what();
                }
            }
        }
    };
    std::size_t files = 0;
    std::size_t loaded = 0;
    for (const auto& e : std::filesystem::directory_iterator(ROOT + "tests/persistence/sheathed")) {
        ++files;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = e.path().filename().string();
        try {
            decode_save(text, env.services);
        } catch (const PersistenceError& refused) {
            const std::string why = refused.what();
            EXPECT_TRUE(why.starts_with("Ungültiger Tharnok-Spielstand: Weapon '") &&
                        why.ends_with("' can be drawn into a hand but names no 'skill'."))
                << name << ": " << why;
            continue;
        }
        ++loaded;
        plays_after_each_draw(text, 1, name);
    }
    // The sixteen edited files and the one they were edited from, as the program saved it.
    EXPECT_EQ(files, 17u);
    EXPECT_GE(loaded, 1u);
}
