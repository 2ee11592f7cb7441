#include "cars/CarSounds.h"

#include "cars/CarNitroController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(CarSounds)

namespace {
// Tyres start to sing at this much slip and are at full voice at the second; a car creeping
// sideways at walking pace makes no sound.
constexpr float k_SquealSlipStart = 0.15f;
constexpr float k_SquealSlipFull = 0.7f;
constexpr float k_SquealMinKph = 8.0f;
// The wind is heard from the first figure and at full strength at the second.
constexpr float k_WindStartKph = 50.0f;
constexpr float k_WindFullKph = 250.0f;
// A contact with scenery while sliding along it faster than this is a scrape, at full voice from
// the second figure on; it fades this long after the barrier was last found beside the car.
constexpr float k_ScrapeMinMps = 2.0f;
constexpr float k_ScrapeFullMps = 22.0f;
constexpr float k_ScrapeHoldSeconds = 0.2f;
// How much further than at the first touch the barrier may be and still count as touching.
constexpr float k_ScrapeReachMetres = 0.25f;
// Two hits closer together than this are one sound: a crash rings many contacts at once.
constexpr float k_ImpactCooldownSeconds = 0.12f;
// Loops swell and fade over about this long rather than clicking on and off.
constexpr float k_FadeSeconds = 0.08f;

} // namespace

int CarSounds::ImpactStrength(float speedChangeMps) {
    int strength = -1;
    for (size_t i = 0; i < k_ImpactSpeedsMps.size(); ++i)
        if (speedChangeMps >= k_ImpactSpeedsMps[i]) strength = static_cast<int>(i);
    return strength;
}

AudioSource* CarSounds::MakeSource(const std::string& clip, bool loop) {
    auto* source = GetGameObject()->AddComponent<AudioSource>();
    if (!clip.empty()) source->SetClip(AudioClip::Load(clip));
    source->Loop = loop;
    source->SpatialBlend = 1.0f;
    source->MinDistance = MinDistance;
    source->MaxDistance = MaxDistance;
    source->Volume = 0.0f;
    if (const auto& mixer = AudioMixer::Main()) source->SetOutputAudioMixerGroup(mixer->FindGroup(Output));
    return source;
}

void CarSounds::OnCreate() {
    m_Car = GetComponent<CarController>();
    m_SquealSource = MakeSource(SquealClip, true);
    m_ScrapeSource = MakeSource(ScrapeClip, true);
    m_WindSource = MakeSource(WindClip, true);
    m_NitroSource = MakeSource(NitroClip, true);
    m_ImpactSource = MakeSource("", false);
    m_ImpactSource->Volume = Volume;
    for (const std::string& key : ImpactClips) m_Impacts.push_back(AudioClip::Load(key));
}

// The nitro may be added to the car after this component.
void CarSounds::OnStart() { m_NitroController = GetComponent<CarNitroController>(); }

void CarSounds::OnDisable() {
    for (AudioSource* source : {m_SquealSource.Get(), m_ScrapeSource.Get(), m_WindSource.Get(), m_NitroSource.Get()})
        if (source) source->Stop();
    m_Squeal = m_Scrape = m_Wind = m_Nitro = 0.0f;
    m_ScrapeSeconds = 0.0f;
}

// A loop sounds only while it is wanted: a stopped source costs the mixer nothing.
void CarSounds::Follow(AudioSource* source, float level, float pitch) {
    if (!source) return;
    source->Volume = Volume * level;
    source->Pitch = pitch;
    const bool wanted = level > 0.001f;
    if (wanted && !source->IsPlaying()) source->Play();
    else if (!wanted && source->IsPlaying()) source->Stop();
}

bool CarSounds::StillTouchingBarrier(const Vector3& centre) {
    RaycastHit hit;
    const Vector3 towards = -m_ScrapeNormal;
    if (!PhysicsWorld::Get().Raycast(centre, towards, hit, m_ScrapeDistance + k_ScrapeReachMetres)) return false;
    if (hit.Body) return false; // another car or our own body, not scenery
    m_ScrapeNormal = hit.Normal;
    return true;
}

void CarSounds::OnLateUpdate() {
    const float dt = Time::DeltaTime();
    const float blend = 1.0f - std::exp(-dt / k_FadeSeconds);
    CarController* car = m_Car.Get();
    const float speedKph = car ? car->Speed() : 0.0f;
    Rigidbody* body = car ? car->Rigid() : GetComponent<Rigidbody>();

    // The tyre sliding most sets the squeal.
    float slip = 0.0f;
    if (car)
        for (const WheelCollider* wheel : car->WheelColliders()) {
            WheelHit hit;
            if (wheel && wheel->GetGroundHit(hit)) slip = std::max({slip, hit.SidewaysSlip, hit.ForwardSlip});
        }
    const float squeal = speedKph > k_SquealMinKph ? math::InverseLerp(k_SquealSlipStart, k_SquealSlipFull, slip) : 0.0f;
    m_Squeal += (squeal - m_Squeal) * blend;

    float scrape = 0.0f;
    if (m_ScrapeSeconds > 0.0f && body) {
        const Vector3 velocity = body->Velocity();
        const Vector3 along = velocity - m_ScrapeNormal * glm::dot(velocity, m_ScrapeNormal);
        const float slide = glm::length(along);
        if (StillTouchingBarrier(body->Position()) && slide > k_ScrapeMinMps) m_ScrapeSeconds = k_ScrapeHoldSeconds;
        else m_ScrapeSeconds = std::max(0.0f, m_ScrapeSeconds - dt);
        if (m_ScrapeSeconds > 0.0f) scrape = std::max(0.3f, math::InverseLerp(k_ScrapeMinMps, k_ScrapeFullMps, slide));
    }
    m_Scrape += (scrape - m_Scrape) * blend;

    const bool player = car && CarController::CurrentPlayerVehicle() == car;
    const float wind = player ? math::InverseLerp(k_WindStartKph, k_WindFullKph, speedKph) : 0.0f;
    m_Wind += (wind * wind - m_Wind) * blend;

    const CarNitroController* nitro = m_NitroController.Get();
    const float burning = nitro && nitro->RemainingSeconds() > 0.0f ? 1.0f : 0.0f;
    m_Nitro += (burning - m_Nitro) * blend;

    Follow(m_SquealSource.Get(), m_Squeal, 0.92f + 0.16f * std::min(1.0f, slip));
    Follow(m_ScrapeSource.Get(), m_Scrape, 0.8f + 0.4f * math::InverseLerp(0.0f, 150.0f, speedKph));
    Follow(m_WindSource.Get(), m_Wind * 0.8f, 0.8f + 0.5f * math::InverseLerp(k_WindStartKph, k_WindFullKph, speedKph));
    Follow(m_NitroSource.Get(), m_Nitro * 0.9f, 1.0f);
    m_ImpactCooldown = std::max(0.0f, m_ImpactCooldown - dt);
}

void CarSounds::OnCollision(const Collision& collision) {
    Rigidbody* body = m_Car ? m_Car->Rigid() : GetComponent<Rigidbody>();
    if (!body) return;
    // How much the hit changed the car's speed: the contact's impulse over the car's mass, or the
    // closing speed when the solver had not pushed yet.
    const float closing = std::fabs(glm::dot(collision.RelativeVelocity, collision.Normal));
    const float speedChange = std::max(collision.Impulse / std::max(1.0f, body->Mass), closing);
    const int strength = ImpactStrength(speedChange);
    if (strength >= 0 && m_ImpactCooldown <= 0.0f && static_cast<size_t>(strength) < m_Impacts.size()) {
        if (AudioSource* source = m_ImpactSource.Get()) {
            // Within a strength the harder hits are louder.
            const float next = static_cast<size_t>(strength) + 1 < k_ImpactSpeedsMps.size()
                                   ? k_ImpactSpeedsMps[static_cast<size_t>(strength) + 1]
                                   : 2.0f * k_ImpactSpeedsMps.back();
            const float loudness = 0.6f + 0.4f * math::InverseLerp(k_ImpactSpeedsMps[static_cast<size_t>(strength)], next, speedChange);
            source->Volume = Volume;
            source->PlayOneShot(m_Impacts[static_cast<size_t>(strength)], loudness);
        }
        m_ImpactCooldown = k_ImpactCooldownSeconds;
        ++m_ImpactCount;
        m_LastImpactStrength = strength;
    }
    // Scenery the car slides along rather than stops at: a scrape begins.
    if (!collision.OtherHasBody) {
        const Vector3 velocity = body->Velocity();
        const Vector3 normal = collision.Normal;
        const Vector3 along = velocity - normal * glm::dot(velocity, normal);
        // Ground under the car is not a barrier.
        if (std::fabs(normal.y) < 0.7f && glm::length(along) > k_ScrapeMinMps) {
            m_ScrapeNormal = normal;
            m_ScrapeDistance = std::fabs(glm::dot(body->Position() - collision.Point, normal));
            m_ScrapeSeconds = k_ScrapeHoldSeconds;
        }
    }
}

} // namespace podium
