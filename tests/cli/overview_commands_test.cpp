/*
 * Runs the overview commands on a CliApp inside the test process: fighters are put straight into
 * the session's list, and env.out then yields what each command printed. Every take() also empties
 * the output, so each comparison sees one command only.
 */
#include "cli/cli_app.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

TEST(CliOverview, HtmlIsThePageAndUebersichtTheSameRowsAsText) {
    Env env;
    CliApp app(env.services);
    Build::pc("Alrik", 12.0).into(app.session().list(), 1);
    Build::pc("Bork", 14.0).into(app.session().list(), 2);
    EXPECT_TRUE(app.handle(":html"));
    EXPECT_EQ(env.out.take(), app.session().list().get_status() + "\n");
    EXPECT_TRUE(app.handle(":übersicht"));
    // Rows follow initiative, not the key in the first column: Bork with 14 comes before Alrik
    // with 12.
    EXPECT_EQ(env.out.take(), "Kampfrunde: 1 (Sicht normal: 0)\n"
                              "#  Name   Lep  At/Pa  Waffen  Rüstung  Status  INI    Aktion\n"
                              "2  Bork                                normal  14/14  (1/1/2)\n"
                              "1  Alrik                               normal  12/12  (1/1/2)\n");
}

TEST(CliOverview, PageThatCannotBeBuiltPrintsOnlyTheFault) {
    Env env;
    CliApp app(env.services);
    Build::npc("Ork").right(melee("Axt", "Beil", "Hiebwaffen")).into(app.session().list(), 1);
    for (const char* cmd : {":html", ":übersicht"}) {
        EXPECT_TRUE(app.handle(cmd));
        // Comparing the whole output proves that no part of the page or table was printed before
        // the fault.
        EXPECT_EQ(env.out.take(),
                  "Der Befehl wurde abgebrochen: Die Waffe \"Axt\" von Ork braucht die Fertigkeit "
                  "\"Hiebwaffen\", die Ork nicht hat.\n");
    }
}

} // namespace
