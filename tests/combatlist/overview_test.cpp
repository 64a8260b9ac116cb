/*
 * Checks the fight overview in its two renderings, the HTML page of get_status and the plain table
 * of get_text_status. One fixed encounter is compared with a complete expected page, and smaller
 * tests cover cells, rounding and row order that it leaves out. The last tests go through a
 * Session, whose render callback stores the page after a command, to show what happens when a page
 * can't be built and that pages kept up step by step equal a page built from nothing. FIXED_PAGE
 * and fixed_encounter belong together: a change to one needs the matching change to the other, and
 * the plain table test depends on the encounter too.
 */
#include "auxiliary/errors.hpp"
#include "combatlist/session.hpp"
#include "support/fixture.hpp"

#include <functional>
#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// A player character in a long action, a non-player character with its sabre still
// sheathed and a shield in hand, a stunned and wounded wolf, and a removed fighter.
void fixed_encounter(combatlist& list) {
    list.light = "fackel";
    list.round_counter = 3;

    // The slots differ from the order on the page on purpose: rows stand by action position, so
    // Ork with 14.6 comes before Alrik with 12 and the wolf with 4.5.
    combatant& alrik = Build::pc("Alrik", 12.0).into(list, 1);
    alrik.combatstatus.overall = Overall::ongoing;
    alrik.status.what = "Zauber";
    alrik.status.ongoing = Num(3);
    alrik.wounds[Zone::ko] = Num(1); // never shown for a player character
    alrik.actions[Act::actions] = Num(1);
    alrik.actions[Act::reactions] = Num(1);
    alrik.actions[Act::freeactions] = Num(2);

    Armor leather;
    // With two pieces the armor cell shows the first name and a "+"; the wolf's single "Fell" has
    // none.
    leather.name = std::vector<std::string>{"Lederzeug", "Helm"};
    // The halves in this encounter pin rounding to the even neighbour: 3.5 is shown as 4 and the
    // life points 27.5 as 28, but the wolf's 10.5 as 10.
    leather.RS = Num(3.5);
    combatant& ork = Build::npc("Ork")
                         .ini(14.6)
                         .skills({{"Säbel", Num(12.0)}})
                         .weapon(Slot::rightholster, melee("Säbel", "Säbel", "Säbel"))
                         .left(melee("Holzschild", "Schild", "Schilde", -1.0, 3.0))
                         .armor(leather)
                         .into(list, 2);
    ork.pabasis = Num(8.0);
    ork.lep = Num(27.5);
    // Starts from empty counts, so that whatever the builder set can't leak into the expected
    // cell.
    ork.actions = Actions{};
    // One of each kind gives the cell (2/3/1), while the wolf's two actions and one reaction give
    // (2/1/0): the extra kinds are added into the figures and have none of their own.
    ork.actions[Act::actions] = Num(1);
    ork.actions[Act::exactions] = Num(1);
    ork.actions[Act::reactions] = Num(1);
    ork.actions[Act::ureactions] = Num(1);
    ork.actions[Act::freeactions] = Num(1);

    combatant& wolf = Build::beast("Wolf", {natural_weapon("Biss", 12), natural_weapon("Pranke", 9)})
                          .ini(9.5)
                          .into(list, 3);
    // Set apart from the initiative of 9.5, so the INI cell shows two different numbers, 10/4. The
    // row is placed by this one.
    wolf.status.actionini = Num(4.5);
    wolf.lep = Num(10.5);
    wolf.armor.mut().RS = Num(2.0);
    // One, two and three wounds cover the three ways a zone is written: plain, red and dark red.
    wolf.wounds[Zone::ko] = Num(1);
    wolf.wounds[Zone::ra] = Num(2);
    wolf.wounds[Zone::lb] = Num(3);
    wolf.combatstatus.overall = Overall::stunned;
    wolf.status.stun = Num(2);
    wolf.actions = Actions{};
    wolf.actions[Act::actions] = Num(2);
    wolf.actions[Act::reactions] = Num(1);

    // With 20 this fighter would head the page, so a removed fighter that still got a row would be
    // noticed at once.
    Build::pc("Weg", 20.0).into(list, 4).show = false;
}

// Compared byte for byte, so the uneven quotes, the blank in "size =" and the double blanks in the
// cells all count. Weg has no row. Three tests below use this text, one of them as the base for
// its own expected page.
const std::string FIXED_PAGE =
    "<strong>Kampfrunde</strong>: 3 (Sicht fackel: 3)<table>"
    "<tr><td><font size='2'><strong>#</strong></font></td><td><font "
    "size='2'><strong>Name</strong></font></td>"
    "<td><font size='2'><strong>Lep</strong></font></td><td><font "
    "size='2'><strong>At/Pa</strong></font></td>"
    "<td><font size='2'><strong>Waffen</strong></font></td><td><font "
    "size='2'><strong>Rüstung</strong></font></td>"
    "<td><font size='2'><strong>Status</strong></font></td><td><font "
    "size='2'><strong>INI</strong></font></td>"
    "<td><font size='2'><strong>Aktion</strong></font></td></tr>"
    // Ork: sheathed sabre in red, nothing to attack with, the shield's parade in blue.
    "<tr><td><font size =\"1\">2</font></td>"
    "<td><div><font size=\"2\"><strong>Ork</strong></font></div></td>"
    "<td><font size=\"1\">28(30)</font></td>"
    "<td><font size=\"1\">  0/</font><font size=\"1\" color=\"blue\">8</font></td>"
    "<td><font size=\"1\" color=\"red\">Säbel</font><font size=\"1\">, Holzschild</font></td>"
    "<td><font size=\"1\">Lederzeug+(4)</font></td>"
    "<td><font size=\"1\">normal  </font></td>"
    "<td><font size=\"2\"><strong>15</strong>/15</font></td>"
    "<td><font size=\"1\">(2/3/1)</font></td></tr>"
    // Alrik: four empty cells, the long action, no wound marks.
    "<tr><td><font size =\"1\">1</font></td>"
    "<td><div><font size=\"2\"><strong>Alrik</strong></font></div></td>"
    "<td></td><td></td><td></td><td></td>"
    "<td><font size=\"1\">Zauber(3)  </font></td>"
    "<td><font size=\"2\"><strong>12</strong>/12</font></td>"
    "<td><font size=\"1\">(1/1/2)</font></td></tr>"
    // Wolf: natural weapons, stun rounds, one, two and three wounds.
    "<tr><td><font size =\"1\">3</font></td>"
    "<td><div><font size=\"2\"><strong>Wolf</strong></font></div></td>"
    "<td><font size=\"1\">10(20)</font></td>"
    "<td><font size=\"1\">  9/2</font></td>"
    "<td><font size=\"1\">Biss, Pranke[9] </font></td>"
    "<td><font size=\"1\">Fell(2)</font></td>"
    "<td><font size=\"1\">t. kampfunfähig(2 KR)  ko,<font color = \"red\">ra,</font>"
    "<font color = \"darkred\">lb,</font></font></td>"
    "<td><font size=\"2\"><strong>10</strong>/4</font></td>"
    "<td><font size=\"1\">(2/1/0)</font></td></tr>"
    "</table>";

TEST(OverviewPage, FixedEncounterRendersExactly) {
    Env env;
    fixed_encounter(env.list);
    EXPECT_EQ(env.list.get_status(), FIXED_PAGE);
}

// A save file or a typed "add" may give a fighter any name, a weapon, an armor or a
// long action any text: the page shows the characters and never reads them as markup.
TEST(OverviewPage, TextsThatReadAsMarkupAreShownAsText) {
    Env env;
    fixed_encounter(env.list);
    // The slot is edited inside the list, so the page has to be built from the changed record.
    // Names play no part in the row order here, as the three action positions differ even when
    // truncated.
    combatant& ork = env.list.combatants.edit(2);
    ork.name = "<img src=\"/etc/hostname\">";
    ork.wep[Slot::rightholster].name = "S&bel";
    ork.wep[Slot::left].name = "</td>Schild";
    // The armor name is a variant and std::get throws if it doesn't hold a list, so this relies on
    // the two pieces given by fixed_encounter.
    std::get<std::vector<std::string>>(ork.armor.mut().name)[0] = "Leder'zeug";
    env.list.combatants.edit(1).status.what = "<b>Zauber</b>";
    // Starting from the fixed page shows that nothing but the five texts changes.
    std::string expected = FIXED_PAGE;
    // The neighbouring characters belong to each search text, so that the match is the whole cell
    // text or its beginning and not the same letters elsewhere.
    for (const auto& [plain, shown] :
         std::vector<std::pair<std::string, std::string>>{{">Ork<", ">&lt;img src=&quot;/etc/hostname&quot;&gt;<"},
                                                          {">Säbel<", ">S&amp;bel<"},
                                                          {", Holzschild<", ", &lt;/td&gt;Schild<"},
                                                          {">Lederzeug+", ">Leder&#39;zeug+"},
                                                          {">Zauber(3)", ">&lt;b&gt;Zauber&lt;/b&gt;(3)"}}) {
        const auto at = expected.find(plain);
        // Has to stop the test here, because replace throws when its position is npos.
        ASSERT_NE(at, std::string::npos) << plain;
        expected.replace(at, plain.size(), shown);
    }
    EXPECT_EQ(env.list.get_status(), expected);
}

TEST(OverviewPage, DrawnWeaponsAndRangedHand) {
    Env env;
    weapon_type(env.data, "Schwert", "0");
    weapon_type(env.data, "Dolch", "0");
    weapon_type(env.data, "Bogen", "0");
    combatant& s = Build::npc("Söldner")
                       .skills({{"Schwerter", Num(12.0)}, {"Dolche", Num(10.0)}, {"Bogen", Num(9.0)}})
                       .sfs({"Parierwaffen I"})
                       .right(melee("Langschwert", "Schwert", "Schwerter"))
                       .left(melee("Dolch", "Dolch", "Dolche", 0.0, 0.0, "e", 0.0, 1.0))
                       .weapon(Slot::leftholster, melee("Wurfmesser", "Dolch", "Dolche"))
                       .into(env.list, 1);
    // The second part of the result is the row's HTML. The colour of the parade tells what stands
    // behind it: red for a parrying weapon as here, blue for a shield, black for neither.
    const std::string cells = s.get_html_status().second;
    EXPECT_NE(cells.find("<td><font size=\"1\">  13/</font><font size=\"1\" color=\"red\">13</font></td>"
                         "<td><font size=\"1\">Langschwert</font><font size=\"1\">, Dolch</font>"
                         "<font size=\"1\" color=\"red\">, Wurfmesser</font></td>"
                         "<td><font size=\"1\">Kleidung(0)</font></td>"),
              std::string::npos)
        << cells;
    // The row is built from the current hands at each call, so changing the record through the
    // reference is enough. Without the dagger the value stays 13 and just the colour changes to
    // black.
    s.wep[Slot::left] = no_weapon();
    EXPECT_NE(s.get_html_status().second.find("  13/</font><font size=\"1\" color=\"black\">13<"),
              std::string::npos);
    // A ranged weapon has no parade, so the cell holds one number without a slash. The sheathed
    // knife stays in red.
    s.wep[Slot::right] = ranged("Kurzbogen", "Bogen", "Bogen");
    EXPECT_NE(s.get_html_status().second.find("<td><font size=\"1\">  16</font></td>"
                                              "<td><font size=\"1\">Kurzbogen</font>"
                                              "<font size=\"1\" color=\"red\">, Wurfmesser</font></td>"),
              std::string::npos);
}

// Returns the given names in the order in which their rows stand on the page. The closing tag in
// the search text keeps "Ork" from matching the row of "Ork_1". A name that isn't found has the
// position npos and so comes last; it is not dropped.
std::vector<std::string> names_in_order(const std::string& page, const std::vector<std::string>& names) {
    std::vector<std::pair<std::size_t, std::string>> found;
    for (const auto& n : names)
        found.emplace_back(page.find("<strong>" + n + "</strong>"), n);
    std::sort(found.begin(), found.end());
    std::vector<std::string> order;
    for (const auto& f : found)
        order.push_back(f.second);
    return order;
}

// The At/Pa, Waffen and Status cells of hands, sheaths and states that the fixed
// encounter leaves out: the three cells as they stand in the row.
TEST(OverviewPage, CellsOfEmptySheathsTwoWeaponsLostNaturalWeaponsAndStates) {
    // A case holds a function and not a finished fighter, so that the fighter is built inside the
    // loop, after the Env and its weapon types exist.
    struct CellCase {
        const char* what;
        std::function<Build(void)> make;
        std::string cells;
    };
    const std::vector<CellCase> cases = {
        {"nothing in the right hand or sheath: a red \"-\", the left sheath in red",
         [] { return Build::npc("Wache").weapon(Slot::leftholster, melee("Dolch", "Dolch", "Dolche")); },
         "<td><font size=\"1\">  0/</font><font size=\"1\" color=\"black\">0</font></td>"
         "<td><font size=\"1\" color=\"red\">-</font><font size=\"1\" color=\"red\">, Dolch</font></td>"
         "<td><font size=\"1\">Kleidung(0)</font></td><td><font size=\"1\">normal  </font></td>"},
        {"two weapons without parrying weapon: black, both names plain",
         [] {
             return std::move(Build::npc("Wache")
                                  .sfs({"Linkhand"})
                                  .skills({{"Schwerter", Num(12.0)}, {"Dolche", Num(10.0)}})
                                  .right(melee("Langschwert", "Schwert", "Schwerter"))
                                  .left(melee("Dolch", "Dolch", "Dolche"))
                                  .with([](combatant& c) {
                                      // Both fields are set to kneeling: the general state and the
                                      // posture are kept separately.
                                      c.combatstatus.overall = Overall::kneeling;
                                      c.combatstatus.posture = Posture::kneeling;
                                  }));
         },
         "<td><font size=\"1\">  12/</font><font size=\"1\" color=\"black\">12</font></td>"
         "<td><font size=\"1\">Langschwert</font><font size=\"1\">, Dolch</font></td>"
         "<td><font size=\"1\">Kleidung(0)</font></td><td><font size=\"1\">auf den Knien  </font></td>"},
        {"a lost natural weapon shows \"-\" with 0; a long action shows its truncated rest",
         [] {
             return std::move(Build::beast("Bär", {natural_weapon("Prankenhieb", 13), no_weapon()})
                                  .with([](combatant& c) {
                                      c.combatstatus.overall = Overall::ongoing;
                                      c.status.what = "Umrunden";
                                      c.status.ongoing = Num(2.5);
                                      // Four wounds look like three: the zone is written in dark
                                      // red, without a number.
                                      c.wounds[Zone::br] = Num(4);
                                  }));
         },
         "<td><font size=\"1\">  13/5</font></td><td><font size=\"1\">Prankenhieb, -[0] </font></td>"
         "<td><font size=\"1\">Fell(0)</font></td>"
         "<td><font size=\"1\">Umrunden(2)  <font color = \"darkred\">br,</font></font></td>"},
    };
    for (const auto& k : cases) {
        Env env;
        weapon_type(env.data, "Schwert", "0");
        weapon_type(env.data, "Dolch", "0");
        const std::string row = k.make().into(env.list, 1).get_html_status().second;
        // Cuts the three cells out of the row. The name cell ends with "</div></td>", 11
        // characters; the next "</td>", 5 characters, closes the Lep cell.
        const std::size_t from = row.find("</div></td>") + 11;
        const std::size_t lep_end = row.find("</td>", from) + 5;
        // The INI cell is the first one after the Lep cell that opens with font size 2, so its
        // start marks the end of the Status cell.
        EXPECT_EQ(row.substr(lep_end, row.find("<td><font size=\"2\">", lep_end) - lep_end), k.cells)
            << k.what;
    }
}

// Initiative and action position round half to even; the sort key truncates toward
// zero, so -0.5 and 0.9 share the key 0 and stand by name.
TEST(OverviewPage, IniCellRoundsHalfToEvenAndNegativePositionsTruncateTowardZero) {
    Env env;
    // The halves go to the even neighbour, 12.5 to 12 and 13.5 to 14. The position -0.5 rounds to
    // zero and has to print as "0" without a minus sign.
    Build::pc("Zora", 12.5).into(env.list, 1).status.actionini = Num(-0.5);
    Build::pc("Brin", 13.5).into(env.list, 2).status.actionini = Num(0.9);
    const std::string page = env.list.get_status();
    EXPECT_NE(page.find("<td><font size=\"2\"><strong>12</strong>/0</font></td>"), std::string::npos);
    EXPECT_NE(page.find("<td><font size=\"2\"><strong>14</strong>/1</font></td>"), std::string::npos);
    // Equal keys put the greater name first, hence Zora. Sorting by the plain values, or rounding
    // down so that -0.5 becomes -1, would put Brin first.
    EXPECT_EQ(names_in_order(page, {"Zora", "Brin"}), (std::vector<std::string>{"Zora", "Brin"}));
}

TEST(OverviewPage, RowsSortByTruncatedActionPositionThenByRowText) {
    struct SortCase {
        std::vector<std::pair<std::string, double>> fighters;
        std::vector<std::string> order;
    };
    // Higher positions come first, and among equal truncated ones the greater row text. The name
    // is followed by "<" in the row, which lies between the digits and the letters in ASCII:
    // "Ork_1" and "Orka" are greater than "Ork<", "Ork2" is smaller. "Ärger" stands before "Zorn"
    // because its first UTF-8 byte is greater than any ASCII letter.
    const std::vector<SortCase> cases = {
        {{{"Bandit", 12.2}, {"Ork", 12.7}, {"Zwerg", 13.0}}, {"Zwerg", "Ork", "Bandit"}},
        {{{"Alrik", 12.9}, {"Zwerg", 12.1}}, {"Zwerg", "Alrik"}},
        // A name continued with "_" or a letter stands first, continued with a digit after.
        {{{"Ork", 10.0}, {"Ork_1", 10.0}}, {"Ork_1", "Ork"}},
        {{{"Ork", 10.0}, {"Orka", 10.0}}, {"Orka", "Ork"}},
        {{{"Ork", 10.0}, {"Ork2", 10.0}}, {"Ork", "Ork2"}},
        {{{"Ärger", 1.0}, {"Zorn", 1.0}}, {"Ärger", "Zorn"}},
    };
    for (const auto& k : cases) {
        Env env;
        std::vector<std::string> names;
        std::int64_t slot = 1;
        for (const auto& [n, ini] : k.fighters) {
            // The initiative given here is also the action position, as nothing sets the latter
            // separately.
            Build::pc(n, ini).into(env.list, slot++);
            names.push_back(n);
        }
        EXPECT_EQ(names_in_order(env.list.get_status(), names), k.order);
    }
}

TEST(OverviewPage, SameRowTextOrdersBySlotCellText) {
    Env env;
    Build::pc("Ork", 5.0).into(env.list, 9);
    Build::pc("Ork", 5.0).into(env.list, 10);
    const std::string page = env.list.get_status();
    // The slots are compared as text, in which "9" is greater than "10", and the greater one
    // stands first as with the names. Descending numbers would give the opposite order.
    EXPECT_LT(page.find("<font size =\"1\">9<"), page.find("<font size =\"1\">10<"));
}

TEST(OverviewPage, FailingValuesThrowAndTheShownPageStays) {
    Env env;
    Session session(env.services);
    fixed_encounter(session.list());
    session.list().set = true;
    std::string shown;
    // The assignment happens after get_status has returned. If that throws, the text shown before
    // stays.
    session.render = [&](const combatlist& l) { shown = l.get_status(); };
    // The encounter already has this light, so the command changes nothing on the page and just
    // brings about the first rendering.
    session.do_it("licht fackel");
    ASSERT_EQ(shown, FIXED_PAGE);

    combatant& ork = session.list().combatants.edit(2);
    // Ork has the skill "Säbel" but not "Hiebwaffen". Putting the axe in his hand succeeds; the
    // missing skill is noticed when his attack value is needed for the page.
    ork.wep[Slot::right] = melee("Axt", "Beil", "Hiebwaffen", 0.0, 0.0);
    EXPECT_THROW(session.list().get_status(), DataError);
    // Drops earlier output, so that take() below returns what the next command prints and nothing
    // else.
    env.out.lines.clear();
    // The light itself is valid. What aborts the command is building the page, and the message
    // names the weapon, the fighter and the skill.
    session.do_it("licht normal");
    EXPECT_EQ(env.out.take(),
              "\nDer Befehl wurde abgebrochen: Die Waffe \"Axt\" von Ork braucht die Fertigkeit "
              "\"Hiebwaffen\", die Ork nicht hat.\n");
    EXPECT_EQ(shown, FIXED_PAGE);
}

// The columns are as wide as their widest entry plus two blanks, counted in characters and not in
// bytes, since "ü" and "ä" take two bytes each in UTF-8. What the page tells by colour is written
// out in words or numbers, and the rows keep the order of the page.
TEST(OverviewPage, PlainTableHasTheSameRowsAndValues) {
    Env env;
    fixed_encounter(env.list);
    // Sheathed weapons, the shield parade and the wound counts are spelled out.
    EXPECT_EQ(env.list.get_text_status(), "Kampfrunde: 3 (Sicht fackel: 3)\n"
                                          "#  Name   Lep     At/Pa       Waffen                    "
                                          "   Rüstung        Status                 "
                                          "                        INI    Aktion\n"
                                          "2  Ork    28(30)  0/8 Schild  Säbel (Scheide), "
                                          "Holzschild  Lederzeug+(4)  normal                 "
                                          "                        15/15  (2/3/1)\n"
                                          "1  Alrik                                                "
                                          "                  Zauber(3)              "
                                          "                        12/12  (1/1/2)\n"
                                          "3  Wolf   10(20)  9/2         Biss, Pranke[9]           "
                                          "   Fell(2)        t. kampfunfähig(2 KR)  "
                                          "Wunden: ko ra(2) lb(3)  10/4   (2/1/0)\n");
}

} // namespace

// The page after a command builds only the rows of fighters the command changed and
// places them in the order it kept; after each line of a varied evening it must be
// the page that a list built afresh shows, and every fighter the snapshot holds under
// another handle must differ from it.
TEST(OverviewPage, ThePageAfterEveryStepIsThePageBuiltAfresh) {
    // One session runs through all the steps, so that an error in the kept rows or their order
    // carries over to later pages and is found there.
    Env env;
    Session session(env.services);
    std::string shown;
    session.render = [&](const combatlist& l) { shown = l.get_status(); };
    // The initiatives run from 5 to 15. P1 gets 5 + 7 = 12 and P12 gets 5 + 84 % 11 = 12 as well,
    // so two rows share a position from the start and the order by name is used too.
    for (int i = 1; i <= 12; ++i)
        session.do_it("add P" + std::to_string(i) + " " + std::to_string(5 + (i * 7) % 11));
    // The mix is deliberate: changes to one fighter, lines that concern the whole list such as
    // "kr", "licht" and "clear", repeated and unknown lines, and steps back after which earlier
    // rows must show again.
    const std::vector<std::string> lines = {
        "kr",      "3 ak",     "ini5 20",  "ini5 20",  "7 ak",  "ini7 5",        "rem4",  "rem4",
        "xyz",     "2 name Zed",
        "back",    "ini12 1",  "rem9",     "zeige9",   "kr",     "licht dämmerung", "6 ak", "back",
        "back",    "add Neu 9", "ini13 14", "clear",   "add A 3", "add B 3",      "1 ak",  "kr"};
    for (const auto& line : lines) {
        // "back" is a mark of this test for undo() and is not sent to the interpreter.
        if (line == "back") session.undo();
        else session.do_it(line);
        // The comparison depends on the copy building its rows itself: if it took over the kept
        // ones, a stale row would be the same on both sides.
        const combatlist fresh(session.list());
        EXPECT_EQ(shown, fresh.get_status()) << line;
        EXPECT_EQ(session.list().get_text_status(), fresh.get_text_status()) << line;
        EXPECT_EQ(session.list().shown_slots(), fresh.shown_slots()) << line;
        // Calling back() needs at least one snapshot. The twelve adds come before the first step
        // back, and there are just three of those.
        const Roster& before = session.snapshots().back().combatants;
        for (const auto& e : session.list().combatants.entries()) {
            auto b = before.find(e.slot);
            // Passes over fighters that the snapshot doesn't have and those that still share their
            // record with it. What remains has a record of its own.
            if (b == before.end() || b.raw()->fighter == e.fighter) continue;
            // A separate record with equal contents would mean that a fighter was copied without
            // being changed, and the row would be built again for nothing.
            EXPECT_FALSE(e.fighter->same_record(*b.raw()->fighter)) << line << ": slot " << e.slot;
        }
    }
}
