/*
 * While enabled, listens to the Button on its own object and loads the garage scene through
 * LoadingScreen; without a Button nothing is connected.
 */
#include "ui/garage/GarageButton.h"

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "scenes/LoadingScreen.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(GarageButton)

void GarageButton::OnClick() { LoadingScreen::LoadSceneCovered(k_GarageSceneName); }

void GarageButton::OnEnable() {
    if (Button* button = GetComponent<Button>()) m_Click = button->OnClick.AddListener([] { OnClick(); });
}

void GarageButton::OnDisable() { m_Click.Disconnect(); }

} // namespace podium
