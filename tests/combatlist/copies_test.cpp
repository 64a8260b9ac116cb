// What a command copies: the fighters it writes to get a record of their own, and of
// their shared parts (weapons, armor, skills …) only those it writes. A command that
// only reads copies nothing, so the undo history and a check for "did anything
// change" cost a handle comparison.
#include "combatant/fields.hpp"
#include "combatlist/combatlist.hpp"

#include <gtest/gtest.h>

using namespace tharnok;

namespace {

const std::string ROOT = std::string(THARNOK_SOURCE_DIR) + "/";

// "slot" for a fighter whose record was copied, followed by the shared parts that
// were copied with it; fighters left alone are not named.
std::string copies(const combatlist::State& before, const combatlist& after) {
    std::string out;
    for (const auto& e : after.combatants.entries()) {
        const auto& was = before.combatants.entries();
        auto b = std::find_if(was.begin(), was.end(), [&](const auto& w) { return w.slot == e.slot; });
        if (b == was.end() || b->fighter == e.fighter) continue;
        out += (out.empty() ? "" : "; ") + std::to_string(e.slot);
        for (const auto& name : copied_shared_fields(*b->fighter, *e.fighter))
            out += " " + name;
    }
    return out;
}

} // namespace

TEST(Copies, ACommandCopiesOnlyWhatItWrites) {
    RuleData data = RuleData::load(ROOT);
    CollectOutput out;
    EngineRandom rng(7);
    Services services{rng, out, data};
    combatlist list(services);
    // 1 a mercenary with a weapon still sheathed, 2 a town guard with a shield, 3 a
    // wolf, 4 a player character.
    for (const char* archetype : {"Söldner", "Stadtwache", "_Wolf"})
        list.add_combatant(archetype);
    list.add_combatant("", "Alrik", "12");
    list.process("kr");
    list.process("2 z beide");
    list.combatants.edit(2).attributes[Attr::KK] = Num(30.0); // withstands every disarm

    struct Case {
        const char* line;
        const char* copied;
    };
    const Case cases[] = {
        {"1 Selbstbeherrschung", "1"},     // a skill test spends nothing of the skills
        {"tp1 5 br", "1"},                 // wounds and life points, not the armor
        {"a2 12 br", "2"},                 // a parade
        {"1 z", "1 wep"},                  // a draw moves weapons between slots
        {"a2 e3 12 br", "2"},              // a disarm that the strength test withstands
        {"kr", "1; 2; 3; 4"},              // actions and initiative of every fighter
        {"1 lang Heilen 4", "1"},          // a long action
        {"1 orient", "1 status.onstore"},  // a deferred action is stored
        {"3 a", "3"},                      // a beast's attack
        {"ini4 3", "4"},                   // a player character's initiative
        // A report only reads; the interpreter hands every fighter command a fighter
        // to write to, so the record (never a shared part) is copied, and the undo
        // history's safety net shares it again.
        {"1 w", "1"},
        {"2 rü", "2"},
        {"xyz", ""},                       // an unknown word
    };
    for (const auto& c : cases) {
        const auto before = list.state();
        list.process(c.line);
        EXPECT_EQ(copies(before, list), c.copied) << c.line << "\n" << out.take();
        list.restore(before);
        out.lines.clear();
    }
}
