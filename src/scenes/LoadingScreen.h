#pragma once
// The full-screen overlay that covers every change of scene. The first overlay created lives on
// across scene changes; one brought in by a later scene removes itself. Whoever starts a change
// shows it and the scene that runs next hides it once it is ready.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

#include <string>

namespace podium {

class GameObject;

class LoadingScreen : public Component {
    PODIUM_COMPONENT(LoadingScreen)
public:
    Ref<GameObject> Canvas; // active while the overlay is shown

    template <class V> void VisitFields(V& v) { v("Canvas", Canvas); }

    // The live overlay, looked up in the loaded scenes when none is cached; null when there is none.
    static LoadingScreen* Instance();
    // Without an overlay both only note the state asked for, which the first overlay to come
    // takes on.
    static void Show();
    static void Hide();
    static bool IsShown();

    // The scene load the overlay stands for, so a bar can show how far it has come. A new load
    // starts the count again.
    static void Track(const AsyncOperation& load);
    // The scene that runs next reports its own set-up while the overlay still covers it (the race
    // placing its cars): `done` of `total` steps. Until the first report after a load the set-up
    // counts as not begun, so the bar keeps room for it.
    static void ReportSetUp(int done, int total);
    // Shows the overlay and loads a scene in place of the loaded ones, tracking it.
    static AsyncOperation LoadSceneCovered(const std::string& nameOrPath);
    // 0 to 1 over the whole change: the first part follows the tracked load, the rest the set-up
    // reported after it; 1 when nothing is tracked.
    static float Progress();
    // The share of the bar that the scene load fills before the set-up takes over.
    static constexpr float k_SceneLoadShare = 0.4f;

    void OnCreate() override;
    void OnDestroy() override;

private:
    static void BeginChange();

    static inline Ref<LoadingScreen> s_Instance;
    static inline bool s_ShownRequested = false;
    static inline bool s_Untracked = false;
    static inline AsyncOperation s_Tracked;
    static inline bool s_HasTracked = false;
    static inline int s_SetUpDone = 0;
    static inline int s_SetUpTotal = 0;
};

} // namespace podium
