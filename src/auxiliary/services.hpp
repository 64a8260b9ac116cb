#pragma once
// What every rule procedure may use besides the encounter itself: the random
// source, the output sink and the rule tables. Owned by the front end for the
// whole run; combat lists (and their undo copies) refer to the same services.

#include "auxiliary/output.hpp"
#include "auxiliary/random.hpp"
#include "auxiliary/ruledata.hpp"

namespace tharnok {

struct Services {
    Random& rng;
    Output& out;
    const RuleData& data;
};

} // namespace tharnok
