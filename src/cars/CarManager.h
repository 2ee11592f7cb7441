#pragma once
// The car catalogue: one data asset listing every car's model and its place in the display order.
// The garage and the race turn a display index into a price and into load and instantiate requests
// to the asset loader.
//
// Besides the model's key, an entry carries the figures the car's model is generated with (its
// identity, name, top speed and torques) so that regenerating the models keeps every car's
// identity, and with it the player's purchases. At run time the game reads the figures from the
// car's own model; the catalogue's copy is for the tools and for checking the models against it.
#include "platform/assets/AssetLoader.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace podium {

struct CarInfo {
    std::string Reference;  // the model's key in the asset loader
    int32_t Order = 0;      // display order, ascending
    std::string Name;
    std::string Guid;           // the identity stamped on the model's CarId
    float MaxSpeedKph = 0.0f;
    float EngineTorque = 0.0f;  // newton metres
    float BrakeTorque = 0.0f;   // newton metres

    template <class V> void VisitFields(V& v) {
        v("Reference", Reference);
        v("Order", Order);
        v("Name", Name);
        v("Guid", Guid);
        v("MaxSpeedKph", MaxSpeedKph);
        v("EngineTorque", EngineTorque);
        v("BrakeTorque", BrakeTorque);
    }
};

class CarManager {
public:
    static constexpr const char* k_DefaultKey = "cars/CarManager.json";
    static constexpr int32_t k_PriceStep = 500; // coins per place in the display order

    // As authored, in any order.
    std::vector<CarInfo> Cars;

    template <class V> void VisitFields(V& v) { v("Cars", Cars); }

    // Reads a catalogue asset; null (with the reason in `error`) when it cannot be read.
    static std::shared_ptr<CarManager> Load(const std::string& key, std::string& error);

    // Sorts the cars into display order (a stable sort on Order). Needed before any call that takes
    // an index; calling it again rebuilds the order.
    void Init();
    bool IsInitialized() const { return m_Initialized; }

    int32_t CarCount() const { return static_cast<int32_t>(Cars.size()); }
    // The car at a display index.
    const CarInfo& GetCar(int32_t idx) const { return m_OrderedCars.at(static_cast<size_t>(idx)); }
    bool IsValidIndex(int32_t idx) const { return idx >= 0 && idx < static_cast<int32_t>(m_OrderedCars.size()); }
    // A stored selection that no longer names a car (the catalogue shrank, or the store was edited)
    // falls back to the first car.
    int32_t ValidIndexOrFirst(int32_t idx) const { return IsValidIndex(idx) ? idx : 0; }

    // 500 coins for the first car in display order, 1000 for the second, and so on.
    static int32_t GetPrice(int32_t idx) { return k_PriceStep * idx + k_PriceStep; }

    // An index outside the catalogue (or any index before Init) is the caller's mistake: it is
    // logged and yields an invalid handle rather than reading past the list.
    AssetHandle LoadCarAssetAsync(int32_t idx) const;
    // A new instance with no parent, tracked by the loader until released through it.
    AssetHandle InstantiateCarAsync(int32_t idx, const Vector3& position, const Quaternion& rotation) const;

private:
    bool CheckIndex(int32_t idx, const char* operation) const;

    std::vector<CarInfo> m_OrderedCars;
    bool m_Initialized = false;
};

} // namespace podium
