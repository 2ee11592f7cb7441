#include "platform/assets/AssetLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarRig.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace podium {
namespace {

class CarCollisionTest : public testing::EngineTest {
protected:
    // The models' origin is 0.55 m above their wheels' feet.
    static CarController* Spawn(int model, const Vector3& feet, float headingDeg = 0.0f) {
        AssetHandle h = AssetLoader::InstantiateAsync("models/cars/car" + std::to_string(model) + ".json",
                                                      feet + Vector3(0.0f, 0.85f, 0.0f), math::AngleAxis(headingDeg, math::k_Up));
        EXPECT_TRUE(AssetLoader::WaitForCompletion(h)) << h.Error();
        auto* car = h.Instance()->GetComponent<CarController>();
        car->ExternalControl = true;
        return car;
    }
};

// Racing cars bump: one running into the back of another at speed pushes it along (or glances off
// it); neither climbs over the other, flips or takes off.
TEST_F(CarCollisionTest, RearEndingPushesWithoutLaunching) {
    struct Case {
        int Chaser, Leader;
        float ChaserKph, LeaderKph;
    };
    const Case cases[] = {{0, 5, 100.0f, 0.0f}, {5, 0, 120.0f, 60.0f}, {3, 1, 80.0f, 0.0f}, {4, 2, 160.0f, 100.0f}};
    for (const Case& c : cases) {
        World::Reset();
        Scene& scene = MakeScene();
        testing::MakeRoad(scene);
        // The models' origin is 0.55 m above their wheels' feet.
        auto spawn = [&](int model, float z) {
            AssetHandle h = AssetLoader::InstantiateAsync("models/cars/car" + std::to_string(model) + ".json",
                                                          {0.0f, 0.85f, z}, math::Identity());
            EXPECT_TRUE(AssetLoader::WaitForCompletion(h)) << h.Error();
            auto* car = h.Instance()->GetComponent<CarController>();
            car->ExternalControl = true;
            return car;
        };
        CarController* leader = spawn(c.Leader, 30.0f);
        CarController* chaser = spawn(c.Chaser, 0.0f);
        Frames(60);
        chaser->Rigid()->SetVelocity({0.0f, 0.0f, c.ChaserKph / 3.6f});
        leader->Rigid()->SetVelocity({0.0f, 0.0f, c.LeaderKph / 3.6f});
        chaser->GasInput = 1.0f;
        leader->GasInput = 0.5f;
        const float restHeight = std::max(leader->GetTransform().Position().y, chaser->GetTransform().Position().y);
        float highest = 0.0f, lowestUp = 1.0f;
        for (int f = 0; f < 240; ++f) {
            Frames(1);
            for (CarController* car : {leader, chaser}) {
                highest = std::max(highest, car->GetTransform().Position().y);
                lowestUp = std::min(lowestUp, car->GetTransform().Up().y);
            }
        }
        SCOPED_TRACE("car" + std::to_string(c.Chaser) + " into car" + std::to_string(c.Leader));
        EXPECT_LT(highest - restHeight, 0.3f) << "took off";
        EXPECT_GT(lowestUp, 0.85f) << "flipped";
        EXPECT_GT(leader->GetTransform().Position().z, 40.0f) << "pushed along";
        for (CarController* car : {leader, chaser}) EXPECT_GT(car->GetTransform().Up().y, 0.95f) << "back on its wheels";
    }
}

// Side swipes and a car struck broadside: the struck car is shoved and spun, but stays on its
// wheels. The contact between two bodies above or below their centres of mass would otherwise
// lever the struck one over.
TEST_F(CarCollisionTest, ASideHitShovesAndSpinsWithoutRolling) {
    struct Case {
        int Striker, Struck;
        float StrikerKph;
        float AngleDeg;     // the striker's heading; the struck car heads along +z at 40 km/h
        float OffsetM;      // where along the struck car it is aimed, from its middle
    };
    const Case cases[] = {{0, 5, 90.0f, 90.0f, 0.0f}, {5, 0, 90.0f, 90.0f, 1.5f}, {3, 8, 110.0f, 45.0f, -1.5f}, {4, 2, 70.0f, 30.0f, 0.5f}};
    for (const Case& c : cases) {
        World::Reset();
        Scene& scene = MakeScene();
        testing::MakeRoad(scene, 6000.0f, 400.0f);
        CarController* struck = Spawn(c.Struck, {0.0f, 0.0f, 30.0f});
        const Vector3 heading = math::AngleAxis(c.AngleDeg, math::k_Up) * math::k_Forward;
        // Placed to meet the struck car one second on.
        const Vector3 meet{0.0f, 0.0f, 30.0f + 40.0f / 3.6f + c.OffsetM};
        CarController* striker = Spawn(c.Striker, meet - heading * (c.StrikerKph / 3.6f), c.AngleDeg);
        Frames(30);
        struck->Rigid()->SetVelocity({0.0f, 0.0f, 40.0f / 3.6f});
        striker->Rigid()->SetVelocity(heading * (c.StrikerKph / 3.6f));
        float lowestUp = 1.0f;
        float shove = 0.0f;   // m/s the struck car was given
        for (int f = 0; f < 240; ++f) {
            Frames(1);
            shove = std::max(shove, glm::length(struck->Rigid()->Velocity() - Vector3(0.0f, 0.0f, 40.0f / 3.6f)));
            for (CarController* car : {struck, striker}) lowestUp = std::min(lowestUp, car->GetTransform().Up().y);
        }
        SCOPED_TRACE("car" + std::to_string(c.Striker) + " into car" + std::to_string(c.Struck) + " at " +
                     std::to_string(c.AngleDeg));
        EXPECT_GT(shove, 2.0f) << "the cars met";
        EXPECT_GT(lowestUp, std::cos(30.0f * math::k_Deg2Rad)) << "rolled";
        for (CarController* car : {struck, striker}) EXPECT_GT(car->GetTransform().Up().y, 0.95f) << "back on its wheels";
    }
}

// A car sliding sideways into a wall, or glancing along it, bounces off upright and stays on its
// side of the wall.
TEST_F(CarCollisionTest, ASlideIntoAWallStaysOnItsWheels) {
    struct Case {
        int Model;
        float Kph;
        float TravelDeg;    // of its travel from along the wall (+z) towards it (+x)
        float HeadingDeg;   // of its nose from along the wall
    };
    const Case cases[] = {{0, 70.0f, 90.0f, 0.0f}, {5, 90.0f, 60.0f, 0.0f}, {8, 100.0f, 30.0f, 60.0f}, {2, 120.0f, 15.0f, 10.0f}};
    for (const Case& c : cases) {
        World::Reset();
        Scene& scene = MakeScene();
        testing::MakeRoad(scene);
        GameObject* wall = scene.CreateObject("Wall");
        wall->GetTransform().LocalPosition = {8.0f, 0.4f, 400.0f};
        wall->AddComponent<BoxCollider>()->Size = {0.6f, 0.8f, 1000.0f};
        CarController* car = Spawn(c.Model, {0.0f, 0.0f, 0.0f}, c.HeadingDeg);
        Frames(30);
        car->Rigid()->SetVelocity(math::AngleAxis(c.TravelDeg, math::k_Up) * math::k_Forward * (c.Kph / 3.6f));
        float lowestUp = 1.0f;
        float nearest = 1e9f;
        for (int f = 0; f < 240; ++f) {
            Frames(1);
            lowestUp = std::min(lowestUp, car->GetTransform().Up().y);
            nearest = std::min(nearest, 7.7f - car->GetTransform().Position().x);
        }
        SCOPED_TRACE("car" + std::to_string(c.Model) + " at " + std::to_string(c.Kph) + " km/h, " + std::to_string(c.TravelDeg));
        EXPECT_LT(nearest, 1.2f) << "reached the wall";
        EXPECT_LT(car->GetTransform().Position().x, 7.7f) << "stayed on its side of the wall";
        EXPECT_GT(lowestUp, std::cos(30.0f * math::k_Deg2Rad)) << "rolled";
        EXPECT_GT(car->GetTransform().Up().y, 0.95f) << "back on its wheels";
    }
}

} // namespace
} // namespace podium
