#pragma once
// What a car throws off as it drives: tyre smoke and dark marks on the road where a tyre slides,
// dust where it runs on grass, sand or snow, spray off a wet road, sparks where the body scrapes a barrier, and for the
// player's car streaks rushing past the camera near top speed. Its tail lamps flare while it
// brakes; at night its lamps are lit and it lights the road ahead with its headlights. The effects are made when the car starts; the car itself is not
// touched, so a race without a screen runs the same.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "props/CarLamps.h"

#include <array>

namespace podium {

class CarController;
class CarSounds;
class Light;
class MeshRenderer;
class ParticleSystem;
class SkidMarks;

class CarEffects : public Component {
    PODIUM_COMPONENT(CarEffects)
public:
    float MarkSlip = 0.3f;           // a tyre sliding more than this marks the road...
    float SmokeSlip = 0.4f;          // ...and smokes beyond this, fully at SmokeSlip + 0.4
    float SmokePerSecond = 28.0f;    // puffs per second from one tyre at full slide
    float LooseFriction = 0.8f;      // ground gripping less than this is grass, sand or snow
    float DustPerSecond = 22.0f;     // puffs per second from one tyre at 25 m/s off the road
    float SprayPerSecond = 12.0f;    // puffs per second from one tyre at 40 m/s on a wet road
    float SparksPerSecond = 140.0f;  // at a hard scrape
    float SpeedLinesFrom = 0.72f;    // fraction of the top speed where streaks begin
    bool SpeedLines = false;         // the car the camera follows
    Vector3 HeadlightPosition{0.0f, 0.15f, 2.1f};   // where the headlights shine from, in the car's frame
    // How brightly the lamps glow, as multiples of the glow the car's model gives them.
    float HeadlampNightGlow = 2.6f;
    float TaillampNightGlow = 1.8f;
    float BrakeGlow = 3.4f;          // tail lamps at full brake, day or night

    template <class V> void VisitFields(V& v) {
        v("MarkSlip", MarkSlip);
        v("SmokeSlip", SmokeSlip);
        v("SmokePerSecond", SmokePerSecond);
        v("LooseFriction", LooseFriction);
        v("DustPerSecond", DustPerSecond);
        v("SprayPerSecond", SprayPerSecond);
        v("SparksPerSecond", SparksPerSecond);
        v("SpeedLinesFrom", SpeedLinesFrom);
        v("SpeedLines", SpeedLines);
        v("HeadlightPosition", HeadlightPosition);
        v("HeadlampNightGlow", HeadlampNightGlow);
        v("TaillampNightGlow", TaillampNightGlow);
        v("BrakeGlow", BrakeGlow);
    }

    void OnStart() override;
    void OnLateUpdate() override;
    void OnDisable() override;

    ParticleSystem* Smoke() const { return m_Smoke.Get(); }
    ParticleSystem* Dust() const { return m_Dust.Get(); }
    ParticleSystem* Spray() const { return m_Spray.Get(); }   // only where it rains
    ParticleSystem* Sparks() const { return m_Sparks.Get(); }
    ParticleSystem* Streaks() const { return m_Streaks.Get(); }
    SkidMarks* Marks() const { return m_Marks.Get(); }
    Light* Headlight() const { return m_Headlight.Get(); }
    const CarLamps& Lamps() const { return m_Lamps; }
    // The glare over the tail lamps: drawn at night and while braking, else off.
    MeshRenderer* TailGlare() const { return m_Glare.Get(); }
    // 0 off .. 1 fully lit, following the brake pedal with a short lag.
    float BrakeLight() const { return m_BrakeLight; }

private:
    void CreateEffects();
    void Wheels(float dt);
    void Scrape(float dt);
    void Streak(float dt);
    void CreateGlare(GameObject& car);
    void LightLamps(float dt);

    Ref<CarController> m_Car;
    Ref<CarSounds> m_Sounds;
    Ref<ParticleSystem> m_Smoke, m_Dust, m_Spray, m_Sparks, m_Streaks;
    Ref<SkidMarks> m_Marks;
    Ref<Light> m_Headlight;
    CarLamps m_Lamps;
    Ref<MeshRenderer> m_Glare;
    float m_BrakeLight = 0.0f;
    uint64_t m_Rng = 0x9E3779B97F4A7C15ull;
};

} // namespace podium
