/*
 * Turns uniform and normal draws from a Random into dice faces and rounded values. The dice and
 * gaussvalue reach the source only through its virtual calls, so an engine and a scripted queue
 * are interchangeable.
 */
#include "auxiliary/random.hpp"

#include "auxiliary/errors.hpp"
#include "auxiliary/num.hpp"

#include <cmath>

namespace tharnok {

std::uint64_t fresh_seed() {
    // One device value alone is 32 bits: among a hundred thousand runs two would
    // likely roll the same dice.
    std::random_device device;
    std::seed_seq sequence{device(), device(), device(), device()};
    std::uint32_t words[2];
    sequence.generate(words, words + 2);
    // The cast comes before the shift, since shifting a 32-bit value by 32 bits is undefined.
    return (static_cast<std::uint64_t>(words[0]) << 32) | words[1];
}

EngineRandom::EngineRandom() : EngineRandom(fresh_seed()) {}
EngineRandom::EngineRandom(std::uint64_t seed) : seed_(seed), engine_(seed) {}

double EngineRandom::uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

double EngineRandom::normal(double mean, double sd) {
    // The negated test also catches a NaN sd; the engine does not advance here.
    if (!(sd > 0.0) || !std::isfinite(sd)) return mean;
    return std::normal_distribution<double>(mean, sd)(engine_);
}

// Face 3 of 6 queues 2.5 / 6, and roll_die takes the ceiling of 2.5, which is 3.
void ScriptedRandom::push_die(int sides, int face) {
    // The middle of the face's interval, so ceil(u * sides) == face exactly.
    push((face - 0.5) / sides);
}

double ScriptedRandom::uniform() {
    if (draws_.empty()) throw RandomExhausted("Die vorgegebenen Zufallszahlen sind aufgebraucht.");
    double u = draws_.front();
    draws_.pop_front();
    return u;
}

double ScriptedRandom::normal(double mean, double) { return mean; }

int roll_die(Random& r, int sides) {
    double u = r.uniform();
    double v = std::ceil(u * sides);
    // Written negated so that NaN also gives 1.
    if (!(v >= 1.0)) return 1;
    if (v > sides) return sides;
    return static_cast<int>(v);
}

int w6(Random& r) { return roll_die(r, 6); }
int w20(Random& r) { return roll_die(r, 20); }

double gaussvalue(Random& r, double mean, double sd) { return round_half_even(r.normal(mean, sd)); }

} // namespace tharnok
