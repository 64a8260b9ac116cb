// Drawing weapons, "bereit", disarming, knock-down, the abilities and "uat"/"upa".
#include "support/data_env.hpp"

#include <gtest/gtest.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// Sends weapon commands as text lines and checks both the printed answer and what the fighter's
// slots, action budget and initiative hold afterwards. The helpers put fighters into the encounter
// of an environment that is built anew for each test, and commands address them by number in the
// order they were added, so the first is "1" and the next "2". Weapons are looked up by name in
// the rule data, where "-" stands for an empty slot. A test that needs another rule overwrites a
// row of that data, and a test with a strength roll queues its dice before the command runs.
struct Weapons : ::testing::Test {
    DataEnv env;

    // The tests keep the returned reference while they add more fighters and run commands, so it
    // has to stay valid through both.
    combatant& wache(std::vector<std::string> sfs = {}, const std::string& name = "Wache") {
        combatant& c = Build::npc(name).ini(10.0).sfs(std::move(sfs)).into(env.list);
        put(c, Slot::rightholster, "Zweihänder");
        return c;
    }
    void put(combatant& c, Slot slot, const std::string& weapon) { c.wep[slot] = env.data.weplookup(weapon); }
    // Uses at(), so a slot without an entry throws instead of being created by the check.
    const std::string& in(combatant& c, Slot slot) { return c.wep.at(slot).name; }
    // The sword type allows everything the abilities ask for.
    void sword_allows_all() {
        // The table is keyed by weapon type, and the second cell lists the maneuvers that type
        // permits. The whole row is replaced, so only these three remain permitted.
        env.data.weaponskilltable["Zweihänder"] =
            Row{std::string("0"), std::vector<std::string>{"Klingensturm", "Klingenwand", "Umwandeln"}};
    }
    // The "-" entry serves as a template, so only name and type are set here. The type is the key
    // under which "uat" and "upa" look up the permitted maneuvers.
    combatant& wolf() {
        Weapon bite = env.data.weplookup("-");
        bite.name = "Biss";
        bite.type = "nat. Waffe";
        return Build::beast("Wolf", {bite}).into(env.list);
    }
};

} // namespace

TEST_F(Weapons, DrawAtOnce) {
    // With a free action and "Schnellziehen": nothing printed, initiative unchanged.
    combatant& q = wache({"Schnellziehen"});
    EXPECT_EQ(env.run("1 z"), "");
    EXPECT_EQ(in(q, Slot::right), "Zweihänder");
    EXPECT_EQ(in(q, Slot::rightholster), "-");
    // A fresh fighter has one action and two free actions, so 1 here shows that the draw was paid
    // with a free action.
    EXPECT_EQ(q.actions[Act::freeactions], Num(1));
    EXPECT_EQ(q.actions[Act::actions], Num(1));
    EXPECT_EQ(q.status.initiative, Num(10.0));

    // Without it an action is spent and the weapon's INI (-1) counts.
    combatant& c = wache({}, "Söldner");
    EXPECT_EQ(env.run("2 ziehen"), "Söldner zieht seine Waffe.\n");
    EXPECT_EQ(in(c, Slot::right), "Zweihänder");
    EXPECT_EQ(c.actions[Act::actions], Num(0));
    EXPECT_EQ(c.actions[Act::freeactions], Num(2));
    EXPECT_EQ(c.status.initiative, Num(9.0));
}

TEST_F(Weapons, DrawOverThreeActionsEquipsAtTheEnd) {
    combatant& c = wache();
    // Three actions in the budget let the whole draw finish within one round, without a "kr" in
    // between.
    c.actions[Act::actions] = Num(3);
    EXPECT_EQ(env.run("1 z 3"), "");
    EXPECT_EQ(c.status.what, "Waffe ziehen");
    // The command itself spends the first of the three actions, so two are left for the "ak" lines
    // below.
    EXPECT_EQ(c.status.ongoing, Num(2));
    EXPECT_EQ(c.combatstatus.overall, Overall::ongoing);
    EXPECT_EQ(in(c, Slot::right), "-");
    EXPECT_EQ(env.run("1 ak"), "Wache führt eine Aktion aus.\n");
    EXPECT_EQ(in(c, Slot::right), "-");
    // The last action completes the draw before its own line is printed, so the finishing message
    // comes first.
    EXPECT_EQ(env.run("1 ak"), "Wache ist fertig mit Waffe ziehen.\nWache führt eine Aktion aus.\n");
    EXPECT_EQ(in(c, Slot::right), "Zweihänder");
    EXPECT_EQ(in(c, Slot::rightholster), "-");
    // The weapon's INI of -1 is added only now that it is in the hand: 10.0 - 1 = 9.0.
    EXPECT_EQ(c.status.initiative, Num(9.0));
    EXPECT_EQ(c.combatstatus.overall, Overall::normal);
    EXPECT_FALSE(c.status.onstore);
}

TEST_F(Weapons, WhereTheWeaponComesFrom) {
    // An empty right sheath: the belt weapon.
    combatant& c = wache();
    put(c, Slot::rightholster, "-");
    put(c, Slot::side, "Dolch");
    env.run("1 z");
    EXPECT_EQ(in(c, Slot::right), "Dolch");
    EXPECT_EQ(in(c, Slot::side), "-");
    // Nothing left to draw: one line, nothing spent.
    const Actions before = c.actions;
    EXPECT_EQ(env.run("1 z la"), "Wache hat keine Waffe zum ziehen.\n");
    EXPECT_EQ(c.actions, before);

    // The left hand is refused beside a two-handed weapon, before any sheath is read.
    combatant& d = wache({}, "Söldner");
    put(d, Slot::right, "Zweihänder");
    // With the sheaths empty, a search for a weapon would end in "hat keine Waffe zum ziehen".
    // Getting the other message shows that the check of the hands comes first.
    put(d, Slot::rightholster, "-");
    EXPECT_EQ(env.run("2 z la"), "Söldner hat schon eine Zweihandwaffe in der Hand.\n");
}

// The dagger goes into the sheath the sword came from, so neither weapon is lost or dropped.
TEST_F(Weapons, DrawingIntoAFullHandSwapsTheWeapons) {
    combatant& c = wache();
    put(c, Slot::right, "Dolch");
    env.run("1 z");
    EXPECT_EQ(in(c, Slot::right), "Zweihänder");
    EXPECT_EQ(in(c, Slot::rightholster), "Dolch");
}

TEST_F(Weapons, DrawCommandForms) {
    combatant& c = wache();
    put(c, Slot::leftholster, "Dolch");
    // More actions than the draw needs, so it stays pending after the first one and its stored
    // step can be inspected.
    c.actions[Act::actions] = Num(4);
    // "2 la": the left hand with two actions.
    EXPECT_EQ(env.run("1 z 2 la"), "");
    EXPECT_EQ(*c.status.onstore, Onstore(EquipWeapon{.to = Slot::left, .from = Slot::leftholster}));
    // The number of actions has to stand before the hand; the reverse order is not part of the
    // grammar.
    EXPECT_EQ(env.run("1 z la 2"), "Diesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.\n");
    EXPECT_EQ(env.run("1 z x"), "Diesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.\n");

    combatant& d = wache({}, "Söldner");
    put(d, Slot::rightholster, "Dolch");
    put(d, Slot::leftholster, "Holzschild");
    // "beide" is two separate draws with a message each, and without "Schnellziehen" each costs an
    // action, hence a budget of two.
    d.actions[Act::actions] = Num(2);
    EXPECT_EQ(env.run("2 z beide"), "Söldner zieht seine Waffe.\nSöldner zieht seine Waffe.\n");
    EXPECT_EQ(in(d, Slot::right), "Dolch");
    EXPECT_EQ(in(d, Slot::left), "Holzschild");
}

TEST_F(Weapons, ReadyDrawsForEveryNonPlayerCharacterAndStartsARound) {
    combatant& a = wache();
    put(a, Slot::rightholster, "Dolch");
    put(a, Slot::leftholster, "Holzschild");
    combatant& b = wache({}, "Söldner");
    env.add_pc("Hagen", "12");
    combatant& hidden = wache({}, "Fort");
    // A hidden fighter stays in the list with its sword in the sheath, so the empty hand checked
    // below shows that "bereit" passed it over.
    hidden.show = false;
    // Successful draws print nothing here, and neither does the empty left sheath of the second
    // fighter, who drew with the right hand.
    EXPECT_EQ(env.run("bereit"), "Neue Kamprunde (2)\n");
    EXPECT_EQ(in(a, Slot::right), "Dolch");
    EXPECT_EQ(in(a, Slot::left), "Holzschild");
    EXPECT_EQ(in(b, Slot::right), "Zweihänder");
    EXPECT_EQ(in(b, Slot::left), "-");
    EXPECT_EQ(in(hidden, Slot::right), "-");
    // The new round filled the budget again.
    EXPECT_EQ(a.actions[Act::freeactions], Num(2));
    // Sheaths are empty now, so the two visible non-player characters get one line each. The
    // player character and the hidden fighter get none, and the round still advances.
    EXPECT_EQ(env.run("b"), "Wache hat keine Waffe zum ziehen.\nSöldner hat keine Waffe zum ziehen.\n"
                            "Neue Kamprunde (3)\n");
}

TEST_F(Weapons, Disarming) {
    combatant& c = wache();
    put(c, Slot::right, "Zweihänder");
    // With KK 12.0 and difficulty 10, a roll may be at most 2: a 1 leaves 1 point over, and the 5
    // below gives 2 - 5 = -3. "+2" and "2" mean the same modifier.
    env.dice(20, {1});
    EXPECT_EQ(env.run("e1 +2"), "KK Probe+10. Geschafft (1).\nWache behält die Waffe in der Hand.\n");
    env.dice(20, {5});
    EXPECT_EQ(env.run("e1 2"), "KK Probe+10. Misslungen (-3).\nWache wird entwaffnet.\n");
    EXPECT_EQ(in(c, Slot::right), "-");
    EXPECT_EQ(env.list.ground, std::vector<std::string>{"Zweihänder"});
    // An empty hand loses nothing, and no "-" lies on the ground.
    EXPECT_EQ(env.run("e1"), "Wache hat keine Waffe in der Hand.\n");
    EXPECT_EQ(env.run("e1 x"), "Diesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.\n");
    EXPECT_EQ(env.list.ground.size(), 1u);
}

// Calls the fighter's method directly rather than through a command line, so the text is fetched
// from the output collector.
TEST_F(Weapons, KnockDown) {
    combatant& c = wache();
    // Damage 15 against KK 12.0 and modifier 4: difficulty 7.0.
    env.dice(20, {4});
    // Staying upright still costs one die of initiative: 10.0 - 3 = 7.0.
    env.dice(6, {3});
    c.force_knockdown(Num(4), Num(15));
    EXPECT_EQ(env.out.take(), "KK Probe+7. Geschafft (1).\nWache bleibt stehen.\n");
    EXPECT_EQ(c.status.initiative, Num(7.0));
    env.dice(20, {6});
    // A fall costs two dice, taken from the 7.0 that the first blow left: 7.0 - (3 + 4) = 0.
    env.dice(6, {3, 4});
    c.force_knockdown(Num(4), Num(15));
    EXPECT_EQ(env.out.take(), "KK Probe+7. Misslungen (-1).\nWache geht zu boden.\n");
    EXPECT_EQ(c.combatstatus.posture, Posture::lying);
    EXPECT_EQ(c.status.initiative, Num(0));
}

TEST_F(Weapons, BladeStormBladeWallAndRage) {
    sword_allows_all();
    combatant& c = wache({"Klingensturm", "Klingenwand", "Raserei"});
    put(c, Slot::right, "Zweihänder");
    // Long and short word are the same command, and calling it twice counts twice. The operands of
    // + may be evaluated in either order, which does not matter because the sums come out the
    // same.
    EXPECT_EQ(env.run("1 ks") + env.run("1 klingensturm") + env.run("1 kw"), "");
    // One action from the budget plus one for each of the two blade storms; the blade wall
    // likewise raises the reactions from 1 to 2.
    EXPECT_EQ(c.actions[Act::actions], Num(3));
    EXPECT_EQ(c.actions[Act::reactions], Num(2));
    EXPECT_TRUE(*c.status.bladestorm);
    EXPECT_TRUE(*c.status.bladewall);
    // A new round ends both maneuvers and takes back the extra actions they gave.
    env.run("kr");
    EXPECT_FALSE(*c.status.bladestorm);
    EXPECT_FALSE(*c.status.bladewall);
    EXPECT_EQ(c.actions[Act::actions], Num(1));

    EXPECT_EQ(env.run("1 ras"), "");
    EXPECT_EQ(c.status.initiative, Num(30.0));
    EXPECT_EQ(*c.gs, Num(21));

    combatant& d = wache({}, "Söldner");
    put(d, Slot::right, "Dolch");
    // The dagger would be refused too, so this message shows that the fighter's own abilities are
    // tested before the weapon type.
    EXPECT_EQ(env.run("2 ks"), "Söldner beherrscht das Manöver Klingensturm nicht.\n");
    EXPECT_EQ(env.run("2 kw"), "Söldner beherrscht das Manöver Klingenwand nicht.\n");
    EXPECT_EQ(env.run("2 raserei"), "Söldner besitzt nicht die Sonderfertigkeit Raserei\n");
    d.sfs = std::vector<std::string>{"Klingensturm", "Klingenwand"};
    EXPECT_EQ(env.run("2 ks"), "Mit Dolch kann Klingensturm nicht ausführen.\n");
    EXPECT_EQ(env.run("2 kw"), "Mit Dolch kann Klingenwand nicht ausführen.\n");
    // None of the refusals above spent anything.
    EXPECT_EQ(d.actions[Act::actions], Num(1));
}

TEST_F(Weapons, ExchangeReactionsAndActions) {
    sword_allows_all();
    combatant& c = wache();
    put(c, Slot::right, "Zweihänder");
    c.actions[Act::actions] = Num(0);
    // Together with the spent action this is the state in which a further conversion depends on
    // "Kampfgespür".
    c.actions[Act::exreactions] = Num(1);
    EXPECT_EQ(env.run("1 uat"), "Wache kann ohne Kampfgespür nicht mehr umwandeln.\n");
    // The abilities are a part that fighter copies can share, so a write goes through mut(), which
    // gives this fighter its own.
    c.sfs.mut().push_back("Kampfgespür");
    EXPECT_EQ(env.run("1 uat"), "Wache wandelt eine Parade in eine Attacke um.\n");
    EXPECT_EQ(c.actions[Act::reactions], Num(0));
    EXPECT_EQ(c.actions[Act::uactions], Num(1));
    EXPECT_EQ(c.actions[Act::exreactions], Num(0));
    // The only reaction was converted above, so nothing is left to turn into an attack.
    EXPECT_EQ(env.run("1 uat"), "Wache hat keine Aktion mehr zum Umwandeln.\n");

    // The empty hand's type "-" allows both in the data; a dagger allows neither.
    combatant& d = wache({}, "Söldner");
    put(d, Slot::right, "Dolch");
    EXPECT_EQ(env.run("2 uat"), "Mit Dolch kann man nicht Umwandeln.\n");
    // Here the weapon type is tested before the fighter's ability, the reverse of "ks" and "kw".
    // The next two refusals and the success pass these gates one after the other.
    EXPECT_EQ(env.run("2 upa"), "Mit Dolch kann man weder Umwandeln noch Defensiven Kampfstil ausführen.\n");
    // The second cell may be a single string instead of a list when only one maneuver is
    // permitted.
    env.data.weaponskilltable["Dolch"] = Row{std::string("0"), std::string("Defensiver Kampfstil")};
    EXPECT_EQ(env.run("2 upa"), "Söldner beherrscht das Manöver Defensiver Kampfstil nicht.\n");
    d.sfs.mut().push_back("Defensiver Kampfstil");
    EXPECT_EQ(env.run("2 upa"), "Söldner wandelt eine Attacke in eine Parade um.\n");
    EXPECT_EQ(d.actions[Act::ureactions], Num(1));
    EXPECT_EQ(d.actions[Act::actions], Num(0));
    EXPECT_EQ(env.run("2 upa"), "Söldner hat keine Rektion mehr zum Umwandeln.\n");

    // A player character converts without any test, even with nothing left.
    combatant& pc = env.add_pc("Hagen", "12");
    pc.actions[Act::actions] = Num(0);
    EXPECT_EQ(env.run("3 upa"), "Hagen wandelt eine Attacke in eine Parade um.\n");
    // The budget is not checked for a player character and may drop below zero: 0 - 1 = -1.
    EXPECT_EQ(pc.actions[Act::actions], Num(-1));
    EXPECT_EQ(pc.actions[Act::ureactions], Num(1));
}

TEST_F(Weapons, WhatBeastsAndPlayerCharactersCannotDo) {
    combatant& w = wolf();
    const Actions before = w.actions;
    EXPECT_EQ(env.run("1 z"), "Wolf ist ein Tier und hat keine Waffe zum Ziehen.\n");
    EXPECT_EQ(env.run("e1 2"), "Wolf ist ein Tier und kann nicht entwaffnet werden.\n");
    EXPECT_EQ(w.actions, before);
    EXPECT_TRUE(env.list.ground.empty());
    // "uat"/"upa" read the type of the beast's first natural weapon.
    env.data.weaponskilltable["nat. Waffe"] = Row{std::string("0"), std::string("Umwandeln")};
    EXPECT_EQ(env.run("1 uat"), "Wolf wandelt eine Parade in eine Attacke um.\n");
    env.data.weaponskilltable["nat. Waffe"] = Row{std::string("0"), std::string("Wuchtschlag")};
    EXPECT_EQ(env.run("1 upa"), "Mit nat. Waffe kann man weder Umwandeln noch Defensiven Kampfstil ausführen.\n");

    combatant& pc = env.add_pc("Hagen", "12");
    const Actions pc_before = pc.actions;
    const std::string refusal =
        "Hagen ist ein Spielercharakter: dieser Befehl gilt nur für Nichtspielercharaktere und Tiere.\n";
    // The fighter's kind is tested first, so the answer is the same although these commands have
    // different conditions of their own.
    for (const char* line : {"2 ks", "2 kw", "2 ras", "e2"})
        EXPECT_EQ(env.run(line), refusal) << line;
    // Drawing is not refused for a player character but has no effect: no text, no action spent
    // and the initiative still 12.0.
    EXPECT_EQ(env.run("2 z"), "");
    EXPECT_EQ(pc.actions, pc_before);
    EXPECT_EQ(pc.status.initiative, Num(12.0));
}
