/*
 * Connects two garage buttons to handlers that raise the stored coins and the career level index,
 * for as long as the component is enabled.
 */
#include "debug/GarageDebug.h"

#include "game/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "progress/Shop.h"
#include "ui/garage/CarSelection.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(GarageDebug)

void GarageDebug::AddCoins() {
    Shop::SetCoins(Shop::Coins() + k_AddCoinsAmount);
    // The shown balance would otherwise lag until the next purchase or browse.
    for (CarSelection* selection : FindObjectsOfType<CarSelection>(true)) selection->RefreshCoinUI();
}

// No upper limit applies here: the index may pass the last level, as it also does in a career.
void GarageDebug::UnlockNextTrack() { GameManager::SetCurrentCareerLevelIdx(GameManager::CurrentCareerLevelIdx() + 1); }

void GarageDebug::OnEnable() {
    if (Button* button = AddCoinsButton.Get()) m_Listeners.emplace_back(button->OnClick.AddListener([this] { AddCoins(); }));
    if (Button* button = UnlockNextTrackButton.Get())
        m_Listeners.emplace_back(button->OnClick.AddListener([this] { UnlockNextTrack(); }));
}

// Destroying the scoped connections detaches the handlers, which capture this.
void GarageDebug::OnDisable() { m_Listeners.clear(); }

} // namespace podium
