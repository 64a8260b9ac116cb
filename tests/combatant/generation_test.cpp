#include "auxiliary/errors.hpp"
#include "support/data_env.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace tharnok;
using tharnok::testing::Build;
using tharnok::testing::DataEnv;

namespace {

using List = std::vector<std::string>;

std::string fixture(const std::string& rel) {
    std::ifstream in(tharnok::testing::FIXTURE_DATA + "/" + rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos) text.replace(pos, from.size(), to);
    return text;
}

// The guard of the fixture with these SF lines (each taken: percentage 100) and
// sections replaced.
std::string guard_with(const std::vector<std::string>& sfs,
                       const std::vector<std::pair<std::string, std::string>>& changes = {}) {
    std::string text = fixture("einzelne/Wache.txt");
    for (const auto& [from, to] : changes)
        text = replaced(text, from, to);
    for (const auto& sf : sfs)
        text += sf + "\t100\n";
    return text;
}

bool same(const std::optional<Num>& a, Num b) { return a && a->same(b); }

// Queues the guard's draws: three weapons, the main armor, one per SF line, the
// three skill lines (Selbstbeherrschung not taken) and the initiative dice.
void guard_draws(DataEnv& env, std::size_t sf_lines, const std::vector<int>& ini_dice) {
    env.uniforms({0.5, 0.5, 0.5, 0.5});
    for (std::size_t i = 0; i < sf_lines; ++i)
        env.uniforms({0.5});
    env.uniforms({0.5, 0.5, 0.7});
    for (int face : ini_dice)
        env.rng.push_die(6, face);
}

} // namespace

TEST(Generation, WorkedExampleKeepsValuesAndKinds) {
    DataEnv env;
    guard_draws(env, 0, {4});
    combatant& c = env.fighter(env.list.add_combatant("Wache"));
    EXPECT_EQ(env.rng.left(), 0u);
    EXPECT_EQ(c.kind, Kind::nsc);
    EXPECT_EQ(c.name, "Wache");
    EXPECT_EQ(*c.archetype, "Wache");
    EXPECT_EQ(*c.desc, "Stadtwache mit Schwert");
    EXPECT_TRUE(c.attributes[Attr::MU].same(Num(12.0)));
    EXPECT_EQ(c.attributes.size(), 8u);
    EXPECT_TRUE(same(c.lep, Num(19.0)) && same(c.lepmax, Num(19.0)));
    EXPECT_TRUE(same(c.au, Num(22.0)) && same(c.aumax, Num(22.0)));
    EXPECT_TRUE(same(c.atbasis, Num(8.0)));
    EXPECT_TRUE(same(c.pabasis, Num(8.0)));
    EXPECT_TRUE(same(c.fkbasis, Num(7.0)));
    EXPECT_TRUE(c.inibasis.same(Num(7.0)));
    ASSERT_TRUE(c.wthresh);
    ASSERT_EQ(c.wthresh->size(), 3u);
    EXPECT_TRUE((*c.wthresh)[0].same(Num(7)));
    EXPECT_TRUE((*c.wthresh)[1].same(Num(13.0)));
    EXPECT_TRUE((*c.wthresh)[2].same(Num(20)));
    EXPECT_TRUE(same(c.gs, Num(7)));
    EXPECT_TRUE(c.status.initiative.same(Num(11.0))); // 7.0 + w6 4 + INI 0.0 of the empty hand
    EXPECT_EQ(c.status.bladewall, std::optional<bool>(false));
    EXPECT_EQ(c.status.bladestorm, std::optional<bool>(false));
    EXPECT_TRUE(same(c.atbias, Num(0.0)));
    EXPECT_FALSE(c.numactions);
    EXPECT_TRUE(c.combatstatus.attacks.empty());

    EXPECT_EQ(c.wep.size(), 5u);
    const Weapon& rh = c.wep.at(Slot::rightholster);
    EXPECT_EQ(rh.name, "Schwert");
    EXPECT_EQ(*rh.skill, "Schwerter");
    EXPECT_EQ(c.wep.at(Slot::leftholster).name, "-");
    EXPECT_EQ(*c.wep.at(Slot::leftholster).skill, "-");
    EXPECT_FALSE(c.wep.at(Slot::right).skill); // empty hands carry no skill
    EXPECT_EQ(c.wep.at(Slot::side).name, "Dolch");
    EXPECT_EQ(c.armor->name, TextOrList(List{"Gambeson"}));
    EXPECT_TRUE(c.armor->BE.same(Num(3.0)));
    EXPECT_TRUE(c.charmods->at("aumod").same(Num(2.0)));
    EXPECT_EQ(*c.skills, (NumMap{{"Dolche", Num(8.0)}, {"Schwerter", Num(10.0)}}));
    EXPECT_TRUE(c.sfs->empty());
}

TEST(Generation, SpecialAbilitiesShapeTheDerivedValues) {
    struct Case {
        std::vector<std::string> sfs;
        std::string armor_line; // replaces the Gambeson line
        std::vector<int> dice;
        Num be, inibasis, initiative;
        std::vector<Num> wthresh;
        List kept;
    };
    const std::vector<Case> cases = {
        // MU 10: endurance base 37 / 2 = 18.5 rounds to 18, initiative base round(9.4) = 9;
        // familiarity I and III on BE 4 leave 1,
        // and the initiative base then loses round(0.5) = 0.
        {{"Rüstungsgewöhnung I", "Rüstungsgewöhnung III"},
         "Schwer\t1",
         {2},
         Num(1.0),
         Num(9.0),
         Num(11.0),
         {Num(7), Num(13.0), Num(20)},
         {"Rüstungsgewöhnung I", "Rüstungsgewöhnung III"}},
        {{"Kampfreflexe", "Kampfgespür"},
         "Gambeson\t1",
         {1},
         Num(3.0),
         Num(12.0),
         Num(13.0),
         {Num(7), Num(13.0), Num(20)},
         {"Kampfreflexe", "Kampfgespür"}},
        // Both removed afterwards (GE 14 < 15, KO 13 < 14), yet counted for dice and thresholds.
        {{"Klingentänzer", "Eisern", "Glasknochen"},
         "Gambeson\t1",
         {3, 5},
         Num(3.0),
         Num(6.0),
         Num(14.0),
         {Num(9), Num(15.0), Num(22)},
         {"Glasknochen"}},
    };
    for (const auto& k : cases) {
        DataEnv env;
        env.dir.write("daten/armor.txt",
                      fixture("daten/armor.txt") + "Schwer\t0\t4\t4\t4\t3\t3\t3\t3\t4\t4\n");
        env.data = RuleData::load(DataFolders(env.dir.str()));
        env.dir.write("einzelne/Probe.txt",
                      guard_with(k.sfs, {{"Gambeson\t1", k.armor_line}, {"MU\t12\t1\nKL", "MU\t10\t1\nKL"}}));
        guard_draws(env, k.sfs.size(), k.dice);
        combatant& c = env.fighter(env.list.add_combatant("Probe"));
        SCOPED_TRACE(k.sfs.front());
        EXPECT_EQ(env.rng.left(), 0u);
        EXPECT_TRUE(same(c.au, Num(20.0))); // round(18.5) + 2
        EXPECT_TRUE(c.armor->BE.same(k.be));
        EXPECT_TRUE(c.inibasis.same(k.inibasis)) << c.inibasis.str();
        EXPECT_TRUE(c.status.initiative.same(k.initiative)) << c.status.initiative.str();
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_TRUE((*c.wthresh)[i].same(k.wthresh[i])) << i;
        EXPECT_EQ(*c.sfs, k.kept);
    }
}

TEST(Generation, PrerequisiteChainsSettleOverThePasses) {
    DataEnv env;
    // A needs B, B needs KK 14 (the guard has 12): pass one keeps A and drops B, pass two drops A.
    env.dir.write("einzelne/Probe.txt", guard_with({"A", "B", "Gegenhalten"}));
    guard_draws(env, 3, {1});
    combatant& c = env.fighter(env.list.add_combatant("Probe"));
    EXPECT_EQ(*c.sfs, List{"Gegenhalten"});

    combatant probe = c;
    probe.sfs = List{"A", "B"};
    probe.attributes[Attr::KK] = Num(14.0);
    probe.verifysf();
    EXPECT_EQ(*probe.sfs, (List{"A", "B"}));
    probe.sfs = List{"Unbekannt"};
    EXPECT_THROW(probe.verifysf(), DataError);
}

TEST(Generation, AttackBiasFollowsSheathsAndAbilities) {
    struct Case {
        std::string left, right;
        std::vector<std::string> sfs;
        Num bias;
    };
    // Scripted normal draws give their mean: shields push toward attack, parrying
    // weapons toward parade, and the sum is cut at 5.
    const std::vector<Case> cases = {
        {"-", "Schwert", {"Gegenhalten"}, Num(1.5)},
        {"Holzschild", "Schwert", {"Schildkampf II", "Linkhand"}, Num(4.0)},
        {"Holzschild", "Schwert", {"Linkhand", "Schildkampf I"}, Num(3.5)},
        {"Holzschild", "Schwert", {"Gegenhalten", "Schildkampf II"}, Num(5.0)},
        {"Holzschild", "Zweihänder", {"Schildkampf II"}, Num(0.0)},
        {"Holzschild", "Kurzbogen", {"Schildkampf II"}, Num(0.0)},
        {"Dolch", "Schwert", {"Parierwaffen I", "Parierwaffen II"}, Num(-4.0)},
        {"Dolch", "Schwert", {"Parierwaffen I"}, Num(-2.0)},
        {"-", "Schwert", {"Parierwaffen I"}, Num(0.0)},
    };
    for (const auto& k : cases) {
        DataEnv env;
        combatant c = Build::npc("Probe").ini(10.0).sfs(k.sfs).into(env.list);
        c.wep[Slot::leftholster] = env.data.weplookup(k.left);
        c.wep[Slot::rightholster] =
            k.right == "Kurzbogen" ? env.data.rweplookup(k.right) : env.data.weplookup(k.right);
        Num bias = c.get_atbias();
        EXPECT_TRUE(bias.same(k.bias)) << k.left << " " << k.right << " " << bias.str();
    }
}

TEST(Generation, BeastsDrawTheirOwnValues) {
    DataEnv env;
    env.uniforms({0.2}); // Doppelschlag 50: taken
    env.dice(6, {5});
    combatant& b = env.fighter(env.list.add_combatant("_Wolf"));
    EXPECT_EQ(env.rng.left(), 0u);
    EXPECT_EQ(b.kind, Kind::beast);
    EXPECT_EQ(*b.archetype, "_Wolf");
    EXPECT_EQ(*b.desc, "Ein hungriger Wolf");
    EXPECT_TRUE(b.attributes[Attr::KO].same(Num(10.0)));
    EXPECT_TRUE(b.attributes[Attr::MU].same(Num(0)));
    EXPECT_TRUE(b.inibasis.same(Num(12.0)));
    EXPECT_TRUE(b.status.initiative.same(Num(17.0))); // no weapon INI for a beast
    EXPECT_TRUE(same(b.lep, Num(25.0)) && same(b.au, Num(40.0)) && same(b.gs, Num(12.0)));
    EXPECT_TRUE(same(b.pabasis, Num(5.0)));
    EXPECT_TRUE(same(b.numactions, Num(2))); // 1.6 draws 2.0, kept as a whole number
    EXPECT_FALSE(b.atbasis || b.skills || b.charmods || b.atbias);
    EXPECT_TRUE((*b.wthresh)[0].same(Num(5)) && (*b.wthresh)[1].same(Num(10.0)) &&
                (*b.wthresh)[2].same(Num(15)));
    EXPECT_EQ(*b.sfs, List{"Doppelschlag"});
    EXPECT_EQ(b.armor->name, TextOrList(List{"Fell"}));
    EXPECT_TRUE(b.armor->zones[Zone::ko].same(Num(1.0)) && b.armor->BE.same(Num(0.0)));
    ASSERT_EQ(b.wep.size(), 2u);
    const Weapon& bite = b.wep.at(WepKey(std::int64_t{1}));
    EXPECT_EQ(bite.name, "Biss");
    EXPECT_EQ(bite.type, "nat. Waffe");
    EXPECT_TRUE(bite.TP[0].same(Num(1)) && bite.TP[1].same(Num(3)));
    EXPECT_TRUE(bite.AT->same(Num(10)));
    EXPECT_EQ(*bite.DK, TextOrList(std::string("HN")));
    EXPECT_TRUE(bite.BF->same(Num(-20)) && (*bite.PW)[0].same(Num(-20)) && *bite.hands == "e");
    EXPECT_FALSE(bite.TPKK || bite.skill);
    EXPECT_EQ(*b.wep.at(WepKey(std::int64_t{2})).DK, TextOrList(List{"H", "N"}));
    EXPECT_EQ(b.combatstatus.attacks.size(), 6u);
}

TEST(Generation, AFighterWhoseFileFailsIsNotAdded) {
    struct Case {
        std::string file, text, message;
    };
    const std::string guard = fixture("einzelne/Wache.txt");
    const std::string wolf = fixture("einzelne/_Wolf.txt");
    const std::vector<Case> cases = {
        {"Fehlt", "", "Die Datei einzelne/Fehlt.txt fehlt oder kann nicht gelesen werden."},
        {"Keule", replaced(guard, "Schwert\t1\tSchwerter", "Keule\t1\tHiebwaffen"),
         "einzelne/Keule.txt, Zeile 26: Die Waffe \"Keule\" steht weder in daten/weapons.txt noch "
         "in "
         "daten/rweapons.txt."},
        {"OhneCH", replaced(guard, "CH\t10\t1\n", ""),
         "einzelne/OhneCH.txt: Im Abschnitt \"attributes\" fehlt CH."},
        // The record holds the eight attributes only; a ninth is a fault of the file.
        {"Neun", replaced(guard, "CH\t10\t1\n", "CH\t10\t1\nSO\t7\t1\n"),
         "einzelne/Neun.txt: \"SO\" ist keine der acht Eigenschaften."},
        {"OhneAu", replaced(guard, "aumod\t2\t1\n", ""),
         "einzelne/OhneAu.txt: Im Abschnitt \"charmods\" fehlt \"aumod\"."},
        {"Zahl", replaced(guard, "GE\t14\t1", "GE\tvierzehn\t1"),
         "einzelne/Zahl.txt, Zeile 12: Feld 2: \"vierzehn\" ist keine Zahl."},
        {"OhneSF", guard + "Unbekannt\t100\n",
         "einzelne/OhneSF.txt: In daten/sfpreqs.txt gibt es keinen Eintrag \"Unbekannt\"."},
        {"_Klein", "#K\n#name\nK\n#desc\nD\n#combatvals\nKO\t1\t0\n#weapons\nBiss\t1;3\t10;1\tH\n#sfs\n",
         "einzelne/_Klein.txt: Der Abschnitt \"combatvals\" braucht neun Zeilen, hat aber 1."},
        // A beast without a natural weapon has no attack and no overview row.
        {"_Wurm", replaced(wolf, "Biss\t1;3\t10;1\tHN\nPranke\t1;1\t8;1\tH;N\n", ""),
         "einzelne/_Wurm.txt: Der Abschnitt \"weapons\" hat keine Zeile."},
        // More actions than a save file holds, or than a round can spend in reasonable time.
        {"_Schwarm", replaced(wolf, "Aktionen\t1.6\t0", "Aktionen\t20000\t0"),
         "einzelne/_Schwarm.txt, Zeile 11: Die Zahl der Aktionen (gezogen: 20000) muss zwischen -10000 und "
         "10000 liegen."},
        {"_Milliarde", replaced(wolf, "Aktionen\t1.6\t0", "Aktionen\t1000000000\t0"),
         "einzelne/_Milliarde.txt, Zeile 11: Die Zahl der Aktionen (gezogen: 1000000000) muss zwischen "
         "-10000 und 10000 liegen."},
        // A file saved as ISO-8859-1 ("ö" as one byte).
        {"Latin", replaced(guard, "GE\t14\t1", "GE\t14\t1\t\xF6"),
         "einzelne/Latin.txt, Zeile 12: kein gültiges UTF-8 (Byte 0xF6 an Stelle 9)."},
    };
    for (const auto& k : cases) {
        DataEnv env;
        env.add_pc("Hagen", "12");
        if (!k.text.empty()) env.dir.write("einzelne/" + k.file + ".txt", k.text);
        for (int i = 0; i < 20; ++i)
            env.uniforms({0.5});
        try {
            env.list.add_combatant(k.file);
            ADD_FAILURE() << k.file << " was added";
        } catch (const DataError& e) {
            EXPECT_EQ(e.what(), k.message);
        }
        EXPECT_EQ(env.list.combatants.size(), 1u);
    }
}

namespace {

// Records every draw ("u" for a uniform, "n" and the mean for a normal draw) so the
// order in which generation draws can be compared with the rules; uniforms give 0.5,
// normal draws their mean.
struct LogRandom final : Random {
    std::vector<std::string> log;
    double shift = 0.0; // added to every normal draw
    double uniform() override {
        log.push_back("u");
        return 0.5;
    }
    double normal(double mean, double) override {
        log.push_back("n" + Num::real(mean).str());
        return mean + shift;
    }
};

} // namespace

TEST(Generation, DrawsComeInTheOrderOfTheSteps) {
    DataEnv env;
    LogRandom rng;
    Services services{rng, env.out, env.data};
    combatlist list{services};
    list.add_combatant("Wache");
    // Attributes, three weapons, main armor, modifiers, skill percentages then values,
    // initiative die, attack bias.
    EXPECT_EQ(join(rng.log, " "), "n12.0 n11.0 n13.0 n10.0 n12.0 n14.0 n13.0 n12.0 u u u u n0.0 n2.0 "
                                  "u u u n10.0 n8.0 n5.0 u n0.0");
    rng.log.clear();
    list.add_combatant("_Wolf");
    // Natural weapons, KO, armor, SFs, LeP, AuP, GS, INI, actions, parade, initiative die.
    EXPECT_EQ(join(rng.log, " "), "n10.0 n8.0 n10.0 n1.0 u n25.0 n40.0 n12.0 n12.0 n1.6 n5.0 u");
    rng.log.clear();
    list.add_group("Wachtrupp", 2);
    // Counts and shares first, then the members.
    ASSERT_GE(rng.log.size(), 4u);
    EXPECT_EQ(join({rng.log.begin(), rng.log.begin() + 4}, " "), "n1.0 n3.0 n1.0 n12.0");

    // A shield fighter with a further armor piece and two SFs: the piece's draw follows
    // the main armor's, the SF draws come between the modifiers and the skills, and the
    // attack bias draws for Gegenhalten before the shield.
    env.dir.write("einzelne/Schild.txt",
                  guard_with({"Gegenhalten", "Schildkampf I"},
                             {{"#morearmor\n", "#morearmor\nHelm\t100\n"}, {"-\t1\t-", "Holzschild\t1\t-"}}));
    rng.log.clear();
    combatant& s = list.combatants.edit(list.add_combatant("Schild"));
    EXPECT_EQ(join(rng.log, " "), "n12.0 n11.0 n13.0 n10.0 n12.0 n14.0 n13.0 n12.0 u u u u u n0.0 n2.0 "
                                  "u u u u u n10.0 n8.0 n5.0 u n0.0 n1.5 n3.5");
    EXPECT_EQ(s.armor->name, TextOrList(List{"Gambeson", "Helm"}));
    EXPECT_TRUE(same(s.atbias, Num(5.0)));

    // A parrying weapon pulls the bias below -5, where it is cut.
    env.dir.write("einzelne/Parier.txt",
                  guard_with({"Parierwaffen II", "Parierwaffen I"}, {{"-\t1\t-", "Dolch\t1\tDolche"}}));
    rng.shift = -1.0;
    combatant& p = list.combatants.edit(list.add_combatant("Parier"));
    EXPECT_TRUE(same(p.atbias, Num(-5.0))) << p.atbias->str(); // -1 + (-5)
}
