#pragma once
// The engine each family of cars has: its cylinders and the character of its voice. The model
// generator looks up the family by the kind of car ("pickup", "rally car") and copies the voice
// onto the car's engine sound, so that a pickup lopes, a rally car rasps and whistles, and a
// prototype screams.
#include "platform/vehicle/EngineSound.h"

#include <span>
#include <string_view>

namespace podium {

struct EngineFamily {
    std::string_view Name;
    EngineVoice Voice;
    float Volume = 0.8f; // the engine sound's volume
};

class EngineFamilies {
public:
    static std::span<const EngineFamily> All();
    // The family of that name; null when there is none.
    static const EngineFamily* Find(std::string_view name);
    // Gives `engine` the voice and volume of the named family; false (and `engine` unchanged) for a name
    // that is not a family.
    static bool Apply(std::string_view name, EngineSound& engine);
};

} // namespace podium
