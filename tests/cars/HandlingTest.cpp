#include "cars/CarManager.h"
#include "platform/assets/AssetLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SteeringRamp.h"
#include "platform/vehicle/WheelCollider.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace podium {
namespace {

class HandlingTest : public testing::EngineTest {};

// Keys as a player presses them during a manoeuvre: -1 left, +1 right, and the handbrake.
struct Keys {
    float Steer = 0.0f;
    bool Handbrake = false;
};

struct Manoeuvre {
    std::string Name;
    float StartKph;            // 0: the car's top speed
    float Seconds;             // keys pressed for this long from the start
    std::function<Keys(float t)> Press;
    bool Leans = false;        // hard enough that the body must be seen to lean
    float MinPeakYawDps = 0.0f;   // the tail comes round at least this fast while the keys are held
};

struct Outcome {
    float PeakRollDeg = 0.0f;
    float PeakYawRateDps = 0.0f;           // while the keys are pressed
    float YawRateOneSecondOnDps = 0.0f;    // a second after the keys are let go
    float LongestAirborneSeconds = 0.0f;   // any wheel off the ground
    float SlipAngleDeg = 180.0f;           // between heading and travel, after the keys are let go
    float YawRateDps = 0.0f;
    float HeadingDeg = 180.0f;             // from the road's direction
};

float RollDegrees(const Quaternion& rotation) {
    const Vector3 up = rotation * math::k_Up;
    const Vector3 right = rotation * math::k_Right;
    return std::atan2(-right.y, up.y) * math::k_Rad2Deg;
}

Outcome Drive(const std::string& model, const Manoeuvre& m, float topKph) {
    World::Reset();
    Scene& scene = SceneManager::CreateScene("Handling");
    GameObject* ground = scene.CreateObject("Road");
    ground->GetTransform().LocalPosition = {0.0f, -0.5f, 2000.0f};
    auto* road = ground->AddComponent<BoxCollider>();
    road->Size = {400.0f, 1.0f, 6000.0f};
    road->Friction = 1.0f;
    AssetHandle h = AssetLoader::InstantiateAsync(model, {0.0f, 0.6f, 0.0f}, math::Identity());
    if (!AssetLoader::WaitForCompletion(h)) {
        ADD_FAILURE() << h.Error();
        return {};
    }
    auto* car = h.Instance()->GetComponent<CarController>();
    car->ExternalControl = true;
    for (int f = 0; f < 30; ++f) World::Get().Frame(1.0f / 60.0f);
    const float startKph = m.StartKph > 0.0f ? std::min(m.StartKph, topKph) : topKph;
    car->Rigid()->SetVelocity({0.0f, 0.0f, startKph / 3.6f});
    SteeringRamp ramp;
    Outcome out;
    float airborne = 0.0f;
    const float dt = 1.0f / 60.0f;
    const float total = m.Seconds + 3.0f;
    for (float t = 0.0f; t < total; t += dt) {
        const Keys keys = t < m.Seconds ? m.Press(t) : Keys{};
        car->SteerInput = ramp.Update(keys.Steer, car->Speed(), dt);
        car->HandbrakeInput = keys.Handbrake ? 1.0f : 0.0f;
        // The throttle holds the entry speed, as a driver's foot would.
        car->GasInput = !keys.Handbrake && car->ForwardSpeed() < startKph ? 1.0f : 0.0f;
        World::Get().Frame(dt);
        const float yawRate = std::fabs(car->Rigid()->AngularVelocity().y) * math::k_Rad2Deg;
        if (t < m.Seconds) out.PeakYawRateDps = std::max(out.PeakYawRateDps, yawRate);
        if (t < m.Seconds + 1.0f) out.YawRateOneSecondOnDps = yawRate;
        const Quaternion r = car->Rigid()->Rotation();
        out.PeakRollDeg = std::max(out.PeakRollDeg, std::fabs(RollDegrees(r)));
        bool allDown = true;
        for (const WheelCollider* w : car->WheelColliders()) allDown = allDown && w->IsGrounded();
        airborne = allDown ? 0.0f : airborne + dt;
        out.LongestAirborneSeconds = std::max(out.LongestAirborneSeconds, airborne);
    }
    const Vector3 forward = math::Horizontal(car->Rigid()->Rotation() * math::k_Forward);
    const Vector3 travel = math::Horizontal(car->Rigid()->Velocity());
    if (math::Magnitude(travel) > 1.0f) out.SlipAngleDeg = std::fabs(math::SignedAngle(forward, travel, math::k_Up));
    else out.SlipAngleDeg = 0.0f;
    out.YawRateDps = std::fabs(car->Rigid()->AngularVelocity().y) * math::k_Rad2Deg;
    out.HeadingDeg = std::fabs(math::SignedAngle(math::k_Forward, forward, math::k_Up));
    return out;
}

// Every car of the catalogue, through the moves a player makes with keys on a straight road: it
// leans in the hard ones, slides if it must, never rolls, keeps its wheels down and drives on
// straight once the keys are let go.
TEST_F(HandlingTest, EveryCarSlidesBeforeItRolls) {
    std::string error;
    std::shared_ptr<CarManager> catalogue = CarManager::Load(CarManager::k_DefaultKey, error);
    ASSERT_NE(catalogue, nullptr) << error;
    catalogue->Init();
    ASSERT_GT(catalogue->CarCount(), 0);
    const auto hold = [](float steer) { return [steer](float) { return Keys{steer, false}; }; };
    const std::vector<Manoeuvre> moves = {
        {"full lock at 60", 60.0f, 1.0f, hold(1.0f), true},
        {"full lock at 100", 100.0f, 1.0f, hold(-1.0f), true},
        {"full lock at 140", 140.0f, 1.0f, hold(1.0f), true},
        {"full lock at top speed", 0.0f, 1.0f, hold(-1.0f), true},
        {"handbrake at 90", 90.0f, 1.0f, [](float) { return Keys{0.0f, true}; }},
        // The rear lets go while the handbrake and the wheel are held; let go, the car gathers
        // itself without a countersteer.
        {"handbrake turn at 90", 90.0f, 0.6f, [](float) { return Keys{1.0f, true}; }, false, 60.0f},
        {"lane change at 130", 130.0f, 0.6f, [](float t) { return Keys{t < 0.3f ? -1.0f : 1.0f, false}; }, true},
    };
    for (int32_t i = 0; i < catalogue->CarCount(); ++i) {
        const CarInfo& info = catalogue->GetCar(i);
        float deepestLean = 0.0f;
        for (const Manoeuvre& m : moves) {
            SCOPED_TRACE(info.Name + ", " + m.Name);
            const Outcome o = Drive(info.Reference, m, info.MaxSpeedKph);
            std::printf("%-10s %-24s roll %5.2f  air %4.2f  slip %5.1f  yaw %5.1f  heading %6.1f  held yaw %5.1f  a second on %5.1f\n",
                        info.Name.c_str(), m.Name.c_str(), o.PeakRollDeg, o.LongestAirborneSeconds, o.SlipAngleDeg,
                        o.YawRateDps, o.HeadingDeg, o.PeakYawRateDps, o.YawRateOneSecondOnDps);
            if (m.Leans) deepestLean = std::max(deepestLean, o.PeakRollDeg);
            EXPECT_LT(o.PeakRollDeg, 15.0f);
            EXPECT_LE(o.LongestAirborneSeconds, 1.0f);
            EXPECT_GE(o.PeakYawRateDps, m.MinPeakYawDps) << "the tail never came round";
            EXPECT_LT(o.YawRateOneSecondOnDps, 10.0f) << "still turning a second after the keys are let go";
            EXPECT_LT(o.SlipAngleDeg, 5.0f) << "still sliding once the keys are let go";
            EXPECT_LT(o.YawRateDps, 5.0f) << "still turning once the keys are let go";
            EXPECT_LT(o.HeadingDeg, 90.0f) << "spun round";
        }
        EXPECT_GT(deepestLean, 1.0f) << info.Name << " never leans in a bend";
    }
}

} // namespace
} // namespace podium
