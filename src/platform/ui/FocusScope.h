#pragma once
// Marks a screen or a modal panel whose widgets keys and the gamepad can reach. Only the topmost
// shown scope (the last one laid out: highest canvas, then hierarchy order) holds the focus, so a
// panel over a screen takes it and the screen beneath waits. A canvas without a scope (the race's
// HUD and touch controls, overlays) is never reached, which leaves the arrows to the car.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

#include <cstdint>
#include <vector>

namespace podium {

class FocusScope : public Component {
    PODIUM_COMPONENT(FocusScope)
public:
    // Where the focus lands each time the scope opens: the screen's main action, the first of
    // these that is shown and enabled (Buy, else Race). When none is, the first widget in
    // reading order (top row, then leftmost) takes it.
    std::vector<Ref<Selectable>> FirstSelected;
    // Clicked by Back (Escape, the phone's back key, the pad's B) while the scope is on top;
    // none: Back is left to the screen's own code.
    Ref<Button> BackButton;
    // A carousel's arrows (the car browser): Left and Right, and the pad's shoulders, click them
    // in place of moving the focus sideways.
    Ref<Button> PreviousButton;
    Ref<Button> NextButton;

    template <class V> void VisitFields(V& v) {
        v("FirstSelected", FirstSelected);
        v("BackButton", BackButton);
        v("PreviousButton", PreviousButton);
        v("NextButton", NextButton);
    }

    void OnEnable() override { ++m_OpenCount; }
    // Grows each time the scope is shown again, so the focus starts over even when the same
    // scope comes back on top.
    uint32_t OpenCount() const { return m_OpenCount; }

private:
    uint32_t m_OpenCount = 0;
};

} // namespace podium
