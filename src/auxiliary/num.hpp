#pragma once
// Numbers as the rules see them: a whole number and a real stay apart, because they
// print differently ("12" against "12.0") and the save file must keep the kind.
// Arithmetic follows the rules' own convention: int op int stays int (except true
// division), anything with a real gives a real. Integer overflow falls back to a
// real instead of being undefined.

#include <cmath>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tharnok {

class Num {
public:
    constexpr Num() = default;
    constexpr Num(int v) : real_(false), i_(v) {}
    constexpr Num(long v) : real_(false), i_(v) {}
    constexpr Num(long long v) : real_(false), i_(v) {}
    constexpr Num(double v) : real_(true), d_(v) {}

    static Num real(double v) { return Num(v); }
    static Num integer(std::int64_t v) { return Num(static_cast<long long>(v)); }

    bool is_int() const { return !real_; }
    bool is_real() const { return real_; }
    // The value as a double, whatever the kind.
    double value() const { return real_ ? d_ : static_cast<double>(i_); }
    // The integer (only meaningful for is_int()).
    std::int64_t int_value() const { return real_ ? 0 : i_; }
    // Fraction dropped toward zero ("%i"); saturates for reals out of range or NaN.
    std::int64_t trunc() const;
    // The same value as a real.
    Num as_real() const { return Num(value()); }
    // Printed form: integers plainly, reals in shortest round-trip form with ".0".
    std::string str() const;

    friend Num operator+(Num a, Num b);
    friend Num operator-(Num a, Num b);
    friend Num operator*(Num a, Num b);
    friend Num operator/(Num a, Num b); // always a real
    Num operator-() const { return Num(0) - *this; }
    Num& operator+=(Num o) { return *this = *this + o; }
    Num& operator-=(Num o) { return *this = *this - o; }
    Num& operator*=(Num o) { return *this = *this * o; }

    friend bool operator==(Num a, Num b) { return a.compare(b) == 0; }
    friend std::partial_ordering operator<=>(Num a, Num b) { return a.compare(b); }
    // Exact equality of kind and value (what a save round trip must keep).
    // Alike in kind and value (a real's sign of zero included; NaN is alike to NaN).
    bool same(Num o) const {
        if (real_ != o.real_) return false;
        if (!real_) return i_ == o.i_;
        return std::signbit(d_) == std::signbit(o.d_) && (d_ == o.d_ || (std::isnan(d_) && std::isnan(o.d_)));
    }

private:
    std::partial_ordering compare(Num o) const;
    bool real_ = false;
    // One of the two, as `real_` says (16 bytes: fighters hold many numbers).
    union {
        std::int64_t i_ = 0;
        double d_;
    };
};

// Shortest decimal form that reads back to the same double; ".0" on whole values,
// exponent form ("1e+16", "1e-05") when the decimal exponent is < -4 or >= 16.
std::string format_real(double v);

// Round half to even (2.5 -> 2, 3.5 -> 4), as the rules round everywhere.
double round_half_even(double v);
// round(x) of the rules: half to even, to an integer (an integer stays as it is;
// a real out of range saturates as trunc() does).
Num round_to_int(Num x);

// Division of whole numbers that rounds toward minus infinity (-7 / 2 is -4).
std::int64_t floor_div(std::int64_t a, std::int64_t b);

// A field that holds a text or a number ("extra", "inibasis", onstore arguments ...).
class Scalar {
public:
    Scalar() : v_(Num(0)) {}
    Scalar(Num n) : v_(n) {}
    Scalar(int n) : v_(Num(n)) {}
    Scalar(long n) : v_(Num(n)) {}
    Scalar(long long n) : v_(Num(n)) {}
    Scalar(double n) : v_(Num(n)) {}
    Scalar(std::string s) : v_(std::move(s)) {}
    Scalar(const char* s) : v_(std::string(s)) {}

    bool is_text() const { return std::holds_alternative<std::string>(v_); }
    bool is_num() const { return !is_text(); }
    const std::string& text() const { return std::get<std::string>(v_); }
    Num num() const { return std::get<Num>(v_); }
    // Printed form: a text as it stands, a number as Num::str().
    std::string str() const;
    // True when this is the text t.
    bool is(std::string_view t) const { return is_text() && text() == t; }
    bool same(const Scalar& o) const;
    friend bool operator==(const Scalar& a, const Scalar& b) { return a.same(b); }

private:
    std::variant<Num, std::string> v_;
};

// Text parsing helpers (no locale, no exceptions).
bool is_unsigned_int(std::string_view s);
bool is_signed_int(std::string_view s);
// A decimal number: optional sign, digits, optional "." fraction (also ".5", "5.").
std::optional<double> parse_decimal(std::string_view s);
// A real as typed at the table: the German decimal comma written as the point
// ("14,5" -> "14.5"); anything else unchanged.
std::string with_decimal_point(std::string_view s);
// A whole number with optional sign; nullopt when malformed or out of range.
std::optional<std::int64_t> parse_int(std::string_view s);
// The largest magnitude of a number typed at the command line or written in a data
// file, and of a value the rules reach by adding such numbers up (life points after
// damage, initiative): 10^15, far beyond any table, and every whole number up to it is
// exact as a real.
inline constexpr double MAX_MAGNITUDE = 1.0e15;
inline constexpr std::int64_t MAX_WHOLE = 1'000'000'000'000'000;
// The largest magnitude of a number in a save file: a hundred times MAX_MAGNITUDE.
// The room above MAX_MAGNITUDE is for what play builds from bounded numbers (a draw
// around a mean, sums, a value lowered wound by wound), so every file the program
// writes loads again; the overview's cells add at most a few dozen such numbers and
// stay far inside 64 bits, so no cell is cut off at the largest whole number.
inline constexpr double MAX_SAVED_MAGNITUDE = 1.0e17;
inline constexpr std::int64_t MAX_SAVED_WHOLE = 100'000'000'000'000'000;
static_assert(static_cast<double>(MAX_WHOLE) == MAX_MAGNITUDE && static_cast<double>(MAX_SAVED_WHOLE) == MAX_SAVED_MAGNITUDE);
// True when the value is finite and within MAX_MAGNITUDE.
bool within_range(Num v);
// How a data file's number beyond MAX_MAGNITUDE, as `written`, is refused.
std::string too_large_text(const std::string& written);

// The first whole number written in `line` (a run of digits, with the sign before it,
// not part of a real) that lies beyond MAX_MAGNITUDE, as written.
std::optional<std::string> too_large_number(std::string_view line);

// UTF-8 text: the length of the valid start of `s` (overlong forms, surrogates and
// code points beyond Unicode count as invalid), whether all of it is valid, the
// German description of the first fault ("" when none: "kein gültiges UTF-8 (Byte
// 0xF6 an Stelle 2)"), and `s` with every invalid byte written as \xF6, for messages.
std::size_t utf8_valid_prefix(std::string_view s);
bool valid_utf8(std::string_view s);
std::string utf8_fault(std::string_view s);
std::string shown_bytes(std::string_view s);

// One argument of a message format: "%s" inserts its printed form, "%i" its
// integer value with the fraction dropped toward zero.
class FmtArg {
public:
    FmtArg(std::string_view s) : s_(s), n_(std::nullopt) {}
    FmtArg(const std::string& s) : s_(s), n_(std::nullopt) {}
    FmtArg(const char* s) : s_(s), n_(std::nullopt) {}
    FmtArg(Num n) : s_(n.str()), n_(n) {}
    FmtArg(int n) : FmtArg(Num(n)) {}
    FmtArg(long long n) : FmtArg(Num(n)) {}
    FmtArg(long n) : FmtArg(Num(n)) {}
    FmtArg(double n) : FmtArg(Num(n)) {}
    FmtArg(const Scalar& s) : s_(s.str()), n_(s.is_num() ? std::optional<Num>(s.num()) : std::nullopt) {}
    const std::string& str() const { return s_; }
    std::string as_int() const;

private:
    std::string s_;
    std::optional<Num> n_;
};

// Replaces each "%s" / "%i" in order by the next argument. Other "%" stay.
std::string fmt(std::string_view format, std::initializer_list<FmtArg> args);

// Joins texts with a separator.
std::string join(const std::vector<std::string>& parts, std::string_view sep);

} // namespace tharnok
