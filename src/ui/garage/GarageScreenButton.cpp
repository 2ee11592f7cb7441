/*
 * Turns the action text set in the scene into a call on the screen switcher. OnEnable connects the
 * click and OnDisable cuts it; the text is looked up at each click, not when connecting.
 */
#include "ui/garage/GarageScreenButton.h"

#include "platform/app/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "ui/garage/GarageScreenManager.h"

#include <array>
#include <utility>

namespace podium {

PODIUM_REGISTER_COMPONENT(GarageScreenButton)

GarageScreenButton::Handler GarageScreenButton::Find(const std::string& action) {
    // Names are compared exactly, case included. A new action needs a row here and a larger array
    // size, and a new outgoing link must be named in IsLink as well.
    static constexpr std::array<std::pair<const char*, Handler>, 8> k_Handlers{{
        {"ShowMainScreen", &GarageScreenManager::ShowMainScreen},
        {"ShowModeSelectionScreen", &GarageScreenManager::ShowModeSelectionScreen},
        {"ShowPreferences", &GarageScreenManager::ShowPreferences},
        {"ShowLevelSelectionScreen", &GarageScreenManager::ShowLevelSelectionScreen},
        {"garage", &GarageScreenManager::garage},
        {"moregames", &GarageScreenManager::moregames},
        {"facebook", &GarageScreenManager::facebook},
        {"youtube", &GarageScreenManager::youtube},
    }};
    for (const auto& [name, handler] : k_Handlers)
        if (action == name) return handler;
    return nullptr;
}

bool GarageScreenButton::Run(GarageScreenManager& screens, const std::string& action) {
    if (const Handler handler = Find(action)) {
        (screens.*handler)();
        return true;
    }
    Log::Error("garage screen button: no handler named \"" + action + "\"");
    return false;
}

bool GarageScreenButton::IsLink(const std::string& action) {
    return action == "moregames" || action == "facebook" || action == "youtube";
}

void GarageScreenButton::OnEnable() {
    // A link that nothing here can open is not offered at all.
    if (IsLink(Action) && !Window::CanOpenUrls()) {
        // Switches off the whole object, and returns before any click is connected.
        GetGameObject()->SetActive(false);
        return;
    }
    Button* button = GetComponent<Button>();
    if (!button) return;
    // The listener captures this, so it must not outlive the component; m_Click keeps the
    // connection for OnDisable to cut.
    m_Click = button->OnClick.AddListener([this] {
        if (ScreenManager) Run(*ScreenManager, Action);
    });
}

void GarageScreenButton::OnDisable() { m_Click.Disconnect(); }

} // namespace podium
