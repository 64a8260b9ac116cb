/*
 * Checks the rule helpers that work without data files: distance classes, light settings, hit
 * zones, list intersection, dice and the maneuver table. The first groups are plain lookups, where
 * text that is not known gives an empty result or, for hit zones, an exception. The dice take
 * their randomness through the Random interface, so a scripted or fixed source makes every roll
 * predictable.
 */
#include "auxiliary/random.hpp"
#include "auxiliary/rules.hpp"

#include <gtest/gtest.h>

using namespace tharnok;

TEST(DistanceClass, AttackPenaltyByDistance) {
    using V = std::vector<std::string>;
    struct Case {
        std::string need;
        TextOrList has;
        std::optional<int> mod;
    };
    // The classes lie in the order H, N, S, P, X. A plain text holds one class per letter, and the
    // nearest one counts: H against "NS" is one step from N and costs 6, while P against "N" is
    // two steps and gives no value. "-" on either side costs nothing; lower case, empty or unknown
    // text gives no value.
    const std::vector<Case> cases = {
        {"N", std::string("NS"), 0},
        {"H", std::string("NS"), 6},
        {"P", std::string("N"), std::nullopt},
        {"X", std::string("HNSP"), 6},
        {"H", std::string("-"), 0},
        {"-", std::string("H"), 0},
        {"n", std::string("N"), std::nullopt},
        {"N", std::string(""), std::nullopt},
        {"N", std::string("abc"), std::nullopt},
        {"N", V{"H", "S"}, 6},
        {"S", V{"H", "S"}, 0},
        {"N", V{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(get_dk_atmod(c.need, c.has), c.mod) << c.need;
    // N lies between H and S, so both are one step away although N itself is not in the list.
    EXPECT_EQ(get_dk_distance("N", V{"H", "S"}), 1);
}

TEST(DistanceClass, EvasionPenalty) {
    EXPECT_EQ(get_dk_evademod("H"), 4);
    EXPECT_EQ(get_dk_evademod("N"), 2);
    EXPECT_EQ(get_dk_evademod("S"), 1);
    EXPECT_EQ(get_dk_evademod("P"), 0);
    EXPECT_EQ(get_dk_evademod("X"), 0);
    EXPECT_EQ(get_dk_evademod("n"), std::nullopt);
}

TEST(LightTable, TwentyThreeSettings) {
    const auto& t = lightmods();
    // Twelve names and the eleven numbers from -8 to +2 make 23.
    EXPECT_EQ(t.size(), 23u);
    EXPECT_EQ(*table_find(t, "-3"), -3);
    EXPECT_EQ(*table_find(t, "0"), 0);
    EXPECT_EQ(*table_find(t, "+2"), 2);
    EXPECT_EQ(*table_find(t, "dichter nebel"), 6);
    // Only the exact key matches: a positive number needs its "+", zero takes no sign, and names
    // are lower case.
    for (const char* bad : {"+0", "-0", "1", "-9", "+3", "Nebel"})
        EXPECT_EQ(table_find(t, bad), nullptr) << bad;
    EXPECT_EQ(
        lightmod_help(),
        "Gültige Lichtverhältnisse: normal, sonnenschein, fackel, lagerfeuer, dämmerung, mondlicht, dunst, "
        "nebel, dichter nebel, undurchdringlicher nebel, sternenlicht, dunkelheit. Zahlenformat: ganze Zahl "
        "mit optionalem Vorzeichen, z.B. -2, 0, +1 (gültig: -8 bis +2).");
}

TEST(HitZones, CodesNamesAndBack) {
    EXPECT_EQ(loclookup("rü"), "Rücken");
    // Both spellings "rü" and "ru" lead to the same zone.
    EXPECT_EQ(loclookup("ru"), "Rücken");
    EXPECT_EQ(loclookup("rb"), "rechtem Bein");
    EXPECT_EQ(normalize_location("ko"), "ko");
    EXPECT_EQ(hitzone_phrase(1), "das linke Bein");
    EXPECT_EQ(hitzone_phrase(20), "den Kopf");
    EXPECT_THROW(loclookup("n"), std::exception);
}

TEST(Intersection, KeepsFirstListOrderOnce) {
    using V = std::vector<std::string>;
    EXPECT_EQ(intersection(V{"b", "n"}, V{"n", "w"}), V{"n"});
    EXPECT_TRUE(intersection(V{"b", "n"}, V{"w"}).empty());
    // The repeated "n" of the first list appears once, at its first place.
    EXPECT_EQ(intersection(V{"n", "b", "n"}, V{"n", "b"}), (V{"n", "b"}));
}

TEST(Dice, CeilingOfUniformAndNoZero) {
    // A die is the draw times its faces, rounded up: 0.5 x 6 gives 3, 0.049 x 20 = 0.98 gives 1,
    // and 0.9999 x 20 gives 20.
    ScriptedRandom r({0.0, 0.01, 0.5, 0.999999, 0.049, 0.05, 0.9999});
    EXPECT_EQ(w6(r), 1); // a draw of exactly 0 still shows a face
    EXPECT_EQ(w6(r), 1);
    EXPECT_EQ(w6(r), 3);
    EXPECT_EQ(w6(r), 6);
    EXPECT_EQ(w20(r), 1);
    EXPECT_EQ(w20(r), 1);
    EXPECT_EQ(w20(r), 20);
    // The seven scripted draws are used up, so one more roll throws instead of inventing a value.
    EXPECT_THROW(w6(r), std::exception);
    ScriptedRandom g;
    EXPECT_EQ(gaussvalue(g, 10.0, 0.0), 10.0);
    EXPECT_EQ(g.left(), 0u); // a normal draw uses no scripted draw
}

TEST(Dice, GaussRoundsHalfToEven) {
    // Returns the same normal value whatever mean and deviation are asked for, which puts the
    // result exactly on a half.
    struct Fixed final : Random {
        double v;
        explicit Fixed(double x) : v(x) {}
        double uniform() override { return 0.0; }
        double normal(double, double) override { return v; }
    };
    Fixed a(10.5), b(11.5);
    EXPECT_EQ(gaussvalue(a, 0, 1), 10.0);
    EXPECT_EQ(gaussvalue(b, 0, 1), 12.0);
}

TEST(RuleTables, OneManeuverTableForLettersNamesAndNeeds) {
    std::string offered, worked;
    for (const Maneuver* m : maneuvers_of(ManeuverKind::attack))
        offered += m->letter;
    // The flag changes only the order: both strings hold the same twelve letters.
    for (const Maneuver* m : maneuvers_of(ManeuverKind::attack, true))
        worked += m->letter;
    EXPECT_EQ(offered, "wfgshptenbda");
    EXPECT_EQ(worked, "wfgstbpadenh");
    std::string reactions;
    for (const Maneuver* m : maneuvers_of(ManeuverKind::reaction))
        reactions += m->letter;
    EXPECT_EQ(reactions, "peambgw");
    const Maneuver* t = find_maneuver(ManeuverKind::attack, "t");
    // Stops the test here on a null pointer, since the next lines dereference it.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->display, "Todesstoß");
    EXPECT_EQ(t->rule, "Todesstoss");
    EXPECT_TRUE(t->needs_reaction);
    // One letter can stand for two rules, and the bool given to rule_for picks between them.
    EXPECT_EQ(find_maneuver(ManeuverKind::attack, "d")->rule_for(true), "Doppelschlag");
    EXPECT_EQ(find_maneuver(ManeuverKind::attack, "d")->rule_for(false), "Doppelangriff");
    // Letters belong to a kind: "t" is an attack only, while "w" occurs in both lists, so a lookup
    // needs the kind as well.
    EXPECT_EQ(find_maneuver(ManeuverKind::reaction, "t"), nullptr);
}
