#include "cars/EngineFamilies.h"

#include <array>

namespace podium {

namespace {
// Cylinders, roughness, roll-off (lower: brighter), exhaust noise, rumble, whine; then the engine's
// volume, which evens out how loud the voices come out.
constexpr std::array k_Families{
    // A small triple: thrummy, with the off-beat of its odd firing.
    EngineFamily{"city car", {3, 0.20f, 0.85f, 0.35f, 0.30f, 0.0f}, 0.8f},
    // A working diesel four: dark, clattery, a turbo hiss on top.
    EngineFamily{"van", {4, 0.28f, 1.30f, 0.60f, 0.15f, 0.15f}, 0.85f},
    // A small four: buzzy and a little rough.
    EngineFamily{"hatchback", {4, 0.15f, 0.80f, 0.40f, 0.0f, 0.0f}, 0.8f},
    // A big lazy six: dark, uneven and gruff.
    EngineFamily{"pickup", {6, 0.30f, 1.20f, 0.45f, 0.50f, 0.0f}, 0.85f},
    // A five: smooth, with the warble of its odd count.
    EngineFamily{"estate", {5, 0.12f, 0.90f, 0.30f, 0.35f, 0.0f}, 0.75f},
    // A smooth six with a clean, rounder note.
    EngineFamily{"coupe", {6, 0.08f, 0.90f, 0.25f, 0.05f, 0.0f}, 0.75f},
    // A turbo four: raspy exhaust and the turbo's whistle over it.
    EngineFamily{"rally car", {4, 0.20f, 0.70f, 0.55f, 0.10f, 0.35f}, 0.85f},
    // A V8 with the lumpy burble of its firing order.
    EngineFamily{"muscle car", {8, 0.25f, 1.00f, 0.50f, 0.90f, 0.0f}, 1.0f},
    // A sweet, free-revving four: bright and even, with a light lope.
    EngineFamily{"roadster", {4, 0.04f, 0.60f, 0.20f, 0.25f, 0.0f}, 0.8f},
    // A twelve: dense, silky and even.
    EngineFamily{"grand tourer", {12, 0.05f, 0.95f, 0.20f, 0.0f, 0.10f}, 0.7f},
    // A ten: hard-edged and bright, a little whine from the gears.
    EngineFamily{"supercar", {10, 0.07f, 0.60f, 0.35f, 0.10f, 0.15f}, 0.8f},
    // A racing eight: hard, bright and screaming, with gear whine.
    EngineFamily{"prototype", {8, 0.06f, 0.65f, 0.30f, 0.0f, 0.30f}, 0.95f},
};
} // namespace

std::span<const EngineFamily> EngineFamilies::All() { return k_Families; }

const EngineFamily* EngineFamilies::Find(std::string_view name) {
    for (const EngineFamily& family : k_Families)
        if (family.Name == name) return &family;
    return nullptr;
}

bool EngineFamilies::Apply(std::string_view name, EngineSound& engine) {
    const EngineFamily* family = Find(name);
    if (!family) return false;
    engine.SetVoice(family->Voice);
    engine.Volume = family->Volume;
    return true;
}

} // namespace podium
