/*
 * Calculates with numbers that are whole or real, prints them, and checks or converts text from
 * outside. Sums, differences and products of whole numbers stay whole until they overflow 64 bits
 * and are then redone as doubles. parse_int and parse_decimal check the form of the text before
 * std::from_chars converts it, and report bad input by an empty optional. The UTF-8 checks and
 * messages all rest on utf8_valid_prefix.
 */
#include "auxiliary/num.hpp"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <limits>

namespace tharnok {

// Drops the fraction toward zero, so -2.7 gives -2. Casting a NaN or a double outside the 64-bit
// range is undefined, so NaN becomes 0 and values from 9.2e18 on, just below 2^63, go to the
// nearest end of the range.
std::int64_t Num::trunc() const {
    if (!real_) return i_;
    if (std::isnan(d_)) return 0;
    constexpr double lim = 9.2e18;
    if (d_ >= lim) return std::numeric_limits<std::int64_t>::max();
    if (d_ <= -lim) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d_);
}

std::string Num::str() const { return real_ ? format_real(d_) : std::to_string(i_); }

// The builtin reports an overflow instead of running into undefined signed arithmetic. The sum is
// then taken in double: 9223372036854775807 + 1 becomes a real of about 9.22e18, with the
// precision of a double.
Num operator+(Num a, Num b) {
    if (a.is_int() && b.is_int()) {
        long long r = 0;
        if (!__builtin_add_overflow(a.i_, b.i_, &r)) return Num(r);
    }
    return Num(a.value() + b.value());
}

Num operator-(Num a, Num b) {
    if (a.is_int() && b.is_int()) {
        long long r = 0;
        if (!__builtin_sub_overflow(a.i_, b.i_, &r)) return Num(r);
    }
    return Num(a.value() - b.value());
}

Num operator*(Num a, Num b) {
    if (a.is_int() && b.is_int()) {
        long long r = 0;
        if (!__builtin_mul_overflow(a.i_, b.i_, &r)) return Num(r);
    }
    return Num(a.value() * b.value());
}

Num operator/(Num a, Num b) {
    // Division by zero never happens in the rules' own data paths; give 0.0
    // rather than inf/NaN so a faulty data file cannot poison later output.
    if (b.value() == 0.0) return Num(0.0);
    // Whole operands are divided as doubles too, so 7 / 2 gives 3.5; floor_div is the whole-number
    // division.
    return Num(a.value() / b.value());
}

// Two whole numbers are compared as integers because doubles cannot tell 9007199254740993 from
// 9007199254740992. A NaN compares as unordered, hence the partial ordering.
std::partial_ordering Num::compare(Num o) const {
    if (!real_ && !o.real_) return i_ <=> o.i_;
    return value() <=> o.value();
}


std::string format_real(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double.
    // The code below only places the point among them.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    // sci looks like "-1.2345e+02": split mantissa digits and exponent.
    auto epos = sci.find('e');
    std::string mant = sci.substr(0, epos);
    int exp = std::stoi(sci.substr(epos + 1));
    bool neg = !mant.empty() && mant[0] == '-';
    if (neg) mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    std::string out = neg ? "-" : "";
    // Very small and very large values keep the exponent, with at least two digits: 0.00001 prints
    // as "1e-05" and 10000000000000000 as "1e+16".
    if (exp < -4 || exp >= 16) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char ebuf[16];
        int n = std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
        out.append(ebuf, static_cast<std::size_t>(n));
        return out;
    }
    if (exp < 0) {
        // 0.00123 has the digits 123 and exponent -3, so two zeros follow the point.
        out += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
        return out;
    }
    // Digits before the point: 1500 has digits 15 and exponent 3, so intlen is 4 and two zeros are
    // added, giving "1500.0". The ".0" keeps a real distinguishable from a whole number. 12.34 has
    // intlen 2 and is split after "12".
    auto intlen = static_cast<std::size_t>(exp) + 1;
    if (digits.size() <= intlen) {
        out += digits + std::string(intlen - digits.size(), '0') + ".0";
    } else {
        out += digits.substr(0, intlen) + "." + digits.substr(intlen);
    }
    return out;
}

// Adding 0.0 turns the -0.0 of a small negative value into 0.0, which prints without sign.
double round_half_even(double v) { return std::nearbyint(v) + 0.0; }

// In the default rounding mode a half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4. Reals
// beyond the 64-bit range end at its limits through trunc.
Num round_to_int(Num x) { return x.is_int() ? x : Num::integer(Num(round_half_even(x.value())).trunc()); }

// Rounds toward minus infinity, where C++ division rounds toward zero: for -7 and 2 the quotient
// is -3 with a remainder, the signs differ, so the result is -4. A zero divisor gives 0. The
// lowest value divided by -1 does not fit into 64 bits and is returned unchanged.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    if (b == 0) return 0;
    if (a == std::numeric_limits<std::int64_t>::min() && b == -1) return a;
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::string too_large_text(const std::string& written) {
    return "\"" + written + "\" ist zu groß (höchstens " + std::to_string(MAX_WHOLE) + ").";
}

bool within_range(Num v) {
    // Both ends are compared separately because the lowest 64-bit value has no positive
    // counterpart to take as its magnitude.
    if (v.is_int()) return v.int_value() <= MAX_WHOLE && v.int_value() >= -MAX_WHOLE;
    return std::isfinite(v.value()) && std::fabs(v.value()) <= MAX_MAGNITUDE;
}

// Returns the index of the first byte of the first faulty sequence, or the full length when there
// is none. Lead bytes 0x80 to 0xC1 and those above 0xF4 can start no valid character.
std::size_t utf8_valid_prefix(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07u;
        } else {
            return i;
        }
        // A character cut off at the end is faulty from its lead byte on.
        if (i + len > n) return i;
        for (std::size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0u) != 0x80u) return i;
            // Each continuation byte adds six bits: "ü" is C3 BC, so 0x03 shifted by six plus 0x3C
            // gives 0xFC.
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms, surrogates and code points beyond Unicode.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += len;
    }
    return n;
}

bool valid_utf8(std::string_view s) { return utf8_valid_prefix(s) == s.size(); }

std::string utf8_fault(std::string_view s) {
    const std::size_t at = utf8_valid_prefix(s);
    if (at == s.size()) return "";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(s[at])));
    // The position counts bytes, not characters, and starts at 1: a byte 0xFF after "ab" is
    // reported at 3.
    return "kein gültiges UTF-8 (Byte " + std::string(hex) + " an Stelle " + std::to_string(at + 1) + ")";
}

// Copies the valid stretches and writes each faulty byte as \x and two hex digits, so the result
// is valid UTF-8 whatever came in. Every pass that goes on removes at least one byte, so the loop
// ends.
std::string shown_bytes(std::string_view s) {
    std::string out;
    while (!s.empty()) {
        const std::size_t good = utf8_valid_prefix(s);
        out.append(s.substr(0, good));
        if (good == s.size()) break;
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(s[good])));
        out += hex;
        s.remove_prefix(good + 1);
    }
    return out;
}

std::string Scalar::str() const { return is_text() ? text() : num().str(); }

// Text and number never match, so the text "5" differs from the number 5.
bool Scalar::same(const Scalar& o) const {
    if (is_text() != o.is_text()) return false;
    return is_text() ? text() == o.text() : num().same(o.num());
}

bool is_unsigned_int(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool is_signed_int(std::string_view s) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    return is_unsigned_int(s);
}

// Takes an optional sign and digits with at most one point. "5." and ".5" are accepted; a lone
// point, an exponent such as "1e3", "inf" and a value out of double's range are refused.
std::optional<double> parse_decimal(std::string_view s) {
    std::string_view body = s;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
    auto dot = body.find('.');
    std::string_view ip = body.substr(0, dot);
    std::string_view fp = dot == std::string_view::npos ? std::string_view{} : body.substr(dot + 1);
    if (ip.empty() && fp.empty()) return std::nullopt;
    if ((!ip.empty() && !is_unsigned_int(ip)) || (!fp.empty() && !is_unsigned_int(fp))) return std::nullopt;
    if (dot != std::string_view::npos && fp.find('.') != std::string_view::npos) return std::nullopt;
    std::string norm(s);
    // from_chars accepts a leading minus but no plus.
    if (!norm.empty() && norm[0] == '+') norm.erase(0, 1);
    double v = 0;
    auto res = std::from_chars(norm.data(), norm.data() + norm.size(), v);
    if (res.ec != std::errc() || res.ptr != norm.data() + norm.size()) return std::nullopt;
    return v;
}

// Replaces every comma, so "1,5" becomes "1.5", while "1.234,5" becomes "1.234.5", which
// parse_decimal refuses.
std::string with_decimal_point(std::string_view s) {
    std::string out(s);
    for (auto& ch : out)
        if (ch == ',') ch = '.';
    return out;
}

// Returns the first whole number in the line beyond MAX_WHOLE, as written and with a minus
// directly before it, or nothing.
std::optional<std::string> too_large_number(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] < '0' || line[i] > '9') {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9')
            ++i;
        // Digits next to a point belong to a real, which has a range of its own.
        const bool in_real = (start > 0 && line[start - 1] == '.') || (i < line.size() && line[i] == '.');
        // In "12.5" both runs are skipped: 12 has the point after it, 5 before it.
        if (in_real) continue;
        const bool negative = start > 0 && line[start - 1] == '-';
        std::string run(negative ? "-" : "");
        run.append(line.substr(start, i - start));
        std::int64_t v = 0;
        auto res = std::from_chars(run.data(), run.data() + run.size(), v);
        // When the digits do not even fit into 64 bits, from_chars leaves v at 0, so the error
        // code must be tested as well.
        if (res.ec == std::errc::result_out_of_range || v > MAX_WHOLE || v < -MAX_WHOLE) return run;
    }
    return std::nullopt;
}

std::optional<std::int64_t> parse_int(std::string_view s) {
    if (!is_signed_int(s)) return std::nullopt;
    // is_signed_int has ruled out an empty text, so the first character exists. Too many digits
    // for 64 bits end in nullopt below.
    if (s[0] == '+') s.remove_prefix(1);
    std::int64_t v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string FmtArg::as_int() const {
    if (n_) return std::to_string(n_->trunc());
    return s_;
}

// Arguments are used up in order by %s and %i; with 7.9, %i prints 7. Placeholders left without an
// argument stay in the text as written, surplus arguments are ignored, and inserted text is not
// searched for placeholders.
std::string fmt(std::string_view format, std::initializer_list<FmtArg> args) {
    std::string out;
    auto it = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'i') &&
            it != args.end()) {
            out += format[i + 1] == 's' ? it->str() : it->as_int();
            ++it;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

} // namespace tharnok
