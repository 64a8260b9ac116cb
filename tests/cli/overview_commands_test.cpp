#include "cli/cli_app.hpp"
#include "support/fighters.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

TEST(CliOverview, HtmlIsThePageAndUebersichtTheSameRowsAsText) {
    Env env;
    CliApp app(env.services);
    put(app.session().list(), 1, pc("Alrik", 12.0));
    put(app.session().list(), 2, pc("Bork", 14.0));
    EXPECT_TRUE(app.handle(":html"));
    EXPECT_EQ(env.out.take(), app.session().list().get_status() + "\n");
    EXPECT_TRUE(app.handle(":übersicht"));
    EXPECT_EQ(env.out.take(), "Kampfrunde: 1 (Sicht normal: 0)\n"
                              "#  Name   Lep  At/Pa  Waffen  Rüstung  Status  INI    Aktion\n"
                              "2  Bork                                normal  14/14  (0/0/0)\n"
                              "1  Alrik                               normal  12/12  (0/0/0)\n");
}

TEST(CliOverview, PageThatCannotBeBuiltPrintsOnlyTheFault) {
    Env env;
    CliApp app(env.services);
    combatant ork = npc("Ork");
    ork.wep[std::string("right")] = melee("Axt", "Beil", "Hiebwaffen", 0.0, 0.0);
    put(app.session().list(), 1, ork);
    for (const char* cmd : {":html", ":übersicht"}) {
        EXPECT_TRUE(app.handle(cmd));
        EXPECT_EQ(env.out.take(),
                  "Der Befehl wurde abgebrochen: Die Waffe \"Axt\" von Ork braucht die Fertigkeit "
                  "\"Hiebwaffen\", die Ork nicht hat.\n");
    }
}

} // namespace
