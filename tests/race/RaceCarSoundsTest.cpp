#include "race/RaceCarSounds.h"

#include "cars/CarSounds.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/CarController.h"
#include "support/CircuitRace.h"

namespace podium::testing {
namespace {

class RaceCarSoundsTest : public CircuitRaceTest {};

// Every car on the grid gets its sounds once, and the grid itself makes none: cars set down on
// their boxes neither crash nor slide.
TEST_F(RaceCarSoundsTest, EveryCarOfTheRaceHasItsSoundsAndTheGridIsQuiet) {
    ASSERT_TRUE(RunUntil([&] { return race->IsReady(); }, 30.0f));
    const auto cars = FindObjectsOfType<CarController>();
    ASSERT_EQ(static_cast<int>(cars.size()), race->CarCount);
    float loudestSqueal = 0.0f;
    int impacts = 0;
    RunUntil([] { return false; }, 2.5f, [&] {
        for (CarController* car : cars) {
            const CarSounds* sounds = car->GetComponent<CarSounds>();
            ASSERT_NE(sounds, nullptr) << car->GetGameObject()->Name;
            loudestSqueal = std::max(loudestSqueal, sounds->SquealLevel());
            impacts = std::max(impacts, sounds->ImpactCount());
        }
    });
    for (CarController* car : cars) EXPECT_EQ(car->GetGameObject()->GetComponentsInChildren<CarSounds>(true).size(), 1u);
    EXPECT_LT(loudestSqueal, 0.05f);
    EXPECT_EQ(impacts, 0);
}

} // namespace
} // namespace podium::testing
