#pragma once
// What the weather and the light of a circuit ask of its effects: rain or snow falling around
// the camera, the colour of the dust that cars throw up off the road, and whether cars drive
// with their lamps lit (night). A level carries one; without it the day is dry and bright.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace podium {

class ParticleSystem;

enum class Precipitation { None, Rain, Snow };

class TrackConditions : public Component {
    PODIUM_COMPONENT(TrackConditions)
public:
    Precipitation Falling = Precipitation::None;
    float FallRate = 500.0f;                     // drops or flakes per second around the camera
    Color DustColor{0.62f, 0.52f, 0.38f, 0.45f}; // alpha: how thick a fresh cloud is
    bool Headlights = false;                     // cars light the road ahead

    template <class V> void VisitFields(V& v) {
        v("Falling", Falling);
        v("FallRate", FallRate);
        v("DustColor", DustColor);
        v("Headlights", Headlights);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

    // The first active conditions, else dry daylight.
    static const TrackConditions& Active();
    // The rain or snow, once there is any.
    ParticleSystem* Fall() const { return m_Fall.Get(); }

private:
    void CreateFall();

    Ref<ParticleSystem> m_Fall;
    Vector3 m_LastEye{0.0f};
    bool m_SawEye = false;
    uint64_t m_Rng = 0x2545F4914F6CDD1Dull;
};

} // namespace podium
