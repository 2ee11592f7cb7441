#pragma once
// Debug buttons of the garage: a handful of coins to buy cars with, and the next career level
// opened without racing it. Both changes are stored at once, like the real ones.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <vector>

namespace podium {

class Button;

class GarageDebug : public Component {
    PODIUM_COMPONENT(GarageDebug)
public:
    static constexpr int32_t k_AddCoinsAmount = 5000;

    // The garage's buttons for the two handlers (the scene wires them here, no code calls them).
    Ref<Button> AddCoinsButton;
    Ref<Button> UnlockNextTrackButton;

    template <class V> void VisitFields(V& v) {
        v("AddCoinsButton", AddCoinsButton);
        v("UnlockNextTrackButton", UnlockNextTrackButton);
    }

    void AddCoins();
    void UnlockNextTrack();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<ScopedConnection> m_Listeners;
};

} // namespace podium
