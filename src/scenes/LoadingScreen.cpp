#include "scenes/LoadingScreen.h"

#include "platform/core/GameObject.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(LoadingScreen)

LoadingScreen* LoadingScreen::Instance() {
    if (!s_Instance) s_Instance = FindObjectOfType<LoadingScreen>();
    return s_Instance.Get();
}

void LoadingScreen::Show() {
    LoadingScreen* instance = Instance();
    if (instance && instance->Canvas) instance->Canvas->SetActive(true);
}

void LoadingScreen::Hide() {
    LoadingScreen* instance = Instance();
    if (instance && instance->Canvas) instance->Canvas->SetActive(false);
}

bool LoadingScreen::IsShown() {
    LoadingScreen* instance = Instance();
    return instance && instance->Canvas && instance->Canvas->ActiveSelf();
}

void LoadingScreen::Track(const AsyncOperation& load) {
    s_Tracked = load;
    s_HasTracked = true;
}

float LoadingScreen::Progress() { return s_HasTracked && !s_Tracked.IsDone() ? s_Tracked.Progress() : 1.0f; }

void LoadingScreen::OnCreate() {
    if (Instance() != this) {
        Destroy(GetGameObject());
        return;
    }
    SceneManager::KeepAlive(*GetGameObject());
}

void LoadingScreen::OnDestroy() {
    if (s_Instance == this) s_Instance.Reset();
}

} // namespace podium
