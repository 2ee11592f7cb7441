#pragma once
// How a placed effect looks and moves (smoke, dust, sparks, speed streaks, rain, snow), and a
// particle system made to that look under an owner. Placed effects never emit on their own: game
// code puts each particle where it belongs.
#include "platform/core/Math.h"

#include <cstdint>

namespace podium {

class GameObject;
class ParticleSystem;

struct EffectStyle {
    int MaxParticles = 200;
    float Lifetime = 1.0f;           // seconds
    float LifetimeRandomness = 0.4f;
    float StartSpeed = 0.5f;         // m/s in a random direction, on top of the velocity given
    float SpeedRandomness = 0.5f;
    float StartSize = 0.5f, EndSize = 0.5f;   // metres
    Color StartColor{1.0f, 1.0f, 1.0f, 1.0f}, EndColor{1.0f, 1.0f, 1.0f, 0.0f};
    Vector3 Gravity{0.0f};
    float Drag = 0.0f;
    float Stretch = 0.0f;            // seconds of motion drawn as a streak
    float Radius = 0.0f;             // spread around the point given
    bool Additive = false;
};

ParticleSystem* AddPlacedEffect(GameObject& owner, const char* name, const EffectStyle& style);

// Random numbers of an effect's own (xorshift), 0..1: effects never move the game's sequence.
inline float NextEffectFloat(uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
}

} // namespace podium
