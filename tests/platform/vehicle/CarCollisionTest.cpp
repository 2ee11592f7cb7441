#include "platform/assets/AssetLoader.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarRig.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace podium {
namespace {

class CarCollisionTest : public testing::EngineTest {};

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

} // namespace
} // namespace podium
