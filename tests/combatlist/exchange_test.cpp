// The melee exchange as transcripts: command lines with scripted dice and the exact
// German lines they print.
#include "support/data_env.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// The answer to a line whose shape cannot be read. Refusals that concern a fighter, a hit zone or
// a reaction letter have texts of their own, and the tests below keep them apart.
const std::string UNKNOWN = "Diesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.\n";

// Each test gets a fresh environment. Fighters are addressed by their place in the list, counted
// from 1 in the order they were added, and scripted dice of one size are used up in the order they
// were queued. In the transcripts the number after "attackiert erfolgreich" is 10 plus what the
// roll leaves over: a result of 0 prints (10), a result of 6 prints (16).
struct Exchange : ::testing::Test {
    DataEnv env;

    void SetUp() override {
        // The sword allows every maneuver the exchange names.
        env.data.weaponskilltable["Schwert"] = Row{std::string("0"), weapon_maneuver_names()};
    }
    // Sword (1w6+4) in hand: attack 12.0 and parade 12.0; wound thresholds 20/30/40.
    combatant& wache(std::vector<std::string> sfs = {}, double ini = 10.0, const std::string& name = "Wache") {
        // The abilities passed in decide which maneuvers the fighter masters; with none, a
        // maneuver such as Finte is refused. The first wound threshold of 20 lies above the
        // largest hit that lands in these tests, which is 16.
        combatant& c = Build::npc(name).ini(ini).sfs(std::move(sfs)).into(env.list);
        Weapon w = env.data.weplookup("Schwert");
        w.skill = "Schwerter";
        c.wep[Slot::right] = w;
        c.skills = NumMap{{"Schwerter", Num(10.0)}};
        c.wthresh = std::vector<Num>{Num(20), Num(30), Num(40)};
        return c;
    }
    // Both natural weapons are copies of the sword row with a new name and type, so a beast can be
    // tested without rows of its own. Their attack values are 11 for "Biss", number 1, and 12 for
    // "Prankenhieb", number 2. Two actions let it attack twice without a refresh.
    combatant& wolf() {
        std::vector<Weapon> naturals;
        for (std::int64_t n : {1, 2}) {
            Weapon& bite = naturals.emplace_back(env.data.weplookup("Schwert"));
            bite.name = n == 1 ? "Biss" : "Prankenhieb";
            bite.type = "nat. Waffe";
            bite.AT = Num::integer(10 + n);
        }
        return Build::beast("Wolf", std::move(naturals))
            .with([](combatant& c) { c.numactions = Num(2); })
            .into(env.list);
    }
    // Damage die and zone die (19: the head).
    void damage_dice(int w6_face) {
        // Queue this after the attack roll, because the zone die is a w20 as well and would
        // otherwise be taken as the attack. A face of 3 gives the sword 3 + 4 = 7 points.
        env.dice(6, {w6_face});
        env.dice(20, {19});
    }
};

} // namespace

// Penalties of combined maneuvers add up: 4 + 2 = 6. The first roll meets the value exactly, which
// still counts as a hit, and Wuchtschlag puts its 4 on top of the 7 rolled. Finte adds nothing to
// the damage.
TEST_F(Exchange, WuchtschlagAndFinteAddUpTheirPenalty) {
    wache({"Wuchtschlag", "Finte"});
    env.dice(20, {6}); // 12 - 6 - 6 = 0: a hit
    damage_dice(3);
    EXPECT_EQ(env.run("1 ra N w4,f2"), "Wache attackiert mit Wuchtschlag+4 mit Finte+2.\n"
                                       "Wache attackiert erfolgreich (10) mit dem Schwert!\n"
                                       "Wache trifft für 11(7+4) TP in den Kopf.\n");
    env.fighter(1).refresh_actions();
    // One more on the die gives 12 - 6 - 7 = -1, a miss.
    env.dice(20, {7});
    EXPECT_EQ(env.run("1 w4,f2"), "Wache attackiert mit Wuchtschlag+4 mit Finte+2.\n"
                                  "Wache trifft nicht mit dem Schwert!\n");
    // A missed attack carries its announced penalty over to the fighter's next action.
    EXPECT_EQ(env.fighter(1).mods[Mod::nextmod], Num(-6));
}

// The penalty is 4 plus half the announcement, and a half goes to the even number: 5 gives 4 + 2 =
// 6, 3 gives 4 + 2 = 6 and 1 gives 4 + 0 = 4. Rounding halves up would give 7, 6 and 5, so the
// cases 5 and 1 tell the two apart.
TEST_F(Exchange, AimedStabRoundsHalfToEven) {
    struct Case {
        std::string line;
        int penalty;
    };
    for (const auto& k : std::vector<Case>{{"1 g5", 6}, {"1 g3", 6}, {"1 g1", 4}}) {
        // An empty list makes the new fighter number 1 again, with full actions and no penalty
        // carried over from the previous case.
        env.list.combatants.clear();
        wache({"Gezielter Stich"});
        // This roll leaves exactly 0, the last hit; the roll of 13 minus the penalty further down
        // leaves -1, the first miss. Together they pin the penalty to a single value.
        env.dice(20, {12 - k.penalty});
        damage_dice(3);
        const std::string out = env.run(k.line);
        EXPECT_NE(out.find("Wache attackiert erfolgreich (10) mit dem Schwert!\n"
                           "Wache trifft für 7(7+0) SP* in den Kopf.\n1 zusätzliche Wunde(n) werden erzeugt.\n"),
                  std::string::npos)
            << k.line << "\n"
            << out;
        env.fighter(1).refresh_actions();
        env.dice(20, {13 - k.penalty});
        EXPECT_NE(env.run(k.line).find("Wache trifft nicht"), std::string::npos) << k.line;
    }
}

// Wuchtschlag comes first on the line and is mastered, yet the refused Sturmangriff stops the
// whole attack. The refusal comes before any roll and leaves the action unspent.
TEST_F(Exchange, ReactionManeuverWithoutAReactionRollsNothing) {
    combatant& c = wache({"Wuchtschlag", "Sturmangriff"});
    c.actions[Act::reactions] = Num(0);
    EXPECT_EQ(env.run("1 w2,s4"), "Wache kan keinen Sturmangriff mehr ausführen.\nBitte neue Reaktion eigneben.\n");
    EXPECT_EQ(env.rng.left(), 0u);
    EXPECT_EQ(c.actions[Act::actions], Num(1));
}

TEST_F(Exchange, SallyWarnsOnTheFifthAndEndsOnTheSixthAttack) {
    combatant& c = wache({"Ausfall"});
    std::vector<std::string> outs;
    for (int i = 1; i <= 6; ++i) {
        // An attack spends the action, so it is handed back by hand before each round. The sally
        // itself must keep running from one round to the next for its limit to be reached.
        c.actions[Act::actions] = Num(1);
        if (i == 6) env.dice(6, {2}); // the forced end's initiative loss comes before the roll
        // Sally costs 4 on the attack: 12 - 4 - 2 = 6, printed as (16).
        env.dice(20, {2});
        damage_dice(3);
        outs.push_back(env.run("1 a"));
    }
    EXPECT_EQ(outs[0], "Wache attackiert mit Ausfall+0.\nWache attackiert erfolgreich (16) mit dem Schwert!\n"
                       "Wache trifft für 7(7+0) TP in den Kopf.\n");
    EXPECT_EQ(outs[3].find("Wenn der Ausfall"), std::string::npos);
    // Comparing rfind at position 0 with 0 tests how the text begins. The warning must come before
    // the attack it belongs to, and the fourth attack must not show it yet.
    EXPECT_EQ(outs[4].rfind("Wenn der Ausfall jetzt nicht aufhört wird er zwangsweise wegen niedriger KO beendet.\n"
                            "Wache attackiert mit Ausfall+0.\n",
                            0),
              0u)
        << outs[4];
    EXPECT_EQ(outs[5].rfind("Gegen Wache darf ein Passierschlag geführt werden.\n"
                            "Der Ausfall endet nach dieser Attacke wegen niedriger KO!\n"
                            "Wache attackiert mit Ausfall+0.\n",
                            0),
              0u)
        << outs[5];
    EXPECT_EQ(c.status.sally, Num(0));
    // The forced end took the w6 of 2 from the initiative of 10. The sixth attack was still
    // carried out.
    EXPECT_EQ(c.status.initiative, Num(8.0));

    // A missed sally attack ends the sally at once.
    c.actions[Act::actions] = Num(1);
    // The dice come in the other order here: the attack is rolled first, and its miss causes the
    // initiative loss. As the last sally had ended, this attack opens a new one.
    env.dice(20, {19});
    env.dice(6, {1});
    EXPECT_EQ(env.run("1 a"), "Wache attackiert mit Ausfall+0.\nWache trifft nicht mit dem Schwert!\n"
                              "Gegen Wache darf ein Passierschlag geführt werden.\n"
                              "Der Ausfall endet wegen misslungener Attacke!\n");
}

// The confirmed hit doubles the damage and the hammer blow adds 2 more to the multiplier, so the 7
// points become 7 x 4 = 28. The disarming attack that follows keeps its reaction, unlike the
// hammer blow.
TEST_F(Exchange, HitEffectsMultiplierAndDisarm) {
    // A confirmed 1 with a Hammerschlag: multiplier 2 + 2, reactions forfeited.
    combatant& c = wache({"Hammerschlag", "Entwaffnen"});
    env.dice(20, {1, 4}); // 12 - 8 - 1 = 3; confirmation 12 - 4 - 8 = 0
    damage_dice(3);
    EXPECT_EQ(env.run("1 h"), "Wache attackiert mit Hammerschlag+0.\n"
                              "Wache attackiert erfolgreich (13) mit dem Schwert!\n"
                              "Wache trifft für 28(28+0) TP* in den Kopf.\n1 zusätzliche Wunde(n) werden erzeugt.\n");
    EXPECT_EQ(c.actions[Act::reactions], Num(0));

    // A successful disarming attack announces no damage.
    c.refresh_actions();
    // Disarming costs 8 plus the announced 2, so 12 - 10 - 2 = 0 just succeeds.
    env.dice(20, {2});
    damage_dice(3);
    EXPECT_EQ(env.run("1 e2"), "Wache attackiert mit Entwaffnen+2.\n"
                               "Wache attackiert erfolgreich (10) mit dem Schwert!\n"
                               "Wird nicht pariert ist eine KK+10 Probe erforderlich um die Waffe nicht zu verlieren.\n");
    EXPECT_EQ(c.actions[Act::reactions], Num(1));
}

// The second attack follows even though the first missed. It prints (18), a remainder of 8, so 2
// is still taken off: 12 - 2 - 2 = 8.
TEST_F(Exchange, DoubleAttackAndPassingAttack) {
    combatant& c = wache({"Doppelangriff"});
    c.actions[Act::actions] = Num(2);
    env.dice(20, {19}); // first attack misses; the second follows without "d"
    env.dice(20, {2});
    damage_dice(3);
    EXPECT_EQ(env.run("1 d"), "Wache attackiert mit Doppelangriff+0.\nWache trifft nicht mit dem Schwert!\n"
                              "Wache attackiert.\nWache attackiert erfolgreich (18) mit dem Schwert!\n"
                              "Wache trifft für 7(7+0) TP in den Kopf.\n");
    EXPECT_EQ(c.status.actionini, Num(0));

    combatant& p = wache({}, 10.0, "Posten");
    env.dice(20, {8}); // 12 - 0 - 4 + INI 0 = 8
    damage_dice(3);
    EXPECT_EQ(env.run("2 p"), "Posten attackiert mit Passierschlag+0.\n"
                              "Posten attackiert erfolgreich mit dem Schwert!\n"
                              "Posten trifft für 7(7+0) TP in den Kopf.\n");
    // A passing attack leaves the action in place. Its success line also has no number in
    // brackets.
    EXPECT_EQ(p.actions[Act::actions], Num(1));
}

// The announcement is printed before the ability is checked, so a refused maneuver still shows its
// first line.
TEST_F(Exchange, RefusedAttackAsksForANewAction) {
    wache();
    EXPECT_EQ(env.run("1 f2"), "Wache attackiert mit Finte+2.\nWache beherrscht das Manöver Finte nicht.\n"
                               "Bitte neue Aktion eingeben.\n");
    // A sally conversion is taken back.
    combatant& c = wache({"Ausfall"}, 10.0, "Posten");
    // With the bare hand the sally is refused after a reaction was turned into an action. Both
    // counts must be back at 1 afterwards.
    c.wep[Slot::right] = env.data.weplookup("-");
    env.run("2 a");
    EXPECT_EQ(c.actions[Act::actions], Num(1));
    EXPECT_EQ(c.actions[Act::reactions], Num(1));
    EXPECT_EQ(c.status.sally, Num(1));
}

// Case carries meaning in these lines: "N" is a distance class, "n" is Niederwerfen. A bare "w"
// lists the weapons, while "w0" announces a Wuchtschlag.
TEST_F(Exchange, FighterLineForms) {
    wache({"Wuchtschlag", "Niederwerfen"});
    wolf();
    env.add_pc("Hagen", "12");
    env.dice(20, {19});
    EXPECT_EQ(env.run("1"), "Wache attackiert.\nWache trifft nicht mit dem Schwert!\n");
    // After a hand a number is no distance, and no word names nothing silently.
    const std::string none = " ist kein Befehl und keine Fertigkeit von Wache. Gib \"help\" ein, um die Befehlsliste "
                             "anzuzeigen.\n";
    // The operands of + may be evaluated in any order, so lines can be chained like this because
    // each is refused and leaves the fighter as it was. The order of the texts in the result is
    // fixed either way.
    EXPECT_EQ(env.run("1 ra 20") + env.run("1 ra xyz") + env.run("1 xyz"),
              "\"20\"" + none + "\"xyz\"" + none + "\"xyz\"" + none);
    EXPECT_EQ(env.run("1 w"), "Waffen von Wache: \nRechte Hand : Schwert \n\n"); // the weapon list, no attack
    env.fighter(1).refresh_actions();
    env.dice(20, {19});
    // After a distance class the unknown word is passed over and a plain attack follows, whereas
    // the same word directly after the fighter's number is refused above.
    EXPECT_EQ(env.run("1 N xyz"), "Wache attackiert.\nWache trifft nicht mit dem Schwert!\n");
    env.fighter(1).refresh_actions();
    env.dice(20, {19});
    EXPECT_EQ(env.run("1 n"), "Wache attackiert mit Niederwerfen+0.\nWache trifft nicht mit dem Schwert!\n");
    env.fighter(1).refresh_actions();
    env.dice(20, {19});
    // Empty pieces between commas are skipped.
    EXPECT_EQ(env.run("1 w0,,n"), "Wache attackiert mit Wuchtschlag+0 mit Niederwerfen+0.\n"
                                  "Wache trifft nicht mit dem Schwert!\n");
    // Here the letter is a known maneuver but its number is unreadable, which rejects the whole
    // line before a die is rolled.
    EXPECT_EQ(env.run("1 w4,fx"), UNKNOWN);
    // A later piece with a letter of no maneuver, even one of two bytes, is carried along.
    env.fighter(1).refresh_actions();
    env.dice(20, {19});
    EXPECT_EQ(env.run("1 w0,ä2"), "Wache attackiert mit Wuchtschlag+0.\nWache trifft nicht mit dem Schwert!\n");

    // A beast attacks with its attack number; a number without a weapon is refused.
    env.dice(20, {19});
    // The first 2 is the fighter, the second its attack number. The wolf spends one action here
    // and one on "2 0 H"; the refused "2 3" between them costs none, so no refresh is needed.
    EXPECT_EQ(env.run("2 2 H"), "Wolf attackiert.\nWolf trifft nicht mit dem Prankenhieb!\n");
    EXPECT_EQ(env.run("2 3"), "Wolf hat keine natürliche Waffe mit der Nummer 3.\n");
    // "0" is its first attack, as if none were named; an arm names no natural weapon.
    env.dice(20, {19});
    EXPECT_EQ(env.run("2 0 H"), "Wolf attackiert.\nWolf trifft nicht mit dem Biss!\n");
    EXPECT_EQ(env.run("2 la"), "Wolf hat keine natürliche Waffe mit der Nummer la.\n");
    // A player's character is refused for attacks, for a change of distance and also for defending
    // against an incoming hit.
    EXPECT_EQ(env.run("3") + env.run("3 w0") + env.run("3 dk+") + env.run("a3 12 br"),
              "Hagen ist ein Spielercharakter: dieser Befehl gilt nur für Nichtspielercharaktere und Tiere.\n"
                  "Hagen ist ein Spielercharakter: dieser Befehl gilt nur für Nichtspielercharaktere und Tiere.\n"
                  "Hagen ist ein Spielercharakter: dieser Befehl gilt nur für Nichtspielercharaktere und Tiere.\n"
                  "Hagen ist ein Spielercharakter: dieser Befehl gilt nur für Nichtspielercharaktere und Tiere.\n");
}

// Making the distance larger takes effect with the successful attack, while making it smaller
// still depends on the opponent's failed parry. Both cost 4 before any Finte is added.
TEST_F(Exchange, AttacksThatChangeTheDistanceClass) {
    combatant& c = wache({"Finte"});
    env.dice(20, {8}); // 12 - 4 = 8
    EXPECT_EQ(env.run("1 dk+"), "Wache attackiert zur Distanzklassenvergrösserung.\n"
                                "Wache attackiert erfolgreich (10) mit dem Schwert!\n"
                                "Die Distanzklasse wurde vergrössert.\n");
    EXPECT_EQ(c.actions[Act::actions], Num(0));
    EXPECT_EQ(c.actions[Act::freeactions], Num(1));
    // No action is left at this point, yet the answer is that of an unknown command: the shape of
    // the line is checked first. A number after "dk-" needs a sign.
    EXPECT_EQ(env.run("1 dk- 2"), UNKNOWN);
    c.refresh_actions();
    env.dice(20, {6}); // 12 - 6 = 6
    // Either sign announces the same Finte+2; the minus does not lower the penalty. The total is 4
    // + 2 = 6.
    EXPECT_EQ(env.run("1 dk- -2"), "Wache attackiert zur Distanzklassenverrignerung mit Finte+2.\n"
                                   "Wache attackiert erfolgreich (10) mit dem Schwert!\n"
                                   "Die Distanzklasse wird bei misslungener Parade+2 verkleinert.\n");
    c.refresh_actions();
    env.dice(20, {7});
    EXPECT_EQ(env.run("1 dk- +2"), "Wache attackiert zur Distanzklassenverrignerung mit Finte+2.\n"
                                   "Wache trifft nicht mit dem Schwert!\n");
    EXPECT_EQ(c.actions[Act::freeactions], Num(1));
}

// In these lines what stands before the hit zone describes the attack, and what follows it is the
// defender's reaction. A parade that leaves 0 still succeeds: 12 - 12.
TEST_F(Exchange, IncomingAttackLandsOrIsParried) {
    combatant& d = wache();
    env.dice(20, {12});
    EXPECT_EQ(env.run("a1 12 br"), "Wache pariert erfolgreich!\n");
    d.refresh_actions();
    // Refused for the distance, the parade keeps its reaction, which the next line then uses
    // without a refresh.
    EXPECT_EQ(env.run("a1 P w4 12* ko"), "Wache kann in dieser Distanzklasse nicht parieren!\n"
                                         "Bitte neue Reaktion eingeben.\n");
    // Class S costs the sword 6; Wuchtschlag 4 adds to the 12, "*" lowers the thresholds.
    env.dice(20, {7});
    // The parade fails at 12 - 6 - 7 = -1, and the 16 points take the life energy from 30 to 14.
    EXPECT_EQ(env.run("a1 S w4 12* ko"), "Wache pariert nicht!\nWache erhält 16 Schadenspunkte.\n");
    EXPECT_EQ(*d.lep, Num(14.0));

    // No reaction left: the refusal, and the hit lands in full.
    EXPECT_EQ(env.run("a1 5 ba"), "Wache hat keine Parade mehr!\nWache erhält 5 Schadenspunkte.\n");
    // Two tokens after the location: a plain parade, both ignored.
    d.refresh_actions();
    env.dice(20, {2});
    EXPECT_EQ(env.run("a1 12 br p2 x"), "Wache pariert erfolgreich!\n");
    d.refresh_actions();
    // Without the extra token "x", "p2" is read as a reaction and needs the ability Meisterparade.
    // This refusal costs no reaction either.
    EXPECT_EQ(env.run("a1 12 br p2"), "Wache beherrscht das Manöver Meisterparade nicht.\n"
                                      "Bitte neue Reaktion eingeben.\n");
    EXPECT_EQ(env.run("a1 12 br z"), "Dieses Reaktionsmanöver gibt es nicht!\n");
    // "z" is no reaction letter and gets its own text, while "px" has a known letter with an
    // unreadable number and counts as an unknown command.
    EXPECT_EQ(env.run("a1 12 br px"), UNKNOWN);
    EXPECT_EQ(env.run("a1 12 xy"), "Die Trefferzone \"xy\" gibt es nicht. Möglich sind ko, br, ba, ru (oder rü), "
                                   "ra, la, rb, lb und n.\n");
    EXPECT_EQ(env.run("a1 12") + env.run("a1 w4") + env.run("a1") + env.run("a1 12x br"),
              UNKNOWN + UNKNOWN + UNKNOWN + UNKNOWN);
}

// Three hits in a row on one fighter, so the initiative adds up: 10 - 3 = 7 after the first and 7
// - 3 - 4 = 0 after the second. In each pair of w20 the 19 fails the parade and the 10 belongs to
// the KK test.
TEST_F(Exchange, KnockDownAndDisarmOnALandedHit) {
    combatant& d = wache();
    // "n" is no distance class but Niederwerfen; the knock-down test has modifier 0.
    env.dice(20, {19, 10});
    env.dice(6, {3});
    EXPECT_EQ(env.run("a1 n 12 br"), "Wache pariert nicht!\nKK Probe. Geschafft (2).\nWache bleibt stehen.\n"
                                     "Wache erhält 12 Schadenspunkte.\n");
    EXPECT_EQ(d.status.initiative, Num(7.0));
    // "b" without "n": modifier 0 as well, then a w6 of initiative.
    d.refresh_actions();
    env.dice(20, {19, 10});
    env.dice(6, {3, 4});
    EXPECT_EQ(env.run("a1 b3 5 br"), "Wache pariert nicht!\nKK Probe. Geschafft (2).\nWache bleibt stehen.\n"
                                     "Wache erhält 5 Schadenspunkte.\n");
    EXPECT_EQ(d.status.initiative, Num(0));
    // "e": the weapon must be kept; a failed test puts it on the ground.
    d.refresh_actions();
    env.dice(20, {19, 10});
    // The disarming hit prints no damage line, although the line names 8 points. The weapon goes
    // to the ground list, which belongs to the whole combat list and not to the fighter.
    EXPECT_EQ(env.run("a1 e2 8 ra"), "Wache pariert nicht!\nKK Probe+10. Misslungen (-9).\nWache wird entwaffnet.\n");
    EXPECT_EQ(env.list.ground, std::vector<std::string>{"Schwert"});
}

// The number after "g" is the value the defender's result plus initiative must exceed. It decides
// how much of both blows counts, not whether the parade succeeds.
TEST_F(Exchange, HoldAgainstAndWindmill) {
    // Result 3 + initiative 12.0 = 15 > 14: full counter damage, the attacker's 7
    // lands halved to 4 (3.5 rounds to 4).
    combatant& d = wache({"Gegenhalten", "Windmühle"}, 12.0);
    env.dice(20, {5}); // attack value 12 - 4 - 5 = 3
    damage_dice(2);
    EXPECT_EQ(env.run("a1 7 br g14"), "Wache pariert erfolgreich!\nWache trifft für 6(6+0) TP in den Kopf.\n"
                                      "Wache erhält 4 Schadenspunkte.\n");
    // 15 is not above 15: half the multiplier, the full damage lands.
    d.refresh_actions();
    // refresh_actions does not clear a modifier carried over from the last action, so it is reset
    // here; the second roll must give the same 3 as the first, leaving the compared number as the
    // one difference.
    d.mods[Mod::nextmod] = Num(0);
    env.dice(20, {5});
    damage_dice(2);
    // Equality goes to the attacker: the counter blow is halved from 6 to 3 and all 7 points land.
    EXPECT_EQ(env.run("a1 7 br g15"), "Wache pariert erfolgreich!\nWache trifft für 3(3+0) TP in den Kopf.\n"
                                      "Wache erhält 7 Schadenspunkte.\n");

    d.refresh_actions();
    d.mods[Mod::nextmod] = Num(0);
    // A "w" before the damage is the attacker's Wuchtschlag, a "w" after the zone the defender's
    // windmill. Without the first the second is refused, and the reaction is kept.
    EXPECT_EQ(env.run("a1 12 br w"), "Eine Wundmühle kann nur auf einen Wuchtschlag erfolgen!\n");
    EXPECT_EQ(d.actions[Act::reactions], Num(1));
    env.dice(20, {4}); // 12 - 8 - 4 = 0
    damage_dice(2);
    // The counter blow is 2 + 4 = 6 from the dice with 8 on top.
    EXPECT_EQ(env.run("a1 w3 12 br w"), "Wache pariert erfolgreich!\nWache trifft für 14(6+8) TP in den Kopf.\n");
}

TEST_F(Exchange, BindEvadeAndDisarmReactions) {
    // With a parrying weapon and c 0 only "Binden" is checked (own penalty 4).
    combatant& d = wache({"Binden", "Parierwaffen I"});
    Weapon dagger = env.data.weplookup("Dolch");
    dagger.skill = "Schwerter";
    d.wep[Slot::left] = dagger;
    // The left-hand dagger has to count as a parrying weapon before the parade value is read
    // below, since that value feeds the scripted roll.
    ASSERT_TRUE(d.check_pw());
    const Num pa = d.get_pavalue();
    // The roll is worked out from the current parade value so that exactly 0 is left after
    // Binden's penalty of 4.
    env.dice(20, {static_cast<int>((pa - Num(4)).trunc())});
    EXPECT_EQ(env.run("a1 12 br b"), "Wache pariert erfolgreich!\n"
                                     "Die nächste Attacke von Wache muss um 4 erschwert pariert werden.\n");
    d.refresh_actions();
    // With an announcement above 0, Binden also needs Meisterparade, which this fighter does not
    // have.
    EXPECT_EQ(env.run("a1 12 br b2"), "Wache beherrscht das Manöver Meisterparade nicht.\n"
                                      "Bitte neue Reaktion eingeben.\n");

    // Disarming as a reaction is an evasion with penalty 8 + c.
    combatant& e = wache({"Entwaffnen"}, 10.0, "Posten");
    env.dice(20, {1}); // evasion 7.0 - 10 - 2 - 1 < 0
    EXPECT_EQ(env.run("a2 5 br e2"), "Posten weicht nicht aus!\nPosten erhält 5 Schadenspunkte.\n");
    e.refresh_actions();
    e.mods[Mod::nextmod] = Num(0); // the failed evasion carried -10 over
    // The evasion value is raised from 7 to 20, because with 7 no roll could succeed against a
    // penalty of 10.
    e.pabasis = Num(20.0);
    env.dice(20, {8}); // 20 - 10 - 2 - 8 = 0
    EXPECT_EQ(env.run("a2 5 br e2"), "Posten weicht erfolgreich aus!\nKK+10 Probe um die Waffe in der Hand zu behalten.\n");

    // Ending a sally with an aimed evasion; the attacker's sally turns an action into a reaction.
    combatant& m = wache({"Ausweichen I", "Meisterparade"}, 10.0, "Späher");
    m.pabasis = Num(20.0);
    env.dice(20, {2});
    EXPECT_EQ(env.run("a3 a 5 br m2"), "Späher weicht erfolgreich aus!\n"
                                       "Der Ausfall wurde erfolgreich beendet. (Der Angreifer erhält -W6 INI und ein "
                                       "Passierschlag kann geführt werden).\n");
    // The fighter starts with one action and one reaction. The action becomes a second reaction
    // and the evasion spends one of the two, which leaves 0 and 1.
    EXPECT_EQ(m.actions[Act::actions], Num(0));
    EXPECT_EQ(m.actions[Act::reactions], Num(1));
}

// After "fk" and the zone comes either nothing, a bare modifier for the parade, or "a" for an
// evasion with an optional modifier. A positive number makes the defence harder, a negative one
// easier.
TEST_F(Exchange, RangedDefence) {
    combatant& d = wache();
    env.dice(20, {12}); // no distance penalty, whatever the sword's class
    EXPECT_EQ(env.run("a1 fk 10 br"), "Wache pariert erfolgreich!\n");
    d.refresh_actions();
    env.dice(20, {5}); // evasion 7.0 + 2 - 5 = 4
    EXPECT_EQ(env.run("a1 fk 10 br a -2"), "Wache weicht erfolgreich aus!\n");
    // The evasion also costs initiative, which drops from 10 to 6.
    EXPECT_EQ(d.status.initiative, Num(6.0));
    d.refresh_actions();
    env.dice(20, {12}); // 12 - 3 = 9 < 12
    EXPECT_EQ(env.run("a1 fk 10 br 3"), "Wache pariert nicht!\nWache erhält 10 Schadenspunkte.\n");
    // Four wrong shapes: the modifier before the "a", a starred damage, no zone and one token too
    // many. The reaction is already spent here, and still the shape is what gets answered.
    EXPECT_EQ(env.run("a1 fk 10 br -2 a") + env.run("a1 fk 10* br") + env.run("a1 fk 10") +
                  env.run("a1 fk 10 br a 1 x"),
              UNKNOWN + UNKNOWN + UNKNOWN + UNKNOWN);
    EXPECT_EQ(env.run("a1 fk 10 br z"), "Dieses Reaktionsmanöver gibt es nicht!\n");
    // A melee reaction letter is treated like an unknown one when the attack is ranged.
    EXPECT_EQ(env.run("a1 fk 10 br p2"), "Dieses Reaktionsmanöver gibt es nicht!\n");
}

// No attack number is given, so both strikes use the first natural weapon.
TEST_F(Exchange, ABeastsDoubleStrike) {
    combatant& w = wolf();
    w.sfs = std::vector<std::string>{"Doppelschlag"};
    env.dice(20, {19, 19});
    EXPECT_EQ(env.run("1 d"), "Wolf attackiert mit Doppelschlag+0.\nWolf trifft nicht mit dem Biss!\n"
                              "Wolf attackiert.\nWolf trifft nicht mit dem Biss!\n");
    // One action more for the double strike, two spent; the position rose by 8 first.
    EXPECT_EQ(w.actions[Act::actions], Num(1));
    EXPECT_EQ(w.mods[Mod::nextmod], Num(0));
}

// The huge number must come out digit by digit, neither in exponent form nor cut off.
TEST_F(Exchange, HugeAnnouncementsStayNumbers) {
    combatant& c = wache({"Entwaffnen", "Binden", "Finte"});
    env.dice(20, {19});
    EXPECT_EQ(env.run("1 e1000000000000000"), "Wache attackiert mit Entwaffnen+1000000000000000.\n"
                                                 "Wache trifft nicht mit dem Schwert!\n");
    c.refresh_actions();
    EXPECT_EQ(env.run("a1 12 br b1000000000000000"), "Wache beherrscht das Manöver Meisterparade nicht.\n"
                                                        "Bitte neue Reaktion eingeben.\n");
    EXPECT_EQ(env.run("a1 w1000000000000000 12 br"), "Der Schaden ist zu groß.\n");
    // The limit applies to the sum: 999999999999999 + 2 passes 1000000000000000, though neither
    // part does.
    EXPECT_EQ(env.run("a1 w999999999999999 2 br"), "Der Schaden ist zu groß.\n");
    env.dice(20, {19});
    EXPECT_EQ(env.run("1 dk+ +1000000000000000"),
              "Wache attackiert zur Distanzklassenvergrösserung mit Finte+1000000000000000.\n"
              "Wache trifft nicht mit dem Schwert!\n");
    // Neither refused hit has touched the life energy.
    EXPECT_EQ(*c.lep, Num(30.0));
}

// The empty piece after the last blank must not be looked up as a reaction letter, which would
// answer that the maneuver does not exist.
TEST_F(Exchange, ATrailingBlankIsNoReaction) {
    wache();
    env.dice(20, {2});
    EXPECT_EQ(env.run("a1 12 br "), "Wache pariert erfolgreich!\n");
}

// With the damage die at 3 the dagger gives 4 points and the sword would give 7, so the damage
// line alone shows which weapon was used.
TEST_F(Exchange, TheDamageComesFromTheWeaponThatStruck) {
    // The attack moves to the left hand (a useless right arm, only an extra action
    // left); the hit is then the dagger's (1w6+1), not the sword's (1w6+4).
    struct Case {
        std::string line;
        bool right_arm;
        bool extra_only;
        std::string said;
    };
    const std::string hit = "Wache trifft für 4(4+0) TP in den Kopf.\n";
    // First the right arm is useless and no hand is named. Then the arm is sound and named, but
    // just an extra action is left, and the left hand strikes all the same. Last comes a passing
    // attack with a useless right arm.
    for (const auto& k : std::vector<Case>{
             {"1 H", false, false, "Wache attackiert.\nWache attackiert erfolgreich (20) mit dem Dolch!\n" + hit},
             {"1 ra H", true, true, "Wache attackiert.\nWache attackiert erfolgreich (20) mit dem Dolch!\n" + hit},
             {"1 H p", false, false,
              "Wache attackiert mit Passierschlag+0.\nWache attackiert erfolgreich mit dem Dolch!\n" + hit}}) {
        env.list.combatants.clear();
        combatant& c = wache();
        Weapon dagger = env.data.weplookup("Dolch");
        dagger.skill = "Schwerter";
        c.wep[Slot::left] = dagger;
        c.combatstatus.ra = k.right_arm;
        if (k.extra_only) {
            // These counts are set after the dagger is in place, leaving no ordinary action and
            // one extra action.
            c.actions[Act::actions] = Num(0);
            c.actions[Act::exactions] = Num(1);
        }
        env.dice(20, {2});
        damage_dice(3);
        EXPECT_EQ(env.run(k.line), k.said) << k.line;
    }
}
