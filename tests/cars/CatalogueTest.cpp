/*
 * Checks the car catalogue and car identities on three kinds of data: catalogues built in memory,
 * assets a test writes for itself, and the shipped catalogue. A catalogue starts as a list of
 * entries in authored order; Init then works out the display order that GetCar and the loading
 * calls index into, so lookups come after Init. The loading tests write car scenes through a
 * shared fixture, start requests that return handles, and run frames until the handles are done.
 * The identity tests need no catalogue.
 */
#include "cars/CarId.h"
#include "cars/CarManager.h"

#include "platform/assets/AssetLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneFile.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace podium {
namespace {

// Fills in only Reference and Order and leaves Init to the caller, so a test can also look at the
// catalogue before it has a display order.
CarManager CatalogueOf(const std::vector<std::pair<std::string, int>>& referencesAndOrders) {
    CarManager catalogue;
    for (const auto& [reference, order] : referencesAndOrders) {
        CarInfo info;
        info.Reference = reference;
        info.Order = order;
        catalogue.Cars.push_back(info);
    }
    return catalogue;
}

// Reads through GetCar rather than Cars, so the result shows the sorted order and not the authored
// one.
std::vector<std::string> DisplayOrder(const CarManager& catalogue) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < catalogue.CarCount(); ++i) out.push_back(catalogue.GetCar(i).Reference);
    return out;
}

TEST(CarCatalogue, InitSortsByOrderKeepingAuthoredOrderOfTies) {
    // Sorted by Order this gives e (-2), a (1), b and f (3), c and d (5). Each tied pair stays as
    // authored, which a sort that isn't stable would not guarantee.
    CarManager catalogue = CatalogueOf({{"c", 5}, {"a", 1}, {"d", 5}, {"b", 3}, {"e", -2}, {"f", 3}});
    catalogue.Init();
    EXPECT_EQ(DisplayOrder(catalogue), (std::vector<std::string>{"e", "a", "b", "f", "c", "d"}));
    EXPECT_EQ(catalogue.Cars[0].Reference, "c") << "the authored list is left as it was";
}

TEST(CarCatalogue, InitAgainRebuildsTheOrder) {
    CarManager catalogue = CatalogueOf({{"a", 1}, {"b", 2}});
    catalogue.Init();
    // The new car is authored last, but its order 0 is below a's 1, so it comes first only if the
    // second Init sorts afresh.
    catalogue.Cars.push_back(CatalogueOf({{"z", 0}}).Cars[0]);
    catalogue.Init();
    EXPECT_EQ(DisplayOrder(catalogue), (std::vector<std::string>{"z", "a", "b"}));
}

TEST(CarCatalogue, PriceGrowsByFiveHundredPerDisplayPlace) {
    // The price is 500 * (place + 1), with places counted from zero: place 3 costs 2000.
    const struct {
        int32_t Idx;
        int32_t Price;
    } cases[] = {{0, 500}, {1, 1000}, {3, 2000}, {5, 3000}};
    for (const auto& c : cases) EXPECT_EQ(CarManager::GetPrice(c.Idx), c.Price) << c.Idx;
}

TEST(CarCatalogue, StoredSelectionOutsideTheCatalogueFallsBackToTheFirstCar) {
    CarManager catalogue = CatalogueOf({{"a", 0}, {"b", 1}, {"c", 2}});
    catalogue.Init();
    // With three cars, 2 is the last usable index and 3 the first one past the end.
    const struct {
        int32_t Stored;
        int32_t Used;
    } cases[] = {{0, 0}, {2, 2}, {3, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : cases) EXPECT_EQ(catalogue.ValidIndexOrFirst(c.Stored), c.Used) << c.Stored;
}

TEST(CarIdentity, GenerateKeepsAnExistingIdentity) {
    CarId id;
    id.Guid = "0123456789abcdef0123456789abcdef";
    id.Generate();
    EXPECT_EQ(id.Value(), "0123456789abcdef0123456789abcdef");
}

TEST(CarIdentity, GenerateGivesANewCarThirtyTwoHexDigits) {
    CarId first;
    first.Generate();
    EXPECT_TRUE(CarId::IsWellFormed(first.Value())) << first.Value();
    CarId second;
    second.Generate();
    EXPECT_TRUE(CarId::IsWellFormed(second.Value())) << second.Value();
    // A fixed identity would pass both format checks, so the two must also differ.
    EXPECT_NE(first.Value(), second.Value());
}

TEST(CarIdentity, WellFormedMeansExactlyThirtyTwoLowerCaseHexDigits) {
    const struct {
        const char* Guid;
        // Each rejected row with text breaks one rule: upper case letters, dashes between the
        // digits, one digit too few, and a "g" in a string of the right length.
        bool Ok;
    } cases[] = {
        {"0123456789abcdef0123456789abcdef", true},
        {"0123456789ABCDEF0123456789abcdef", false},
        {"01234567-89ab-cdef-0123-456789abcdef", false},
        {"0123456789abcdef0123456789abcde", false},
        {"0123456789abcdef0123456789abcdeg", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CarId::IsWellFormed(c.Guid), c.Ok) << c.Guid;
}

class CarLoading : public testing::EngineTest {
protected:
    // Writes a scene with one object carrying a CarId. The name goes into the JSON unescaped, so
    // it must hold no quotes or backslashes. The Guid's suffix counts up from 100, which keeps it
    // three digits wide, and the Guid the same length, for up to 900 cars: the first ends in 100,
    // the second in 101.
    void WriteCar(const std::string& key, const std::string& name) {
        m_Assets.Write(key, R"({"objects": [{"name": ")" + name +
                                R"(", "components": [{"type": "CarId", "Guid": "00000000000000000000000000000)" +
                                std::to_string(100 + m_Written++) + R"("}]}]})");
    }

    testing::TempAssets m_Assets;
    // Starts again at 0 for each test, because gtest builds a new fixture object every time.
    int m_Written = 0;
};

TEST_F(CarLoading, LoadReadsTheCatalogueAsset) {
    // The entry with Order 2 is written first, so finding "First" at index 0 below proves that
    // Init sorted the list.
    m_Assets.Write("cars/Cars.json", R"({"Cars": [
        {"Reference": "cars/b.json", "Order": 2, "Name": "Second", "MaxSpeedKph": 210, "EngineTorque": 500, "BrakeTorque": 6000},
        {"Reference": "cars/a.json", "Order": 1, "Name": "First", "Guid": "0123456789abcdef0123456789abcdef"}]})");
    std::string error;
    std::shared_ptr<CarManager> catalogue = CarManager::Load("cars/Cars.json", error);
    ASSERT_NE(catalogue, nullptr) << error;
    ASSERT_EQ(catalogue->CarCount(), 2);
    // Load only reads the entries; the caller has to run Init before looking cars up.
    EXPECT_FALSE(catalogue->IsInitialized());
    catalogue->Init();
    EXPECT_EQ(catalogue->GetCar(0).Name, "First");
    EXPECT_EQ(catalogue->GetCar(0).Guid, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(catalogue->GetCar(1).Reference, "cars/b.json");
    EXPECT_EQ(catalogue->GetCar(1).MaxSpeedKph, 210.0f);
    EXPECT_EQ(catalogue->GetCar(1).BrakeTorque, 6000.0f);
}

TEST_F(CarLoading, LoadOfAMissingOrBrokenCatalogueSaysWhy) {
    m_Assets.Write("cars/Broken.json", "{\"Cars\": [");
    for (const char* key : {"cars/Missing.json", "cars/Broken.json", "../outside.json"}) {
        // Declared inside the loop so that a message left by one key can't satisfy the check for
        // the next.
        std::string error;
        EXPECT_EQ(CarManager::Load(key, error), nullptr) << key;
        EXPECT_FALSE(error.empty()) << key;
    }
}

TEST_F(CarLoading, IndicesFollowTheDisplayOrder) {
    WriteCar("cars/slow.json", "Slow");
    WriteCar("cars/fast.json", "Fast");
    Scene& scene = MakeScene();
    // Display order reverses the authored order here: index 0 is slow and index 1 is fast. Code
    // that indexed the authored list would swap the two names checked below.
    CarManager catalogue = CatalogueOf({{"cars/fast.json", 9}, {"cars/slow.json", 1}});
    catalogue.Init();

    AssetHandle load = catalogue.LoadCarAssetAsync(1);
    const Vector3 position(3.0f, 1.0f, -7.0f);
    const Quaternion rotation = math::Euler(Vector3(0.0f, 90.0f, 0.0f));
    AssetHandle made = catalogue.InstantiateCarAsync(0, position, rotation);
    // Both requests are in flight together, and frames have to run for them to finish.
    ASSERT_TRUE(FramesUntil([&] { return load.IsDone() && made.IsDone(); }));

    ASSERT_TRUE(load.Succeeded()) << load.Error();
    EXPECT_EQ(load.Template()->Name, "Fast");
    ASSERT_TRUE(made.Succeeded()) << made.Error();
    GameObject* car = made.Instance();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Name, "Slow");
    EXPECT_EQ(car->Parent(), nullptr);
    EXPECT_EQ(car->GetScene(), &scene);
    EXPECT_LT(glm::distance(car->GetTransform().Position(), position), 1e-5f);
    // A quaternion and its negative are the same rotation, hence the absolute value. The limit
    // allows about half a degree of difference.
    EXPECT_GT(std::abs(glm::dot(car->GetTransform().Rotation(), rotation)), 0.99999f);
    ASSERT_NE(car->GetComponent<CarId>(), nullptr);
    EXPECT_TRUE(CarId::IsWellFormed(car->GetComponent<CarId>()->Value()));

    // The Ref can be tested after the object is gone, when the raw pointer must no longer be used.
    Ref<GameObject> carRef = car;
    AssetLoader::Release(made);
    AssetLoader::Release(load);
    Frames(1);
    EXPECT_FALSE(carRef) << "the instance is released through the loader";
}

TEST_F(CarLoading, AnIndexOutsideTheCatalogueOrBeforeInitIsReportedNotLoaded) {
    WriteCar("cars/only.json", "Only");
    MakeScene();
    CarManager catalogue = CatalogueOf({{"cars/only.json", 0}});
    LogCapture log;
    EXPECT_FALSE(catalogue.LoadCarAssetAsync(0).IsValid()) << "before Init";
    EXPECT_TRUE(log.Contains("before Init"));
    catalogue.Init();
    for (int32_t idx : {1, -1}) {
        // Emptied for each index, so the count of 2 below means one error from each of the two
        // calls.
        log.Clear();
        EXPECT_FALSE(catalogue.LoadCarAssetAsync(idx).IsValid()) << idx;
        EXPECT_FALSE(catalogue.InstantiateCarAsync(idx, Vector3(0.0f), math::Identity()).IsValid()) << idx;
        EXPECT_EQ(log.Count(LogLevel::Error), 2) << idx;
    }
}

// The shipped catalogue: enough cars, each with its own model and identity, and figures that fill
// the garage's bars (top speed out of 300 km/h, torque out of 850 Nm, brakes out of 11000 Nm).
TEST(CarCatalogueAsset, ListsSixDistinctCarsThatFitTheGarageBars) {
    SceneFile::ClearCache();
    std::string error;
    std::shared_ptr<CarManager> catalogue = CarManager::Load(CarManager::k_DefaultKey, error);
    ASSERT_NE(catalogue, nullptr) << error;
    catalogue->Init();
    ASSERT_GE(catalogue->CarCount(), 6);
    // Sets drop duplicates, so a size below the car count at the end means two cars share a value.
    std::set<std::string> references, guids, names;
    float previousSpeed = 0.0f;
    for (int32_t i = 0; i < catalogue->CarCount(); ++i) {
        const CarInfo& car = catalogue->GetCar(i);
        SCOPED_TRACE(car.Name);
        references.insert(car.Reference);
        guids.insert(car.Guid);
        names.insert(car.Name);
        EXPECT_TRUE(CarId::IsWellFormed(car.Guid)) << car.Guid;
        EXPECT_GT(car.MaxSpeedKph, 0.0f);
        EXPECT_LE(car.MaxSpeedKph, 300.0f);
        EXPECT_GT(car.EngineTorque, 0.0f);
        EXPECT_LE(car.EngineTorque, 850.0f);
        EXPECT_GT(car.BrakeTorque, 0.0f);
        EXPECT_LE(car.BrakeTorque, 11000.0f);
        // Price rises with the display place, so speed must rise strictly along it too; two
        // neighbours with equal speeds fail.
        EXPECT_GT(car.MaxSpeedKph, previousSpeed) << "dearer cars are faster";
        previousSpeed = car.MaxSpeedKph;
    }
    const size_t count = static_cast<size_t>(catalogue->CarCount());
    EXPECT_EQ(references.size(), count);
    EXPECT_EQ(guids.size(), count);
    EXPECT_EQ(names.size(), count);
}

} // namespace
} // namespace podium
