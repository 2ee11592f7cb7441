#include "scenes/LoadingScreen.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(LoadingScreen)

LoadingScreen* LoadingScreen::Instance() {
    if (!s_Instance) s_Instance = FindObjectOfType<LoadingScreen>();
    return s_Instance.Get();
}

void LoadingScreen::Show() {
    // A change that starts now has come nowhere yet: the bar does not show the last one's end.
    if (!s_ShownRequested) BeginChange();
    s_ShownRequested = true;
    LoadingScreen* instance = Instance();
    if (instance && instance->Canvas) instance->Canvas->SetActive(true);
}

void LoadingScreen::Hide() {
    s_ShownRequested = false;
    LoadingScreen* instance = Instance();
    if (instance && instance->Canvas) instance->Canvas->SetActive(false);
}

void LoadingScreen::BeginChange() {
    s_Tracked = AsyncOperation();
    s_HasTracked = true;
    s_Untracked = true;
    s_SetUpDone = 0;
    s_SetUpTotal = 0;
}

bool LoadingScreen::IsShown() {
    LoadingScreen* instance = Instance();
    return instance && instance->Canvas && instance->Canvas->ActiveSelf();
}

void LoadingScreen::Track(const AsyncOperation& load) {
    BeginChange();
    s_Tracked = load;
    s_Untracked = false;
}

void LoadingScreen::ReportSetUp(int done, int total) {
    // A set-up under an overlay shown with no load to follow: the scene is already in.
    if (s_Untracked) s_Tracked.Complete(true);
    s_SetUpTotal = std::max(total, 0);
    s_SetUpDone = std::clamp(done, 0, s_SetUpTotal);
}

AsyncOperation LoadingScreen::LoadSceneCovered(const std::string& nameOrPath) {
    Show();
    const AsyncOperation load = SceneManager::LoadSceneAsync(nameOrPath, LoadSceneMode::Single);
    Track(load);
    return load;
}

float LoadingScreen::Progress() {
    if (!s_HasTracked) return 1.0f;
    if (!s_Tracked.IsDone()) return k_SceneLoadShare * std::clamp(s_Tracked.Progress(), 0.0f, 1.0f);
    // A scene with no set-up to report (the garage) is ready once it is in.
    if (s_SetUpTotal == 0) return 1.0f;
    return k_SceneLoadShare + (1.0f - k_SceneLoadShare) * static_cast<float>(s_SetUpDone) / static_cast<float>(s_SetUpTotal);
}

void LoadingScreen::OnCreate() {
    if (Instance() != this) {
        Destroy(GetGameObject());
        return;
    }
    SceneManager::KeepAlive(*GetGameObject());
    // The first overlay may arrive after a change began (a level started directly brings the
    // shared scene in while its grid fills): it takes the state asked for meanwhile.
    if (Canvas) Canvas->SetActive(s_ShownRequested);
}

void LoadingScreen::OnDestroy() {
    if (s_Instance != this) return;
    s_Instance.Reset();
    s_ShownRequested = false;
}

} // namespace podium
