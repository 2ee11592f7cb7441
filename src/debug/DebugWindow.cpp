/*
 * Wires a debug panel's buttons to the race while the object is enabled and unwires them when it
 * is disabled. Creation hides the panel and, outside development builds, asks for the object's
 * removal, after which enabling attaches nothing.
 */
#include "debug/DebugWindow.h"

#include "debug/DestroyInReleaseBuild.h"
#include "platform/core/Build.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "race/RaceManager.h"

#include <cstdint>

namespace podium {

PODIUM_REGISTER_COMPONENT(DebugWindow)

void DebugWindow::Toggle() {
    if (GameObject* panel = Panel.Get()) panel->SetActive(!panel->ActiveSelf());
}

void DebugWindow::OnCreate() {
    if (GameObject* panel = Panel.Get()) panel->SetActive(false);
    DestroyInReleaseBuild::RemoveUnlessDevelopment(*GetGameObject(), k_IsDevelopmentBuild);
}

void DebugWindow::OnEnable() {
    if (GetGameObject()->IsDestroyRequested()) return;  // a release build, going at the frame's end
    // The finish panel comes with the result: the debug controls leave the screen to it.
    m_FinishedListener = podium::RaceManager::RaceFinished.Subscribe([this](int32_t, float) { GetGameObject()->SetActive(false); });
    if (Button* own = GetComponent<Button>()) m_ToggleListener = own->OnClick.AddListener([this] { Toggle(); });
    for (size_t i = 0; i < FinishButtons.size(); ++i) {
        Button* button = FinishButtons[i].Get();
        if (!button) continue;
        // The place is the slot's index, so an empty slot still counts: the button in slot 2
        // finishes third even when slot 1 is unset. The copy gives each handler its own number.
        const auto place = static_cast<int32_t>(i);
        button->OnClick.AddListener([this, place] {
            if (podium::RaceManager* race = RaceManager.Get()) race->DebugFinishRace(place);
        });
    }
}

void DebugWindow::OnDisable() {
    m_ToggleListener.Disconnect();
    m_FinishedListener.Disconnect();
    // The finish buttons' connections are not kept, so their listener lists are emptied whole.
    // Otherwise enabling again would make one click call DebugFinishRace twice.
    for (Ref<Button>& button : FinishButtons)
        if (Button* b = button.Get()) b->OnClick.RemoveAllListeners();
}

} // namespace podium
