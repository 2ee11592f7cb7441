#include "ui/garage/GarageButton.h"

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(GarageButton)

void GarageButton::OnClick() { SceneManager::LoadSceneAsync(k_GarageSceneName, LoadSceneMode::Single); }

void GarageButton::OnEnable() {
    if (Button* button = GetComponent<Button>()) m_Click = button->OnClick.AddListener([] { OnClick(); });
}

void GarageButton::OnDisable() { m_Click.Disconnect(); }

} // namespace podium
