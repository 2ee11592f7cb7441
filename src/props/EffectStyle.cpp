/*
 * Builds a child object whose particle system is filled from a style, and returns that system for
 * game code to emit through.
 */
#include "props/EffectStyle.h"

#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

#include <memory>

namespace podium {

ParticleSystem* AddPlacedEffect(GameObject& owner, const char* name, const EffectStyle& style) {
    auto object = std::make_unique<GameObject>(name);
    auto* system = object->AddComponent<ParticleSystem>();
    system->PlayOnAwake = false;
    system->Looping = false;
    // Particles already out do not follow the owner when it moves.
    system->WorldSpace = true;
    system->MaxParticles = style.MaxParticles;
    system->Lifetime = style.Lifetime;
    system->LifetimeRandomness = style.LifetimeRandomness;
    system->StartSpeed = style.StartSpeed;
    system->SpeedRandomness = style.SpeedRandomness;
    system->StartSize = style.StartSize;
    system->EndSize = style.EndSize;
    system->StartColor = style.StartColor;
    system->EndColor = style.EndColor;
    system->Gravity = style.Gravity;
    system->Drag = style.Drag;
    system->Stretch = style.Stretch;
    system->ShapeRadius = style.Radius;
    system->Additive = style.Additive;
    // The child's ownership passes to the owner here, so the raw pointer returned is good only
    // while that child lives.
    owner.AdoptChild(std::move(object));
    return system;
}

} // namespace podium
