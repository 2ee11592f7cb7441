#include "platform/assets/AssetLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace podium {
namespace {

class CarCorneringTest : public testing::EngineTest {};

// A long fast bend, held on a steady line: the car follows it without a wobble growing into a spin.
TEST_F(CarCorneringTest, HoldsAFastBend) {
    struct Case {
        int Model;
        float Radius, Kph;
    };
    const Case cases[] = {{2, 180.0f, 140.0f}, {5, 250.0f, 200.0f}, {0, 120.0f, 110.0f}};
    for (const Case& c : cases) {
        World::Reset();
        Scene& scene = MakeScene();
        GameObject* ground = scene.CreateObject("Ground");
        ground->GetTransform().LocalPosition = {0.0f, -0.5f, 0.0f};
        ground->AddComponent<BoxCollider>()->Size = {2000.0f, 1.0f, 2000.0f};
        // On the circle's rightmost point heading +z: the bend turns left (anticlockwise from above).
        AssetHandle h = AssetLoader::InstantiateAsync("models/cars/car" + std::to_string(c.Model) + ".json",
                                                      {c.Radius, 0.6f, 0.0f}, math::Identity());
        ASSERT_TRUE(AssetLoader::WaitForCompletion(h)) << h.Error();
        auto* car = h.Instance()->GetComponent<CarController>();
        car->ExternalControl = true;
        Frames(30);
        car->Rigid()->SetVelocity({0.0f, 0.0f, c.Kph / 3.6f});
        float worst = 0.0f, lowestUp = 1.0f;
        for (int f = 0; f < 60 * 20; ++f) {
            const Vector3 p = car->GetTransform().Position();
            // Aim half a second ahead on the circle, as a driver looks further at speed.
            const float lookAhead = std::max(10.0f, car->Speed() / 3.6f * 0.5f);
            const float a = std::atan2(p.z, p.x) + lookAhead / c.Radius;
            const Vector3 target{std::cos(a) * c.Radius, 0.0f, std::sin(a) * c.Radius};
            const float angle = math::SignedAngle(car->GetTransform().Forward(), target - p, math::k_Up);
            car->SteerInput = std::clamp(angle / car->MaxSteerAngle(), -1.0f, 1.0f);
            car->GasInput = car->Speed() < c.Kph ? 0.6f : 0.0f;
            Frames(1);
            if (f > 120) worst = std::max(worst, std::fabs(math::Magnitude(math::Horizontal(p)) - c.Radius));
            lowestUp = std::min(lowestUp, car->GetTransform().Up().y);
        }
        SCOPED_TRACE("car" + std::to_string(c.Model));
        EXPECT_LT(worst, 2.5f) << "left the line";
        EXPECT_GT(lowestUp, 0.95f);
        EXPECT_GT(car->Speed(), c.Kph * 0.9f);
    }
}

// A car thrown into a spin with its wheels straight stops turning by itself once no handbrake
// holds its rear; on the handbrake it is left to spin, and a car swinging back into line is not
// held back on its way.
TEST_F(CarCorneringTest, ASpinIsCaughtOnceTheHandbrakeIsLetGo) {
    struct Case {
        const char* Label;
        float YawDps;          // thrown in with, about up; its travel is 30 degrees to one side
        bool Handbrake;
        float MinYawDps = 0.0f, MaxYawDps = 1000.0f;   // half a second on
        float MaxSlipDeg = 180.0f;                      // between heading and travel, 0.3 s on
    };
    const Case cases[] = {
        {"spinning further into the slide", 120.0f, false, 0.0f, 15.0f},
        {"held on the handbrake", 120.0f, true, 30.0f},
        {"swinging back into line", -60.0f, false, 0.0f, 1000.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        World::Reset();
        Scene& scene = MakeScene();
        GameObject* ground = scene.CreateObject("Ground");
        ground->GetTransform().LocalPosition = {0.0f, -0.5f, 0.0f};
        auto* road = ground->AddComponent<BoxCollider>();
        road->Size = {2000.0f, 1.0f, 2000.0f};
        road->Friction = 1.0f;
        AssetHandle h = AssetLoader::InstantiateAsync("models/cars/car0.json", {0.0f, 0.6f, 0.0f}, math::Identity());
        ASSERT_TRUE(AssetLoader::WaitForCompletion(h)) << h.Error();
        auto* car = h.Instance()->GetComponent<CarController>();
        car->ExternalControl = true;
        Frames(30);
        car->Rigid()->SetVelocity(math::AngleAxis(-30.0f, math::k_Up) * math::k_Forward * (80.0f / 3.6f));
        car->Rigid()->SetAngularVelocity({0.0f, c.YawDps * math::k_Deg2Rad, 0.0f});
        car->HandbrakeInput = c.Handbrake ? 1.0f : 0.0f;
        Frames(18);
        const float slip = math::SignedAngle(math::Horizontal(car->GetTransform().Forward()),
                                             math::Horizontal(car->Rigid()->Velocity()), math::k_Up);
        Frames(12);
        const float yaw = std::fabs(car->Rigid()->AngularVelocity().y) * math::k_Rad2Deg;
        EXPECT_GE(yaw, c.MinYawDps);
        EXPECT_LE(yaw, c.MaxYawDps);
        EXPECT_LT(std::fabs(slip), c.MaxSlipDeg);
        EXPECT_GT(car->GetTransform().Up().y, 0.95f);
    }
}

} // namespace
} // namespace podium
