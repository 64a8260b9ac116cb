#pragma once
// What a melee roll or a shot gives back: the quality of the roll, or one of three
// markers. Kept as a small type so that no caller compares loose texts.

#include "auxiliary/num.hpp"

namespace tharnok {

class RollResult {
public:
    enum class Kind {
        quality, // a roll was made; quality() is effective value - roll
        perfect, // a successful attack whose 1 was confirmed
        nan,     // nothing happened, nothing spent (no fitting action, condition)
        decide,  // refused before the roll, nothing spent; ask for a new decision
    };

    static RollResult of(Num quality) { return RollResult(Kind::quality, quality); }
    // A made attack, parade or shot: after a 20 the quality is below 0 in every case.
    static RollResult of_roll(Num quality, int roll) {
        return of(roll == 20 && quality >= Num(0) ? Num(-1) : quality);
    }
    static RollResult perfect() { return RollResult(Kind::perfect, Num(0)); }
    static RollResult nan() { return RollResult(Kind::nan, Num(0)); }
    static RollResult decide() { return RollResult(Kind::decide, Num(0)); }

    Kind kind() const { return kind_; }
    bool is_quality() const { return kind_ == Kind::quality; }
    bool is_perfect() const { return kind_ == Kind::perfect; }
    bool is_nan() const { return kind_ == Kind::nan; }
    bool is_decide() const { return kind_ == Kind::decide; }
    // The quality of a made roll; 0 for the markers.
    Num quality() const { return quality_; }
    // "perfect", or a quality of 0 or more.
    bool success() const { return kind_ == Kind::perfect || (kind_ == Kind::quality && quality_ >= Num(0)); }
    // A made roll below 0.
    bool failure() const { return kind_ == Kind::quality && quality_ < Num(0); }

    friend bool operator==(const RollResult& a, const RollResult& b) {
        return a.kind_ == b.kind_ && (a.kind_ != Kind::quality || a.quality_.same(b.quality_));
    }

private:
    RollResult(Kind k, Num q) : kind_(k), quality_(q) {}
    Kind kind_;
    Num quality_;
};

} // namespace tharnok
