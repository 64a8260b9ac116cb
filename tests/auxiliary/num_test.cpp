/*
 * Checks the printed form of reals, the arithmetic and rounding of Num, and the parsers that turn
 * text into numbers. Num holds an integer or a real, and several checks compare its text because
 * "7" against "7.0" shows which kind came out. The tests share no state.
 */
#include "auxiliary/num.hpp"

#include <cmath>
#include <gtest/gtest.h>

using namespace tharnok;

TEST(FormatReal, ShortestRoundTripWithPointZero) {
    // 1e15 is still written out and 1e16 takes an exponent; at the small end 0.0001 stays plain
    // and 1e-5 does not. 0.1 + 0.2 needs 17 digits to read back as the same double.
    const std::vector<std::pair<double, std::string>> cases = {
        {12.0, "12.0"},
        {0.5, "0.5"},
        {1e16, "1e+16"},
        {1e-5, "1e-05"},
        {1e15, "1000000000000000.0"},
        {0.0001, "0.0001"},
        {-0.0, "-0.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-2.5, "-2.5"},
        {123.456, "123.456"},
        {1.5e-7, "1.5e-07"},
        {2.5e20, "2.5e+20"},
        {1e100, "1e+100"},
    };
    for (const auto& [v, s] : cases)
        EXPECT_EQ(format_real(v), s) << s;
}

TEST(Num, KindsStayApartThroughArithmetic) {
    EXPECT_EQ((Num(3) + Num(4)).str(), "7");
    EXPECT_EQ((Num(3) + Num(4.0)).str(), "7.0");
    EXPECT_EQ((Num(7) / Num(2)).str(), "3.5");
    // Division gives a real even when it comes out exact.
    EXPECT_EQ((Num(8) / Num(2)).str(), "4.0");
    // == compares values across kinds, while same() also needs equal kinds.
    EXPECT_TRUE(Num(1) == Num(1.0));
    EXPECT_FALSE(Num(1).same(Num(1.0)));
    // Overflow falls back to a real instead of wrapping.
    Num big = Num::integer(std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE((big + Num(1)).is_real());
}

TEST(Num, RoundsHalfToEvenAndTruncatesForPercentI) {
    EXPECT_EQ(round_half_even(2.5), 2.0);
    EXPECT_EQ(round_half_even(3.5), 4.0);
    EXPECT_EQ(round_half_even(-2.5), -2.0);
    // A small negative value rounds to a zero that prints without sign.
    EXPECT_EQ(Num(round_half_even(-0.3)).str(), "0.0");
    EXPECT_EQ(Num(round_half_even(-0.5)).str(), "0.0");
    EXPECT_EQ(fmt("%s hat %i Lep (%s)", {"Ork", Num(7.9), Num(7.9)}), "Ork hat 7 Lep (7.9)");
    // %i cuts toward zero, whereas floor_div below goes down from -3.5 to -4.
    EXPECT_EQ(fmt("%i", {Num(-7.9)}), "-7");
    EXPECT_EQ(fmt("100% %s", {"x"}), "100% x");
    EXPECT_EQ(floor_div(-7, 2), -4);
}

TEST(Parsing, IntegersAndDecimals) {
    EXPECT_TRUE(is_unsigned_int("012"));
    EXPECT_FALSE(is_unsigned_int(""));
    EXPECT_FALSE(is_unsigned_int("+1"));
    EXPECT_TRUE(is_signed_int("+1"));
    EXPECT_TRUE(is_signed_int("-0"));
    EXPECT_FALSE(is_signed_int("-"));
    EXPECT_FALSE(is_signed_int("1.5"));
    // Too large for 64 bits: no value instead of a wrapped one.
    EXPECT_EQ(parse_int("99999999999999999999"), std::nullopt);
    EXPECT_EQ(parse_int("+42"), 42);
    EXPECT_EQ(parse_decimal("-1.5"), -1.5);
    EXPECT_EQ(parse_decimal("12"), 12.0);
    for (const char* bad : {"", ".", "1.2.3", "1e5", "abc", "1,5", "+", "nan", "inf"})
        EXPECT_EQ(parse_decimal(bad), std::nullopt) << bad;
}
