// A word after a slot number that names nothing is said, with the command word or
// skill of that fighter it most likely meant, and the encounter stays as it was.
#include "persistence/savefile.hpp"

#include "combatlist/session.hpp"

#include <gtest/gtest.h>

using namespace tharnok;

namespace {

struct AtTheTable {
    EngineRandom rng{20240611};
    CollectOutput out;
    RuleData data = RuleData::load(DataFolders(std::string(THARNOK_SOURCE_DIR) + "/"));
    Services services{rng, out, data};
    Session session{services};
};

} // namespace

TEST(Typos, AreSaidWithWhatWasMeantAndChangeNothing) {
    AtTheTable t;
    t.session.list().add_combatant("Söldner");   // 1: Selbstbeherrschung, Einschüchtern ...
    t.session.do_it("add Hagen 12");             // 2: a player character holds no skills
    const std::string help = " Gib \"help\" ein, um die Befehlsliste anzuzeigen.\n\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1 Selbstbeherschung", "\"Selbstbeherschung\" ist kein Befehl und keine Fertigkeit von Söldner. Meintest "
                                "du \"Selbstbeherrschung\"?\n\n"},
        {"1 Selbstbeherrshcung", "\"Selbstbeherrshcung\" ist kein Befehl und keine Fertigkeit von Söldner. Meintest "
                                 "du \"Selbstbeherrschung\"?\n\n"},
        {"1 Einschuechtern",
         "\"Einschuechtern\" ist kein Befehl und keine Fertigkeit von Söldner. Meintest du \"Einschüchtern\"?\n\n"},
        {"1 selbstbeherrschung", "\"selbstbeherrschung\" ist kein Befehl und keine Fertigkeit von Söldner. Meintest "
                                 "du \"Selbstbeherrschung\"?\n\n"},
        {"1 wafen", "\"wafen\" ist kein Befehl und keine Fertigkeit von Söldner. Meintest du \"waffen\"?\n\n"},
        {"1 xyz", "\"xyz\" ist kein Befehl und keine Fertigkeit von Söldner." + help},
        {"2 Selbstbeherschung", "\"Selbstbeherschung\" ist kein Befehl und keine Fertigkeit von Hagen." + help},
        {"1 ra Zechn", "\"Zechn\" ist kein Befehl und keine Fertigkeit von Söldner. Meintest du \"Zechen\"?\n\n"},
        // A distance class made the line an attack before the word: it stays one.
        {"2 N Selbstbeherschung", "Hagen ist ein Spielercharakter: dieser Befehl gilt nur für "
                                  "Nichtspielercharaktere und Tiere.\n\n"},
    };
    for (const auto& [line, said] : cases) {
        SCOPED_TRACE(line);
        const std::string before = encode_save(t.session.list());
        t.out.lines.clear();
        t.session.do_it(line);
        EXPECT_EQ(t.out.take(), said);
        EXPECT_EQ(encode_save(t.session.list()), before);
    }
}
