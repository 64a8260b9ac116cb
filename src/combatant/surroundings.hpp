#pragma once
// What a fighter sees of the encounter it stands in: the services, the light, the
// debug switch, the ground it drops weapons on, and the one request it sends back up
// (the shot at the end of an aiming). The combat list implements it; fighter tests
// hand in a small fake, so no fighter needs a whole encounter.

#include "auxiliary/num.hpp"
#include "auxiliary/services.hpp"

#include <cstdint>
#include <string>

namespace tharnok {

struct Shot;

class Surroundings {
public:
    virtual ~Surroundings() = default;
    virtual Services& services() const = 0;
    // The modifier of the current light; a DataError when the light table lacks it.
    virtual int light_modifier() const = 0;
    // True while the debug switch is on: rolls print their debug lines.
    virtual bool debug_on() const = 0;
    // A weapon that leaves a fighter's hand (fumbled, disarmed) lies on the ground.
    virtual void put_on_ground(const std::string& weapon) = 0;
    // The shot at the end of an aiming, by the shooter in its slot.
    virtual void resolve_ranged(const Shot& shot) = 0;

protected:
    Surroundings() = default;
    Surroundings(const Surroundings&) = default;
    Surroundings& operator=(const Surroundings&) = default;
};

} // namespace tharnok
