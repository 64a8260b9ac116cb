// The game master's bookkeeping: notes and targets, timed conditions, renaming and
// bringing back, a player character's life points, and the combat summary; each
// undone step by step and kept through saving and loading.
#include "combatlist/session.hpp"
#include "persistence/savefile.hpp"
#include "support/fixture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// Runs the lines through a session, each printed line checked; then takes them back
// one by one, the save document equal to the one before that line at every step,
// and saves, loads and saves the end state again.
struct Transcript {
    // Takes over the fighters that the test put on env.list.
    explicit Transcript(Env& e) : env(e), session(e.services) { session.replace(env.list); }
    // Read the fight through this after construction: the commands act on the session's own list,
    // so a test puts its fighters on env.list before it builds the transcript.
    combatlist& list() { return session.list(); }
    // Held by reference, so the Env must outlive the transcript. It also stands before the
    // session, because members are initialised in the order of their declaration.
    Env& env;
    Session session;
    std::vector<std::string> before;

    // A line that changed nothing keeps no step, and so no document to go back to.
    std::string run(const std::string& line) {
        // Depth and document are both taken before the line runs. Comparing the depth afterwards
        // tells whether the line became an undo step, and the document is what that step must lead
        // back to.
        const std::size_t depth = session.undo_depth();
        std::string now = encode_save(session.list());
        env.out.lines.clear();
        session.do_it(line);
        // One document is kept per undo step, so this vector and the session's history shrink
        // together in undo_all_and_reload. A refused line must leave the saved document exactly as
        // it was.
        if (session.undo_depth() > depth) before.push_back(std::move(now));
        else EXPECT_EQ(encode_save(session.list()), now) << line;
        return env.out.take();
    }
    // Called last in a test, since it winds the fight back to its start. It returns void because
    // ASSERT_TRUE needs that; a failed undo leaves this function early instead of popping on.
    void undo_all_and_reload() {
        const std::string end = encode_save(session.list());
        // Comparing the two texts covers every saved field without an equality operator on the
        // list. This comes before the undoing, while the end state with all its entries is still
        // there.
        EXPECT_EQ(encode_save(decode_save(end, env.services)), end);
        while (!before.empty()) {
            ASSERT_TRUE(session.undo());
            EXPECT_EQ(encode_save(session.list()), before.back());
            before.pop_back();
        }
    }
};

// The weapon types of the hand-built mercenary, for his overview row.
void mercenary_tables(Env& env) {
    for (const char* type : {"Schwert", "Dolch", "Bogen", "-"})
        weapon_type(env.data, type, "0");
}

} // namespace

TEST(Bookkeeping, NoteIsSetShownAndCleared) {
    Env env;
    Build::mercenary("Ork").into(env.list, 1);
    mercenary_tables(env);
    Transcript t(env);
    // The two blanks before Brin must survive, so the note has to be taken as the rest of the line
    // and not put together again from single words.
    EXPECT_EQ(t.run("1 notiz zielt auf  Brin"), "Notiz für Ork: zielt auf  Brin\n\n");
    EXPECT_NE(t.list().get_status().find("<i>zielt auf  Brin</i>"), std::string::npos);
    EXPECT_NE(t.list().get_text_status().find("Ork (zielt auf  Brin)"), std::string::npos);
    EXPECT_NE(encode_save(t.session.list()).find("\"notiz\": \"zielt auf  Brin\""), std::string::npos);
    EXPECT_EQ(t.run("1 notiz <b>"), "Notiz für Ork: <b>\n\n");
    // The printed line shows the note as typed, while the HTML status must escape it, or a note
    // could break the markup.
    EXPECT_NE(t.list().get_status().find("<i>&lt;b&gt;</i>"), std::string::npos);
    EXPECT_EQ(t.run("1 notiz"), "Die Notiz von Ork ist gelöscht.\n\n");
    EXPECT_EQ(t.list().get_status().find("<i>"), std::string::npos);
    // 501 is one character above the limit. As the line is refused, run also checks that the list
    // stays unchanged.
    EXPECT_EQ(t.run("1 notiz " + std::string(501, 'x')), "Eine Notiz hat höchstens 500 Zeichen.\n\n");
    t.undo_all_and_reload();
}

TEST(Bookkeeping, TargetIsNamedWhenTheLongActionEnds) {
    Env env;
    Build::mercenary("Ork").into(env.list, 1);
    mercenary_tables(env);
    Transcript t(env);
    EXPECT_EQ(t.run("1 lang Zaubern 2 > Söldner_2"), "\n");
    // Of the two actions asked for, one is left straight after the command; the next "ak"
    // therefore ends the spell and names the target.
    EXPECT_NE(t.list().get_status().find("Zaubern(1) Ziel: Söldner_2"), std::string::npos);
    EXPECT_EQ(t.run("1 ak"), "Ork ist fertig mit Zaubern (Ziel: Söldner_2).\nOrk führt eine Aktion aus.\n\n");
    // The target goes with the action it belonged to, so it can't turn up again at a later one.
    EXPECT_EQ(t.list().find(1)->target, std::nullopt);
    EXPECT_EQ(t.run("1 lang Zaubern 2 >"), "Nach \">\" fehlt das Ziel (höchstens 500 Zeichen).\n\n");
    t.undo_all_and_reload();
}

TEST(Bookkeeping, TargetIsRepeatedWhenTheShotFalls) {
    Env env;
    combatant& archer = Build::mercenary("Jäger").into(env.list, 1);
    Weapon w = ranged("Kurzbogen", "Bogen", "Bogen");
    w.Laden = Num(1.0);
    archer.wep[Slot::right] = w;
    mercenary_tables(env);
    Transcript t(env);
    EXPECT_EQ(t.run("1 20 m > Brin"), "\n");
    EXPECT_NE(t.list().get_status().find("Fernkampf(1) Ziel: Brin"), std::string::npos);
    // The dice are laid out in the order in which the shot uses them: 5 on the w20 for the attack,
    // 3 on the w6 for the damage, 19 on the w20 for the head. Another order would change the
    // result below.
    env.dice(20, {5});
    env.dice(6, {3});
    env.dice(20, {19});
    // The waiting shot is resolved during the change of round, so its lines come before the one
    // that announces round 2.
    EXPECT_EQ(t.run("kr"), "Jäger ist fertig mit Fernkampf (Ziel: Brin).\n"
                           "Jäger attackiert erfolgreich  mit dem Kurzbogen!\n"
                           "Jäger trifft für 7(7+0) TP in den Kopf.\n"
                           "Neue Kamprunde (2)\n\n");
    EXPECT_EQ(t.list().find(1)->target, std::nullopt);
    t.undo_all_and_reload();
}

TEST(Bookkeeping, ConditionCountsDownAndEnds) {
    Env env;
    Build::mercenary("Söldner_1").into(env.list, 1);
    mercenary_tables(env);
    Transcript t(env);
    // The count drops by one at each change of round: 3 at the start, 2 in round 2, 1 in round 3,
    // and at the change to round 4 the condition ends with a line of its own.
    EXPECT_EQ(t.run("1 zustand Blind 3"), "Söldner_1: Blind für 3 Kampfrunde(n).\n\n");
    EXPECT_EQ(t.run("1 zustand Verflucht"), "Söldner_1: Verflucht, bis es beendet wird.\n\n");
    EXPECT_NE(t.list().get_status().find("normal Blind(3), Verflucht"), std::string::npos);
    EXPECT_EQ(t.run("kr"), "Neue Kamprunde (2)\n\n");
    EXPECT_NE(t.list().get_status().find("Blind(2)"), std::string::npos);
    EXPECT_EQ(t.run("kr"), "Neue Kamprunde (3)\n\n");
    EXPECT_EQ(t.run("kr"), "Neue Kamprunde (4)\nBlind endet für Söldner_1.\n\n");
    EXPECT_NE(t.list().get_status().find("normal Verflucht"), std::string::npos);
    // Without a number the command works as a switch: the first call sets the condition without an
    // end, the same call again ends it.
    EXPECT_EQ(t.run("1 zustand Verflucht"), "Verflucht endet für Söldner_1.\n\n");
    // When the last condition ends the whole field must be empty again, not hold an empty
    // collection.
    EXPECT_EQ(t.list().find(1)->conditions, std::nullopt);
    // Refused are a missing name, a count of zero, a count in words and one that is too large. The
    // wording is left open; the check is that more than the bare newline is printed.
    for (const char* bad : {"1 zustand", "1 zustand Blind 0", "1 zustand Blind drei", "1 zustand Blind 10001"})
        EXPECT_NE(t.run(bad), "\n") << bad;
    t.undo_all_and_reload();
}

TEST(Bookkeeping, RenameHideAndBringBack) {
    Env env;
    Build::mercenary("Söldner").into(env.list, 1);
    Build::mercenary("Hauptmann").into(env.list, 2);
    mercenary_tables(env);
    Transcript t(env);
    // Fighter 2 already bears the name, so the newcomer gets a number added and names stay
    // distinct.
    EXPECT_EQ(t.run("1 name Hauptmann"), "Söldner heißt jetzt Hauptmann_1.\n\n");
    EXPECT_EQ(t.run("1 name Anführer der Wache"), "Ein Name ist ein Wort ohne Leerzeichen.\n\n");
    EXPECT_EQ(t.run("rem2"), "\n");
    // The search includes the closing tag, so the visible Hauptmann_1 doesn't count as a match for
    // the hidden Hauptmann.
    EXPECT_EQ(t.list().get_status().find("<strong>Hauptmann</strong>"), std::string::npos);
    EXPECT_EQ(t.run("zeige1"), "Hauptmann_1 ist nicht ausgeblendet.\n\n");
    EXPECT_EQ(t.run("zeige2"), "Hauptmann ist wieder im Kampf.\n\n");
    EXPECT_NE(t.list().get_status().find("<strong>Hauptmann</strong>"), std::string::npos);
    // The freed name is taken again by the next that asks for it.
    EXPECT_EQ(t.run("2 name Söldner"), "Hauptmann heißt jetzt Söldner.\n\n");
    t.undo_all_and_reload();
}

TEST(Bookkeeping, PlayerCharacterTakesDamageAndWoundsWithoutAnyRoll) {
    Env env;
    mercenary_tables(env);
    Transcript t(env);
    // The wound thresholds are half, one and one and a half times KO, rounded up: KO 13 gives 6.5,
    // 13 and 19.5, so 7/13/20. KO 12 further down gives 6/12/18 without rounding.
    EXPECT_EQ(t.run("add Alrik 14 lep32 ko13 rs3"), "Alrik: 32 LeP, RS 3, KO 13, Wundschwellen 7/13/20.\n\n");
    EXPECT_NE(t.list().get_status().find("32(32)"), std::string::npos);
    // 15 hit points through protection 3 are 12 damage points: one wound, and the
    // player rolls the self-control test. The belly wound's further w6 is the player's too.
    EXPECT_EQ(t.run("tp1 15 ba"),
              "Alrik erhält 12 Schadenspunkte.\n"
              "Alrik bekommt 1 Wunde(n) am Bauch.\n"
              "Alrik erleidet weitere 1W6 Schadenspunkte ohne Wunde (vom Spieler zu würfeln, einzutragen mit sp# N n).\n"
              "Alrik muss eine Selbstbeherrschungsprobe ablegen.\n"
              "Erschwernis 5; misslingt sie, ist Alrik 1W6+3 Kampfrunden temporär kampfunfähig.\n\n");
    // 32 less 12 is 20. The further w6 of the belly wound isn't taken off until the player's
    // result is entered.
    EXPECT_NE(t.list().get_status().find("20(32)"), std::string::npos);
    // Damage points skip the protection, so all 16 count and 4 LeP remain, which puts Alrik out of
    // the fight. The next 4 bring him to 0, and he is dying.
    EXPECT_EQ(t.run("sp1 16 n"), "Alrik erhält 16 Schadenspunkte.\nAlrik wird kampfunfähig und geht zu boden!\n\n");
    EXPECT_EQ(t.run("sp1 4"), "Alrik erhält 4 Schadenspunkte.\nAlrik liegt im sterben!\n\n");
    EXPECT_EQ(env.rng.left(), 0u); // nothing was asked of the dice
    // Without values a player character is refused as before; values come later too.
    EXPECT_EQ(t.run("add Brin 12"), "\n");
    EXPECT_EQ(t.run("tp2 5"), "Brin ist ein Spielercharakter: dieser Befehl gilt nur für Nichtspielercharaktere und "
                              "Tiere.\n\n");
    // The protection may be left out and is then 0; LeP and KO are both required, as the refused
    // lines below show.
    EXPECT_EQ(t.run("2 werte lep30 ko12"), "Brin: 30 LeP, RS 0, KO 12, Wundschwellen 6/12/18.\n\n");
    // In turn: no values, KO missing, KO given twice, LeP of zero, an unknown value, and a new
    // character with LeP alone.
    for (const char* bad : {"2 werte", "2 werte lep30", "2 werte lep30 ko12 ko13", "2 werte lep0 ko12",
                            "2 werte lep30 ko12 mu14", "add Cato 12 lep30"})
        EXPECT_NE(t.run(bad).find("Werte eines Spielercharakters"), std::string::npos) << bad;
    t.undo_all_and_reload();
}

TEST(Bookkeeping, HandEditedValuesAreCheckedOnLoad) {
    Env env;
    Session s(env.services);
    s.do_it("add Alrik 14 lep32 ko13");
    s.do_it("1 zustand Blind 2");
    s.do_it("1 notiz x");
    const std::string good = encode_save(s.list());
    struct Case {
        std::string from, to;
    };
    // Each case swaps one fragment of a good document: a negative count, a fraction, a condition
    // name of two words, an empty note, a note with a line break, and a number in place of text.
    // All remain well-formed JSON, so it's the check of the values that must refuse them.
    for (const Case& c : std::vector<Case>{{"\"Blind\": 2", "\"Blind\": -1"},
                                           {"\"Blind\": 2", "\"Blind\": 2.5"},
                                           {"\"Blind\": 2", "\"zwei Worte\": 2"},
                                           {"\"notiz\": \"x\"", "\"notiz\": \"\""},
                                           {"\"notiz\": \"x\"", "\"notiz\": \"a\\nb\""},
                                           {"\"notiz\": \"x\"", "\"notiz\": 5"}}) {
        std::string bad = good;
        const auto at = bad.find(c.from);
        // If the layout of the save changes, the fragment isn't found and the test stops here,
        // before replace is called with an invalid position.
        ASSERT_NE(at, std::string::npos) << c.from;
        bad.replace(at, c.from.size(), c.to);
        EXPECT_THROW(decode_save(bad, env.services), PersistenceError) << c.to;
    }
}

TEST(Bookkeeping, FightWithoutBookkeepingSavesAsBefore) {
    Env env;
    Build::mercenary("Ork").into(env.list, 1);
    Session s(env.services);
    s.do_it("add Hagen 12");
    s.do_it("1 lang Warten 2");
    s.do_it("tp1 40 br");
    const std::string text = encode_save(s.list());
    // The bare words are searched for, without quotes, so they may not occur anywhere in the
    // document, be it as key or as part of a value.
    for (const char* key : {"notiz", "ziel", "zustaende", "bilanz"})
        EXPECT_EQ(text.find(key), std::string::npos) << key;
}

// Two groups of the shipped data fight for three rounds; every figure of the summary
// is counted again from the fight's own lines.
TEST(Bookkeeping, SummaryAgreesWithTheFightsOwnLines) {
    EngineRandom rng{4711};
    CollectOutput out;
    RuleData data = RuleData::load(std::string(THARNOK_SOURCE_DIR) + "/");
    Services services{rng, out, data};
    Session s(services);
    // The loops below count on this order: the first group stands in slots 1 to 4, the second in 5
    // to 8, and fighter a is paired with a + 4.
    s.list().add_group("Söldnerhaufen", 4);
    s.list().add_group("Orkhorde", 4);
    s.do_it("b");
    std::string lines;
    for (int round = 0; round < 3; ++round) {
        for (std::int64_t a = 1; a <= 4; ++a) {
            // For a = 1 the lines are "1", "a5 12 br", "5" and "a1 9 ba a", so both sides of each
            // pair attack once per round.
            for (const std::string& line : {std::to_string(a), "a" + std::to_string(a + 4) + " 12 br",
                                            std::to_string(a + 4), "a" + std::to_string(a) + " 9 ba a"}) {
                out.lines.clear();
                s.do_it(line);
                lines += out.take();
            }
        }
        // What the change of round prints is not added to the lines, so it doesn't enter the count
        // below.
        s.do_it("kr");
    }
    out.lines.clear();
    s.do_it("bilanz");
    const std::string summary = out.take();

    std::map<std::string, std::map<std::string, long>> counted;
    std::istringstream in(lines);
    std::smatch m;
    for (std::string l; std::getline(in, l);) {
        // The whole line has to match, and a name is one word without blanks. A successful attack
        // counts as a hit here even if a later line reports a parry.
        if (std::regex_match(l, m, std::regex(R"((\S+) attackiert erfolgreich \(.*)"))) {
            counted[m[1]]["angriffe"]++;
            counted[m[1]]["treffer"]++;
        } else if (std::regex_match(l, m, std::regex(R"((\S+) trifft nicht mit .*)"))) {
            counted[m[1]]["angriffe"]++;
        } else if (std::regex_match(l, m, std::regex(R"((\S+) pariert (erfolgreich|nicht)!)"))) {
            counted[m[1]]["paraden"]++;
            if (m[2] == "erfolgreich") counted[m[1]]["gelungen"]++;
        } else if (std::regex_match(l, m, std::regex(R"((\S+) weicht (erfolgreich|nicht) aus!)"))) {
            counted[m[1]]["ausweichen"]++;
            if (m[2] == "erfolgreich") counted[m[1]]["ausgewichen"]++;
        } else if (std::regex_match(l, m, std::regex(R"((\S+) trifft .*für (-?\d+)\(.*)"))) {
            // The number before the bracket is the total, as in "7(7+0)", and it may be negative.
            counted[m[1]]["tp"] += std::stol(m[2]);
        } else if (std::regex_match(l, m, std::regex(R"((\S+) erhält (\d+) Schadenspunkte\.)"))) {
            counted[m[1]]["sp"] += std::stol(m[2]);
        } else if (std::regex_match(l, m, std::regex(R"((\S+) bekommt (\d+) Wunde\(n\) .*)"))) {
            counted[m[1]]["wunden"] += std::stol(m[2]);
        }
    }
    // Guards against patterns that no longer fit the printed lines: without it, nothing but zeros
    // might be compared.
    ASSERT_GE(counted.size(), 4u) << lines;
    for (const auto& [slot, c] : s.list().combatants) {
        // A fighter without any matching line gets an entry here, and its missing figures read as
        // 0.
        auto& n = counted[c.name];
        const std::string expected =
            std::to_string(slot) + " " + c.name + ": Angriffe " + std::to_string(n["angriffe"]) + " (" +
            std::to_string(n["treffer"]) + " getroffen), Schüsse 0 (0 getroffen), Paraden " +
            std::to_string(n["paraden"]) + " (" + std::to_string(n["gelungen"]) + " gelungen), Ausweichen " +
            std::to_string(n["ausweichen"]) + " (" + std::to_string(n["ausgewichen"]) + " gelungen), angesagte TP " +
            std::to_string(n["tp"]) + ", erlittene SP " + std::to_string(n["sp"]) + ", Wunden " +
            std::to_string(n["wunden"]) + ".\n";
        EXPECT_NE(summary.find(expected), std::string::npos) << expected << summary;
    }
    // From now on the counts travel with the file.
    const std::string saved = encode_save(s.list());
    EXPECT_NE(saved.find("\"bilanz\": true"), std::string::npos);
    EXPECT_EQ(encode_save(decode_save(saved, services)), saved);
    // Asking for the summary is itself an undo step: taking it back removes the entry from the
    // save, while the fight stays as fought.
    ASSERT_TRUE(s.undo());
    EXPECT_EQ(encode_save(s.list()).find("bilanz"), std::string::npos);
}
