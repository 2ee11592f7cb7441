#pragma once
// The lamps of a car's body, found among its materials by their glow: white or amber ones are
// head lamps, red ones tail lamps. Their glow is set as a multiple of the glow the model gives
// them, so that a lamp lit brighter than white reaches the bloom. A small lamp seen from behind
// covers a few pixels, so the tail lamps also get a glare: a soft disc over each, which reads
// as a light from any distance, with post-processing or without.
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <array>
#include <cstddef>
#include <memory>

namespace podium {

class GameObject;
class MeshRenderer;
struct MeshData;

class CarLamps {
public:
    static constexpr int k_MaxLamps = 8;

    // Looks through the renderers under `car`; lamps found before are forgotten.
    void Find(const GameObject& car);
    void Light(float headGlow, float tailGlow);

    int Count() const { return m_Count; }
    int TailLampCount() const { return m_TailCount; }
    // Where each tail lamp's glass is, in the car's frame: its middle, at its rearmost face.
    const Vector3& TailLamp(int index) const { return m_Tails[static_cast<size_t>(index)]; }
    // Discs `radius` across over every tail lamp, facing back, bright in the middle and fading
    // to nothing at the rim (vertex colours), a little behind the glass; none without tail lamps.
    std::shared_ptr<MeshData> BuildTailGlare(float radius) const;

    static bool IsLamp(const Color& emission);
    static bool IsTailLamp(const Color& emission);

private:
    struct Lamp {
        Ref<MeshRenderer> Renderer;
        size_t Material = 0;
        bool Tail = false;
    };
    void FindTailLamps(const GameObject& car, MeshRenderer& renderer, size_t material);

    std::array<Lamp, k_MaxLamps> m_Lamps{};
    int m_Count = 0;
    std::array<Vector3, k_MaxLamps> m_Tails{};
    int m_TailCount = 0;
};

} // namespace podium
