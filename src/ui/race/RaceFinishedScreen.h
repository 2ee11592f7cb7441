#pragma once
// The finish panel's labels, for the scene to point at; the game manager fills the panel and shows
// it when the race result arrives.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace podium {

class RaceFinishedScreen : public Component {
    PODIUM_COMPONENT(RaceFinishedScreen)
public:
    Ref<Text> FinalPositionText;
    Ref<Text> RaceFinishedInfoText;
    Ref<Text> RaceFinishedCoinText;

    template <class V> void VisitFields(V& v) {
        v("FinalPositionText", FinalPositionText);
        v("RaceFinishedInfoText", RaceFinishedInfoText);
        v("RaceFinishedCoinText", RaceFinishedCoinText);
    }
};

} // namespace podium
