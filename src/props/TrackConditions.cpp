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
// to each side, and the heights they start at above it. Rain starts a few metres out: a streak
// right at the lens would cover much of the screen, which costs pixels and looks like a smear.
struct FallBox {
    float NearM, FarM, SideM, LowM, HighM;
};
constexpr FallBox k_SnowBox{-6.0f, 45.0f, 28.0f, 1.0f, 14.0f};
constexpr FallBox k_RainBox{3.0f, 36.0f, 16.0f, 1.0f, 12.0f};
// The box leads a moving camera by this much of its travel, so that a fast car drives into
// as much rain as a standing one sees; a camera faster than k_CutMps has jumped (a cut).
constexpr float k_LeadS = 0.5f;
constexpr float k_CutMps = 120.0f;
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
    const EffectStyle rain{.MaxParticles = 1600, .Lifetime = 1.0f, .LifetimeRandomness = 0.3f, .StartSpeed = 1.0f,
                           .StartSize = 0.022f, .EndSize = 0.022f, .StartColor = {0.86f, 0.89f, 0.95f, 0.6f},
                           .EndColor = {0.86f, 0.89f, 0.95f, 0.45f}, .Stretch = 0.05f};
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
    const float dt = Time::DeltaTime();
    const Transform& view = camera->GetTransform();
    const Vector3 eye = view.Position();
    Vector3 lead{0.0f};
    if (m_SawEye && dt > 0.0f) {
        const Vector3 moving = math::Horizontal(eye - m_LastEye) / dt;
        if (glm::length(moving) < k_CutMps) lead = moving * k_LeadS;
    }
    m_LastEye = eye;
    m_SawEye = true;
    const bool raining = Falling == Precipitation::Rain;
    const FallBox& box = raining ? k_RainBox : k_SnowBox;
    const Vector3 forward = math::Normalized(math::Horizontal(view.Forward()));
    const Vector3 right = math::Normalized(glm::cross(math::k_Up, forward));
    const Vector3 velocity = raining ? Vector3(0.8f, -16.0f, 0.4f) : Vector3(0.3f, -1.4f, 0.2f);
    // Whole particles only: the system's own thinning by quality works on the fractions.
    const float wanted = std::max(FallRate, 0.0f) * dt;
    int count = static_cast<int>(wanted);
    if (NextEffectFloat(m_Rng) < wanted - static_cast<float>(count)) ++count;
    for (int i = 0; i < count; ++i) {
        const Vector3 at = eye + lead + forward * (box.NearM + (box.FarM - box.NearM) * NextEffectFloat(m_Rng)) +
                           right * (box.SideM * (2.0f * NextEffectFloat(m_Rng) - 1.0f)) +
                           math::k_Up * (box.LowM + (box.HighM - box.LowM) * NextEffectFloat(m_Rng));
        fall->EmitAt(at, velocity, 1.0f);
    }
}

} // namespace podium
