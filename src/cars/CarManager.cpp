/*
 * Reads the car list from a data asset, keeps a second list sorted by Order, and serves load and
 * instantiate requests from that sorted list, so an index means a place in display order, not in
 * Cars.
 */
#include "cars/CarManager.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"

#include <algorithm>

namespace podium {

std::shared_ptr<CarManager> CarManager::Load(const std::string& key, std::string& error) {
    auto catalogue = std::make_shared<CarManager>();
    // Load does not sort: the caller still has to run Init before using an index.
    if (!SceneFile::ReadData(key, [&](FieldVisitor& v) { catalogue->VisitFields(v); }, error)) return nullptr;
    return catalogue;
}

void CarManager::Init() {
    // Sorting a copy leaves Cars as authored. Equal orders keep their authored sequence: orders 2,
    // 1, 2 come out as entries 1, 0, 2.
    m_OrderedCars = Cars;
    std::stable_sort(m_OrderedCars.begin(), m_OrderedCars.end(),
                     [](const CarInfo& a, const CarInfo& b) { return a.Order < b.Order; });
    m_Initialized = true;
}

bool CarManager::CheckIndex(int32_t idx, const char* operation) const {
    if (IsValidIndex(idx)) return true;
    if (!m_Initialized)
        Log::Error(Format("car catalogue: {0}({1}) before Init", operation, idx));
    else
        Log::Error(Format("car catalogue: {0}({1}) outside the {2} cars", operation, idx, CarCount()));
    return false;
}

AssetHandle CarManager::LoadCarAssetAsync(int32_t idx) const {
    if (!CheckIndex(idx, "LoadCarAssetAsync")) return {};
    return AssetLoader::LoadAssetAsync(m_OrderedCars[static_cast<size_t>(idx)].Reference);
}

AssetHandle CarManager::InstantiateCarAsync(int32_t idx, const Vector3& position, const Quaternion& rotation) const {
    if (!CheckIndex(idx, "InstantiateCarAsync")) return {};
    return AssetLoader::InstantiateAsync(m_OrderedCars[static_cast<size_t>(idx)].Reference, position, rotation);
}

} // namespace podium
