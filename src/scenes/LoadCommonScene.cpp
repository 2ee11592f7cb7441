#include "scenes/LoadCommonScene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "scenes/LoadingScreen.h"

#include <vector>

namespace podium {

PODIUM_REGISTER_COMPONENT(LoadCommonScene)

void LoadCommonScene::OnStart() { StartRoutine(Start_Coroutine()); }

Routine LoadCommonScene::Start_Coroutine() {
    if (SceneManager::IsSceneLoaded(k_CommonSceneName)) co_return;
    // The scene's cameras stand aside rather than go: a level started directly needs its chase and
    // minimap cameras once the shared scene is in.
    std::vector<Ref<Camera>> standingAside;
    for (Camera* camera : FindObjectsOfType<Camera>())
        if (camera->Enabled()) {
            camera->SetEnabled(false);
            standingAside.emplace_back(camera);
        }

    Ref<GameObject> temporary = GetGameObject()->GetScene()->CreateObject("Loading Camera");
    temporary->AddComponent<Camera>()->CullingMask = Layers::Mask({k_UiLayerName});
    LoadingScreen::Show();

    const AsyncOperation load = SceneManager::LoadSceneAsync(k_CommonSceneName, LoadSceneMode::Additive);
    LoadingScreen::Track(load);
    co_await load;
    if (temporary) Destroy(temporary.Get());
    for (Ref<Camera>& camera : standingAside)
        if (Camera* c = camera.Get()) c->SetEnabled(true);
}

} // namespace podium
