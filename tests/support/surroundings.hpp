#pragma once
// A fighter's surroundings without an encounter: scripted dice, collected output,
// rule tables the test fills, and plain fields for the light, the debug switch, the
// ground and the shots the fighters ask for. Fighter tests stand their fighters here
// (`Build::into`, support/builder.hpp).

#include "auxiliary/output.hpp"
#include "auxiliary/random.hpp"
#include "auxiliary/ruledata.hpp"
#include "combatant/combatant.hpp"
#include "combatant/surroundings.hpp"

#include <deque>
#include <string>
#include <vector>

namespace tharnok::testing {

struct FakeSurroundings final : Surroundings {
    ScriptedRandom rng;
    CollectOutput out;
    RuleData data;
    int light = 0;
    bool debug = false;
    std::vector<std::string> ground;
    std::vector<Shot> shots;
    // A deque keeps the fighters in place while more are stood here.
    std::deque<combatant> fighters;

    FakeSurroundings() = default;
    FakeSurroundings(const FakeSurroundings&) = delete;
    FakeSurroundings& operator=(const FakeSurroundings&) = delete;

    Services& services() const override { return services_; }
    int light_modifier() const override { return light; }
    bool debug_on() const override { return debug; }
    void put_on_ground(const std::string& weapon) override { ground.push_back(weapon); }
    void resolve_ranged(const Shot& shot) override { shots.push_back(shot); }

    void dice(int sides, std::initializer_list<int> faces) {
        for (int f : faces)
            rng.push_die(sides, f);
    }

private:
    mutable Services services_{rng, out, data};
};

} // namespace tharnok::testing
