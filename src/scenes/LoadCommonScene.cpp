#include "scenes/LoadCommonScene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "scenes/LoadingScreen.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(LoadCommonScene)

void LoadCommonScene::OnStart() { StartRoutine(Start_Coroutine()); }

Routine LoadCommonScene::Start_Coroutine() {
    if (SceneManager::IsSceneLoaded(k_CommonSceneName)) co_return;
    for (Camera* camera : FindObjectsOfType<Camera>(true)) Destroy(camera->GetGameObject());

    Ref<GameObject> temporary = GetGameObject()->GetScene()->CreateObject("Loading Camera");
    temporary->AddComponent<Camera>()->CullingMask = Layers::Mask({k_UiLayerName});
    LoadingScreen::Show();

    const AsyncOperation load = SceneManager::LoadSceneAsync(k_CommonSceneName, LoadSceneMode::Additive);
    LoadingScreen::Track(load);
    co_await load;
    if (temporary) Destroy(temporary.Get());
}

} // namespace podium
