#include "props/TrackConditions.h"

#include "platform/core/GameObject.h"
#include "platform/core/RunOptions.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "props/EffectStyle.h"

#include <algorithm>
#include <vector>

namespace podium {

PODIUM_REGISTER_COMPONENT(TrackConditions)

namespace {
std::vector<TrackConditions*> s_Active;

// The box around the camera that rain and snow fall in: metres ahead (behind when negative),
// to each side, and the heights they start at above it.
constexpr float k_BehindM = -6.0f, k_AheadM = 45.0f, k_SideM = 28.0f, k_LowM = 1.0f, k_HighM = 14.0f;
} // namespace

void TrackConditions::OnEnable() { s_Active.push_back(this); }

void TrackConditions::OnDisable() { std::erase(s_Active, this); }

const TrackConditions& TrackConditions::Active() {
    static const TrackConditions s_Default;
    return s_Active.empty() ? s_Default : *s_Active.front();
}

void TrackConditions::CreateFall() {
    // Rain: thin streaks falling fast, each drawn out over the way it falls in a few hundredths
    // of a second. Snow: flakes drifting down for seconds.
    const EffectStyle rain{.MaxParticles = 700, .Lifetime = 1.1f, .LifetimeRandomness = 0.3f, .StartSpeed = 1.0f,
                           .StartSize = 0.025f, .EndSize = 0.025f, .StartColor = {0.72f, 0.76f, 0.84f, 0.45f},
                           .EndColor = {0.72f, 0.76f, 0.84f, 0.3f}, .Stretch = 0.04f};
    const EffectStyle snow{.MaxParticles = 3000, .Lifetime = 6.0f, .LifetimeRandomness = 0.3f, .StartSpeed = 0.5f,
                           .StartSize = 0.11f, .EndSize = 0.11f, .StartColor = {0.96f, 0.97f, 1.0f, 0.95f},
                           .EndColor = {0.96f, 0.97f, 1.0f, 0.95f}, .Drag = 0.2f};
    const bool raining = Falling == Precipitation::Rain;
    m_Fall = AddPlacedEffect(*GetGameObject(), raining ? "Rain" : "Snow", raining ? rain : snow);
}

void TrackConditions::OnLateUpdate() {
    const Camera* camera = Camera::Main();
    if (!camera || Falling == Precipitation::None || RunOptions::Current().Unwatched) return;
    // Made on the first frame that shows it, so that a level file never carries it.
    if (!m_Fall) CreateFall();
    ParticleSystem* fall = m_Fall.Get();
    if (!fall) return;
    const Transform& view = camera->GetTransform();
    const Vector3 eye = view.Position();
    const Vector3 forward = math::Normalized(math::Horizontal(view.Forward()));
    const Vector3 right = math::Normalized(glm::cross(math::k_Up, forward));
    const Vector3 velocity = Falling == Precipitation::Rain ? Vector3(0.8f, -16.0f, 0.4f) : Vector3(0.3f, -1.4f, 0.2f);
    // Whole particles only: the system's own thinning by quality works on the fractions.
    const float wanted = std::max(FallRate, 0.0f) * Time::DeltaTime();
    int count = static_cast<int>(wanted);
    if (NextEffectFloat(m_Rng) < wanted - static_cast<float>(count)) ++count;
    for (int i = 0; i < count; ++i) {
        const Vector3 at = eye + forward * (k_BehindM + (k_AheadM - k_BehindM) * NextEffectFloat(m_Rng)) +
                           right * (k_SideM * (2.0f * NextEffectFloat(m_Rng) - 1.0f)) +
                           math::k_Up * (k_LowM + (k_HighM - k_LowM) * NextEffectFloat(m_Rng));
        fall->EmitAt(at, velocity, 1.0f);
    }
}

} // namespace podium
