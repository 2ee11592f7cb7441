#pragma once
// The full-screen overlay that covers every change of scene. The first overlay created lives on
// across scene changes; one brought in by a later scene removes itself. Whoever starts a change
// shows it and the scene that runs next hides it once it is ready.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace podium {

class GameObject;

class LoadingScreen : public Component {
    PODIUM_COMPONENT(LoadingScreen)
public:
    Ref<GameObject> Canvas; // active while the overlay is shown

    template <class V> void VisitFields(V& v) { v("Canvas", Canvas); }

    // The live overlay, looked up in the loaded scenes when none is cached; null when there is none.
    static LoadingScreen* Instance();
    // Both do nothing without an overlay.
    static void Show();
    static void Hide();
    static bool IsShown();

    // The scene load the overlay stands for, so a bar can show how far it has come.
    static void Track(const AsyncOperation& load);
    // 0 to 1: the tracked load's progress; 1 when nothing is tracked or the load is done.
    static float Progress();

    void OnCreate() override;
    void OnDestroy() override;

private:
    static inline Ref<LoadingScreen> s_Instance;
    static inline AsyncOperation s_Tracked;
    static inline bool s_HasTracked = false;
};

} // namespace podium
