/*
 * Builds a car's visual effects as child objects once at the start, then feeds them every late
 * update from the car's state. Wheel contacts drive marks, smoke, spray and dust; the scrape
 * reported by CarSounds drives sparks; speed drives streaks; the brake pedal drives the lamps and
 * their glare. Emission rates are per second and are scaled by the frame time. An effect that was
 * not created leaves its reference empty, and the per-frame code takes that as a reason to skip
 * it.
 */
#include "props/CarEffects.h"

#include "cars/CarSounds.h"
#include "platform/assets/MeshFilter.h"
#include "platform/core/GameObject.h"
#include "platform/core/RunOptions.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkidMarks.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WheelCollider.h"
#include "props/EffectStyle.h"
#include "props/TrackConditions.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace podium {

PODIUM_REGISTER_COMPONENT(CarEffects)

namespace {
// A tyre creeping sideways at walking pace leaves nothing behind.
constexpr float k_MinSlideMps = 2.5f;
// Dust, sparks and spray start at their Min speed and grow in proportion to the speed above it.
constexpr float k_MinDustMps = 3.0f;
constexpr float k_FullDustMps = 25.0f;
constexpr float k_MinScrapeMps = 3.0f;
constexpr float k_MinSprayMps = 8.0f, k_FullSprayMps = 40.0f;
// Brake lamps come on at once and fade in a moment, so a driver dabbing the pedal does not
// make them flicker from frame to frame.
constexpr float k_BrakeLightOnPerS = 30.0f, k_BrakeLightOffPerS = 8.0f;
// The glare over the tail lamps: its size, and how strongly it shows at night and at full brake.
constexpr float k_GlareRadiusM = 0.42f, k_NightGlare = 0.45f, k_BrakeGlare = 0.85f;

} // namespace

// When CreateEffects is not run the effect references stay empty, which Wheels, Scrape and Streak
// test before doing anything.
void CarEffects::OnStart() {
    m_Car = GetComponent<CarController>();
    m_Sounds = GetComponent<CarSounds>();
    // Nobody watches a race run without a screen: it gets no effects at all.
    if (!RunOptions::Current().Unwatched) CreateEffects();
}

void CarEffects::CreateEffects() {
    GameObject& car = *GetGameObject();
    // Smoke swells and drifts up; dust is thicker, in the ground's colour, and settles.
    m_Smoke = AddPlacedEffect(car, "Tyre Smoke",
                              {.MaxParticles = 240, .Lifetime = 1.6f, .StartSpeed = 0.6f, .StartSize = 0.5f, .EndSize = 2.8f,
                               .StartColor = {0.82f, 0.82f, 0.84f, 0.55f}, .EndColor = {0.88f, 0.88f, 0.90f, 0.0f},
                               .Gravity = {0.0f, 0.5f, 0.0f}, .Drag = 1.6f, .Radius = 0.15f});
    // Read once, at the start. The end colour repeats it with zero opacity, so a puff fades out
    // without changing hue.
    const Color dust = TrackConditions::Active().DustColor;
    m_Dust = AddPlacedEffect(car, "Dust",
                             {.Lifetime = 1.3f, .StartSpeed = 0.8f, .StartSize = 0.45f, .EndSize = 2.4f, .StartColor = dust,
                              .EndColor = {dust.r, dust.g, dust.b, 0.0f}, .Gravity = {0.0f, -0.6f, 0.0f}, .Drag = 1.8f,
                              .Radius = 0.2f});
    // Water thrown up off a wet road: a pale mist that hangs behind the car for a moment.
    if (TrackConditions::Active().Falling == Precipitation::Rain)
        m_Spray = AddPlacedEffect(car, "Spray",
                                  {.MaxParticles = 160, .Lifetime = 0.7f, .StartSpeed = 0.8f, .StartSize = 0.4f, .EndSize = 2.2f,
                                   .StartColor = {0.80f, 0.82f, 0.86f, 0.24f}, .EndColor = {0.82f, 0.84f, 0.88f, 0.0f},
                                   .Gravity = {0.0f, -1.5f, 0.0f}, .Drag = 2.0f, .Radius = 0.15f});
    m_Sparks = AddPlacedEffect(car, "Sparks",
                               {.MaxParticles = 160, .Lifetime = 0.35f, .LifetimeRandomness = 0.5f, .StartSpeed = 3.5f,
                                .SpeedRandomness = 0.6f, .StartSize = 0.06f, .EndSize = 0.03f,
                                .StartColor = {1.0f, 0.85f, 0.45f, 1.0f}, .EndColor = {1.0f, 0.35f, 0.05f, 0.0f},
                                .Gravity = {0.0f, -9.8f, 0.0f}, .Stretch = 0.035f, .Radius = 0.1f, .Additive = true});
    // SpeedLines is looked at only here, so it must be set before the car starts; switching it on
    // later creates no streaks.
    if (SpeedLines)
        m_Streaks = AddPlacedEffect(car, "Speed Lines",
                                    {.MaxParticles = 90, .Lifetime = 0.4f, .LifetimeRandomness = 0.3f, .StartSpeed = 0.0f,
                                     .StartSize = 0.035f, .EndSize = 0.035f, .StartColor = {1.0f, 1.0f, 1.0f, 0.22f},
                                     .EndColor = {1.0f, 1.0f, 1.0f, 0.0f}, .Stretch = 0.8f, .Additive = true});

    // The lamps must be found before the glare is made: the glare's shape comes from the tail
    // lamps found here, and its own strongly red emission would itself pass for a tail lamp if it
    // were already among the car's children.
    m_Lamps.Find(car);
    CreateGlare(car);

    auto marks = std::make_unique<GameObject>("Skid Marks");
    m_Marks = marks->AddComponent<SkidMarks>();
    // Ownership goes to the car. m_Marks still points at the same component, since moving the
    // unique_ptr does not move the object it holds.
    car.AdoptChild(std::move(marks));

    // One spot light serves for both headlamps. By day none is made and Headlight() returns null.
    if (TrackConditions::Active().Headlights) {
        auto lamp = std::make_unique<GameObject>("Headlight");
        lamp->GetTransform().LocalPosition = HeadlightPosition;
        // Aimed a little down, so that the beam lands on the road some way ahead.
        lamp->GetTransform().LocalRotation = math::Euler(5.0f, 0.0f, 0.0f);
        auto* light = lamp->AddComponent<Light>();
        light->Type = LightType::Spot;
        light->LightColor = {1.0f, 0.95f, 0.84f, 1.0f};
        light->Intensity = 3.0f;
        light->Range = 38.0f;
        light->SpotAngle = 62.0f;
        light->Shadows = false;
        m_Headlight = light;
        car.AdoptChild(std::move(lamp));
    }
}

// A car without tail lamps to cover gets no mesh and so no glare object; LightLamps then finds
// m_Glare empty and sets only the lamps' own glow.
void CarEffects::CreateGlare(GameObject& car) {
    std::shared_ptr<MeshData> glare = m_Lamps.BuildTailGlare(k_GlareRadiusM);
    if (!glare) return;
    auto object = std::make_unique<GameObject>("Tail Lamp Glare");
    object->AddComponent<MeshFilter>()->SetMesh(std::move(glare));
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->CastShadows = false;
    renderer->ReceiveShadows = false;
    Material m;
    // The mesh holds the fall-off from middle to rim in its vertex opacities, while the material
    // holds the red tint and the overall opacity.
    m.VertexColors = true;
    m.Transparent = true;
    m.Unlit = true;
    m.DoubleSided = true;
    m.BaseColor = {1.0f, 0.16f, 0.10f, 0.0f};   // its opacity follows the lamps
    m.Emission = {1.0f, 0.08f, 0.05f, 1.0f};    // past white under post-processing: it blooms
    // LightLamps reaches this material through Materials.front(), so it must stay the first in the
    // list.
    renderer->Materials.push_back(m);
    // Starts hidden, to match its zero opacity, until LightLamps finds it bright enough to show.
    renderer->SetEnabled(false);
    m_Glare = renderer;
    car.AdoptChild(std::move(object));
}

// Ends the open tracks, since no late update will do so while the component is disabled.
void CarEffects::OnDisable() {
    if (SkidMarks* marks = m_Marks.Get())
        for (int i = 0; i < SkidMarks::k_MaxTracks; ++i) marks->EndTrack(i);
}

// With no time passed nothing is emitted and the brake light holds its level. The test of m_Car
// also covers the four steps below, which use it without testing it again.
void CarEffects::OnLateUpdate() {
    const float dt = Time::DeltaTime();
    if (dt <= 0.0f || !m_Car) return;
    Wheels(dt);
    Scrape(dt);
    Streak(dt);
    LightLamps(dt);
}

void CarEffects::LightLamps(float dt) {
    if (m_Lamps.Count() == 0) return;
    const CarController& car = *m_Car.Get();
    // Reversing is the same pedal; only a car rolling forwards shows it as braking.
    const float pedal = car.Direction >= 0 ? math::Clamp01(car.BrakeInput) : 0.0f;
    // The rate depends on whether the light is rising or falling. At 60 frames per second a step
    // closes half of the gap when rising (30/60) but only about 13% when falling (8/60).
    const float rate = pedal > m_BrakeLight ? k_BrakeLightOnPerS : k_BrakeLightOffPerS;
    // The cap at 1 stops a long frame from overshooting: at 0.1 s the rising step would be 3 times
    // the gap, and instead lands exactly on the pedal.
    m_BrakeLight += (pedal - m_BrakeLight) * std::min(rate * dt, 1.0f);
    const bool night = TrackConditions::Active().Headlights;
    const float tail = night ? TaillampNightGlow : 1.0f;
    // With the default values at night the tail glow runs from 1.8 to 3.4, so half brake gives
    // 2.6. The max keeps braking from dimming the lamps if BrakeGlow is set below the night glow.
    m_Lamps.Light(night ? HeadlampNightGlow : 1.0f, math::Lerp(tail, std::max(BrakeGlow, tail), m_BrakeLight));
    if (MeshRenderer* glare = m_Glare.Get()) {
        const float opacity = math::Lerp(night ? k_NightGlare : 0.0f, k_BrakeGlare, m_BrakeLight);
        glare->Materials.front().BaseColor.a = opacity;
        // The brake light only creeps towards zero after the pedal is released, so a threshold
        // decides when the glare goes off. By day that is at a brake light of about 0.035 (0.03 /
        // 0.85); at night the opacity starts at 0.45 and the glare stays on.
        const bool shows = opacity > 0.03f;
        if (glare->Enabled() != shows) glare->SetEnabled(shows);
    }
}

// Handles one wheel at a time, with the wheel's index as its skid mark track. Without the marks
// object no smoke, spray or dust is emitted either.
void CarEffects::Wheels(float dt) {
    CarController& car = *m_Car.Get();
    Rigidbody* body = car.Rigid();
    SkidMarks* marks = m_Marks.Get();
    ParticleSystem* smoke = m_Smoke.Get();
    ParticleSystem* dust = m_Dust.Get();
    ParticleSystem* spray = m_Spray.Get();
    if (!body || !marks) return;
    const auto& wheels = car.WheelColliders();
    for (size_t i = 0; i < wheels.size(); ++i) {
        const int track = static_cast<int>(i);
        WheelHit hit;
        if (!wheels[i] || !wheels[i]->GetGroundHit(hit)) {
            // A wheel off the ground ends its track, so that the mark made after landing does not
            // join the one before the jump.
            marks->EndTrack(track);
            continue;
        }
        const Vector3 velocity = body->PointVelocity(hit.Point);
        // Takes out the part of the velocity along the ground's normal, so that a car bouncing on
        // its springs or dropping onto the road does not count as sliding over it.
        const Vector3 along = velocity - hit.Normal * glm::dot(velocity, hit.Normal);
        const float speed = glm::length(along);
        // The larger of the two slips counts, so a locked wheel marks the road even when the car
        // skids dead straight.
        const float slip = std::max(hit.SidewaysSlip, hit.ForwardSlip);
        const bool loose = hit.Friction < LooseFriction;
        if (!loose && speed > k_MinSlideMps && slip > MarkSlip) {
            // The mark's strength grows over 0.4 of slip above MarkSlip: with the default 0.3, a
            // slip of 0.5 gives half strength and 0.7 full.
            marks->AddPoint(track, hit.Point, hit.Normal, along, math::InverseLerp(MarkSlip, MarkSlip + 0.4f, slip));
            if (smoke) {
                // Smoke starts later than the mark. By default a slip of 0.6 gives half of
                // SmokePerSecond, 14 puffs per second, or about a quarter of a puff in a frame at
                // 60 per second.
                const float amount = math::InverseLerp(SmokeSlip, SmokeSlip + 0.4f, slip);
                if (amount > 0.0f)
                    smoke->EmitAt(hit.Point + hit.Normal * 0.25f, along * 0.2f + hit.Normal * 0.5f, SmokePerSecond * amount * dt);
            }
        } else {
            // Reached on loose ground, at low speed or with too little slip, so the next slide
            // starts a new track.
            marks->EndTrack(track);
        }
        // Needs no slip, as a rolling tyre throws up water too. The spray exists only where it
        // rains, so testing the pointer also tests for a wet road.
        if (!loose && spray && speed > k_MinSprayMps)
            spray->EmitAt(hit.Point + hit.Normal * 0.15f, along * 0.25f + hit.Normal * 0.8f,
                          SprayPerSecond * math::InverseLerp(k_MinSprayMps, k_FullSprayMps, speed) * dt);
        if (loose && dust && speed > k_MinDustMps) {
            // A sliding tyre digs up more than a rolling one.
            const float amount = math::InverseLerp(k_MinDustMps, k_FullDustMps, speed) * (0.6f + 0.8f * slip);
            dust->EmitAt(hit.Point + hit.Normal * 0.2f, along * 0.3f + hit.Normal * 1.2f, DustPerSecond * amount * dt);
        }
    }
}

void CarEffects::Scrape(float dt) {
    // Looks again while the cached reference is empty, which covers a CarSounds added after
    // OnStart.
    const CarSounds* sounds = m_Sounds ? m_Sounds.Get() : GetComponent<CarSounds>();
    ParticleSystem* sparks = m_Sparks.Get();
    Rigidbody* body = m_Car->Rigid();
    if (!sounds || !sparks || !body || !sounds->IsScraping()) return;
    const Vector3 normal = sounds->ScrapeNormal();
    const Vector3 velocity = body->Velocity();
    // Only motion along the barrier makes sparks; the speed at which the car runs into it or
    // leaves it is taken out.
    const Vector3 along = velocity - normal * glm::dot(velocity, normal);
    const float slide = glm::length(along);
    if (slide < k_MinScrapeMps) return;
    // Where the body meets the barrier, a little below the centre (the sill rubs first).
    const Vector3 contact = body->Position() - normal * sounds->ScrapeDistance() - math::k_Up * 0.2f;
    // The normal points from the barrier to the car, so the sparks fly off the wall, upwards and
    // along with the car. A slide of 14 m/s gives half the rate, 70 per second by default.
    sparks->EmitAt(contact, along * 0.5f + normal * 1.5f + math::k_Up * 1.0f,
                   SparksPerSecond * math::InverseLerp(k_MinScrapeMps, 25.0f, slide) * dt);
}

void CarEffects::Streak(float dt) {
    ParticleSystem* streaks = m_Streaks.Get();
    const Camera* camera = Camera::Main();
    CarController& car = *m_Car.Get();
    Rigidbody* body = car.Rigid();
    // The top speed is a divisor below, so a car without one gets no streaks.
    if (!streaks || !camera || !body || car.MaxSpeedKph <= 0.0f) return;
    // With SpeedLinesFrom at 0.72, a car at 86% of its top speed gets half the streaks: (0.86 -
    // 0.72) / 0.28 = 0.5.
    const float amount = math::InverseLerp(SpeedLinesFrom, 1.0f, car.Speed() / car.MaxSpeedKph);
    if (amount <= 0.0f) return;
    const Transform& view = camera->GetTransform();
    const Vector3 eye = view.Position(), forward = view.Forward(), right = view.Right(), up = view.Up();
    const Vector3 velocity = body->Velocity();
    auto next = [this] { return NextEffectFloat(m_Rng); };
    // Around the edges of the view, a few metres ahead, drifting back at the camera.
    const float wanted = 70.0f * amount * dt;
    // The fraction becomes the chance of one more streak, which keeps the average rate the same at
    // any frame rate. Half amount at 60 frames per second wants 0.58 of a streak: none for
    // certain, one with a 58% chance.
    const int count = static_cast<int>(wanted) + (next() < wanted - std::floor(wanted) ? 1 : 0);
    for (int i = 0; i < count; ++i) {
        const float a = next() * 2.0f * math::k_Pi;
        const float r = 1.8f + 2.6f * next();
        // A ring 1.8 to 4.4 m from the line of sight, stretched 1.6 times sideways to suit a wide
        // view, and 6 to 22 m ahead. The inner radius keeps the middle of the view clear.
        const Vector3 at = eye + forward * (6.0f + 16.0f * next()) + (right * std::cos(a) * 1.6f + up * std::sin(a)) * r;
        streaks->EmitAt(at, -velocity * 0.1f, 1.0f);
    }
}

} // namespace podium
