// Every command word that the help texts document is carried out: a well-formed line
// with each of them never gets the unknown-command message.
#include "combatlist/commands.hpp"
#include "support/data_env.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// Kept without a line end because the test searches for it inside longer output.
const std::string UNKNOWN = "Diesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.";

// Slot 1: a swordsman with a bow in the right sheath; slot 2: an archer.
void encounter(DataEnv& env) {
    weapon_type(env.data, "Schwerter", "0");
    weapon_type(env.data, "Bogen", "0");
    Weapon bow = ranged("Kurzbogen", "Bogen", "Bogen");
    bow.Laden = Num(0.0);
    bow.TPplus = std::vector<Num>{Num(0), Num(0), Num(0), Num(0), Num(0)};
    const NumMap skills = {{"Schwerter", Num(10.0)}, {"Bogen", Num(10.0)}, {"Akrobatik", Num(5.0)}};
    Build::npc("Söldner")
        .ini(12.0)
        .skills(skills)
        .right(melee("Schwert", "Schwerter", "Schwerter"))
        .weapon(Slot::rightholster, bow)
        .into(env.list);
    Build::npc("Jäger").ini(12.0).skills(skills).right(bow).into(env.list);
}

TEST(CommandWords, EveryDocumentedWordIsCarriedOut) {
    // These lines need to be well formed for the fighters that encounter sets up: slot 1 holds the
    // sword, slot 2 the bow, and "2 20" is therefore a shot. A new command word belongs here
    // together with arguments that its grammar accepts.
    const std::vector<std::string> lines = {
        // general commands
        "help", "kr", "w6", "w20", "clear", "debug an", "add Ulf 10", "bereit", "b", "licht dämmerung", "l -2",
        // words after a slot number
        "1", "1 N", "1 ra", "1 w0", "1 f2", "1 lang Zauber 2", "1 z", "1 zie", "1 ziehen la", "1 debug", "1 ak",
        "1 aktion", "1 rk", "1 reaktion", "1 auf", "1 aufstehen l", "1 ru", "1 runter knie", "1 o", "1 orient",
        "1 kw", "1 klingenwand", "1 ks", "1 klingensturm", "1 ras", "1 raserei", "1 i", "1 info", "1 desc",
        "1 c", "1 char", "1 attribute", "1 rü", "1 rüstung", "1 w", "1 waffen", "1 sfs", "1 Akrobatik", "1 uat",
        "1 upa", "1 dk+", "1 dk- +2", "2 20",
        // commands on a target
        "a1 N 5 br", "a1 fk 5 br", "tp1 3", "sp1 3", "ini1 2", "rem1", "e1", "q1", "aus1"};
    std::set<std::string> unknown;
    for (const auto& line : lines) {
        // A fresh environment for each line keeps "clear", "rem1" or a spent action from changing
        // the answer to the next one.
        DataEnv env;
        encounter(env);
        // More values than a line is expected to draw, so the test need not know how many dice a
        // command rolls.
        for (int i = 0; i < 200; ++i)
            env.rng.push(0.5);
        const std::string out = env.run(line);
        // Just the unknown-command text counts as a failure; a refusal for some other reason
        // passes, since the word was recognised.
        if (out.find(UNKNOWN) != std::string::npos) unknown.insert(line);
    }
    // The lambda runs when the expectation fails, and lists every rejected line at once instead of
    // stopping at the first.
    EXPECT_TRUE(unknown.empty()) << "answered as unknown: " << [&] {
        std::string all;
        for (const auto& l : unknown)
            all += "\"" + l + "\" ";
        return all;
    }();
}

// Every word after a slot number reaches its own row: none is taken before it by an
// earlier row, the skill test or the maneuver token ("werte" would be a Wuchtschlag
// if its row stood after the maneuvers).
TEST(CommandWords, EveryWordAfterASlotNumberReachesItsRow) {
    DataEnv env;
    encounter(env);
    for (const Command* c : commands_of(Form::after_slot))
        for (const auto& w : c->words)
            EXPECT_EQ(command_after_slot(env.fighter(1), w), c) << w;
    EXPECT_EQ(command_after_slot(env.fighter(1), "Akrobatik")->match, Match::skill);
    EXPECT_EQ(command_after_slot(env.fighter(1), "w0")->match, Match::maneuver);
    EXPECT_EQ(command_after_slot(env.fighter(1), "xyz"), nullptr);
}

// A word in two rows of one form would leave the later row unreachable.
TEST(CommandWords, NoWordStandsInTwoRowsOfOneForm) {
    for (Form form : {Form::general, Form::after_slot, Form::on_target, Form::front_end}) {
        std::set<std::string> seen;
        for (const Command* c : commands_of(form))
            for (const auto& w : c->words) {
                EXPECT_FALSE(w.empty());
                EXPECT_TRUE(seen.insert(w).second) << w;
            }
    }
}

} // namespace
