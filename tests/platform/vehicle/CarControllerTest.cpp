#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/WheelCollider.h"
#include "support/EngineFixture.h"
#include "platform/vehicle/CarRig.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

using testing::CarTuning;
using testing::MakeCar;
using testing::MakeRoad;

class CarControllerTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = &MakeScene();
        MakeRoad(*scene);
    }
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f)); }
    Scene* scene = nullptr;
};

TEST_F(CarControllerTest, SettlesOnItsWheels) {
    CarController* car = MakeCar(*scene, {0.0f, 0.3f, 0.0f});
    Seconds(2.0f);
    ASSERT_EQ(car->WheelColliders().size(), 4u);
    for (WheelCollider* wheel : car->WheelColliders()) EXPECT_TRUE(wheel->IsGrounded()) << wheel->GetGameObject()->Path();
    EXPECT_LT(car->Speed(), 0.5f);
    EXPECT_GT(car->GetTransform().Up().y, 0.99f);
}

} // namespace
} // namespace podium
