/*
 * Loads the camera prefab in a routine begun at start and hands the new camera's orbit the screen
 * switcher. The handle is a member because OnDestroy must release what the routine loaded.
 */
#include "ui/garage/GarageCameraSpawner.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "ui/garage/CameraOrbit.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(GarageCameraSpawner)

void GarageCameraSpawner::OnStart() { StartRoutine(Spawn_Coroutine()); }

Routine GarageCameraSpawner::Spawn_Coroutine() {
    // Instantiated under this object, so the camera belongs to the garage and goes with it.
    m_Handle = AssetLoader::InstantiateAsync(CameraPrefab, GetTransform().Position(), GetTransform().Rotation(), GetGameObject());
    co_await m_Handle;
    GameObject* camera = m_Handle.Instance();
    // A failed load ends here with a log line, and the garage goes on without this camera.
    if (!camera) {
        Log::Error("garage: cannot bring in the camera " + CameraPrefab + ": " + m_Handle.Error());
        co_return;
    }
    if (CameraOrbit* orbit = camera->GetComponent<CameraOrbit>()) orbit->ScreenManager = ScreenManager;
}

void GarageCameraSpawner::OnDestroy() {
    // The object may be destroyed before OnStart has asked for anything.
    if (m_Handle.IsValid()) AssetLoader::Release(m_Handle);
}

} // namespace podium
