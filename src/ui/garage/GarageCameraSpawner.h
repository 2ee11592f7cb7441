#pragma once
// Brings in the garage's camera once the garage has started. The shared scene's start-up removes
// every camera it finds while it loads, so a camera written into the garage scene would not
// survive its first frame; this one arrives from a prefab after that, and is told which screen
// switcher its orbit follows.
#include "platform/assets/AssetLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "ui/garage/GarageScreenManager.h"

#include <string>

namespace podium {


class GarageCameraSpawner : public Component {
    PODIUM_COMPONENT(GarageCameraSpawner)
public:
    std::string CameraPrefab = "prefabs/GarageCamera.json";
    Ref<GarageScreenManager> ScreenManager;

    template <class V> void VisitFields(V& v) {
        v("CameraPrefab", CameraPrefab);
        v("ScreenManager", ScreenManager);
    }

    GameObject* SpawnedCamera() const { return m_Handle.Instance(); }

    void OnStart() override;
    void OnDestroy() override;

private:
    Routine Spawn_Coroutine();

    AssetHandle m_Handle;
};

} // namespace podium
