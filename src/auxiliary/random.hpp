#pragma once
// The one random source of the program, always injected: rules take it from the
// services of their combat list, never from a global.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>

namespace tharnok {

class Random {
public:
    virtual ~Random() = default;
    // A uniform real in [0, 1).
    virtual double uniform() = 0;
    // A normal draw with the given mean and standard deviation.
    virtual double normal(double mean, double sd) = 0;
    // The number that starts these draws again (tharnok-cli --seed); none for a
    // source that is no seeded engine.
    virtual std::optional<std::uint64_t> seed() const { return std::nullopt; }
};

// A seed of the engine's whole seed width (64 bits), mixed by a seed sequence from
// several values of the system's random device.
std::uint64_t fresh_seed();

// The program's default: a standard engine seeded from the system, or from a seed.
class EngineRandom final : public Random {
public:
    EngineRandom();
    explicit EngineRandom(std::uint64_t seed);
    double uniform() override;
    double normal(double mean, double sd) override;
    std::optional<std::uint64_t> seed() const override { return seed_; }

private:
    std::uint64_t seed_;
    std::mt19937_64 engine_;
};

// Replays given uniform draws in order; a normal draw gives exactly its mean and
// uses no draw. Running out throws RandomExhausted.
class ScriptedRandom final : public Random {
public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::deque<double> draws) : draws_(std::move(draws)) {}
    void push(double u) { draws_.push_back(u); }
    // Queues the uniform draw that makes w6 (sides 6) or w20 (sides 20) show `face`.
    void push_die(int sides, int face);
    std::size_t left() const { return draws_.size(); }
    double uniform() override;
    double normal(double mean, double sd) override;

private:
    std::deque<double> draws_;
};

// Dice: the ceiling of u * sides. A u of exactly 0 would show 0, which no die can;
// such a draw counts as 1.
int w6(Random& r);
int w20(Random& r);
int roll_die(Random& r, int sides);

// A normal draw rounded half to even to a whole-valued real.
double gaussvalue(Random& r, double mean, double sd);

} // namespace tharnok
