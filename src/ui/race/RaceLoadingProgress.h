#pragma once
// Tells the loading overlay how far the race has come in putting its cars on the grid, so that
// the bar keeps moving while the cars load after the level itself is in.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace podium {

class RaceManager;

class RaceLoadingProgress : public Component {
    PODIUM_COMPONENT(RaceLoadingProgress)
public:
    Ref<podium::RaceManager> RaceManager;

    template <class V> void VisitFields(V& v) { v("RaceManager", RaceManager); }

    void OnCreate() override { Report(); }
    void OnUpdate() override { Report(); }

private:
    void Report();
    bool m_Done = false;
};

} // namespace podium
