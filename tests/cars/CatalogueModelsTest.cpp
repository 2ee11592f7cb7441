#include "cars/CarId.h"
#include "cars/CarManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneFile.h"
#include "platform/vehicle/CarController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace podium {
namespace {

// The models are generated from the catalogue's figures: every shipped model must carry the
// identity and the figures its catalogue entry gives, or purchases and the garage's bars drift.
TEST(CarCatalogueModels, EveryShippedModelMatchesItsEntry) {
    SceneFile::ClearCache();
    std::string error;
    std::shared_ptr<CarManager> catalogue = CarManager::Load(CarManager::k_DefaultKey, error);
    ASSERT_NE(catalogue, nullptr) << error;
    catalogue->Init();
    int checked = 0;
    for (int32_t i = 0; i < catalogue->CarCount(); ++i) {
        const CarInfo& car = catalogue->GetCar(i);
        SCOPED_TRACE(car.Reference);
        const std::optional<std::string> path = Paths::AssetPath(car.Reference);
        ASSERT_TRUE(path.has_value());
        if (!FileExists(*path)) continue;
        std::unique_ptr<GameObject> model = SceneFile::InstantiateTemplate(car.Reference, error);
        ASSERT_NE(model, nullptr) << error;
        const CarId* id = model->GetComponentInChildren<CarId>(true);
        ASSERT_NE(id, nullptr) << "a car model carries its identity";
        EXPECT_EQ(id->Value(), car.Guid);
        const CarController* controller = model->GetComponentInChildren<CarController>(true);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->MaxSpeed, car.MaxSpeedKph);
        EXPECT_EQ(controller->EngineTorque, car.EngineTorque);
        EXPECT_EQ(controller->BrakeTorque, car.BrakeTorque);
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "no car model has been generated yet";
    EXPECT_EQ(checked, catalogue->CarCount()) << "some catalogue entries have no model";
}

} // namespace
} // namespace podium
