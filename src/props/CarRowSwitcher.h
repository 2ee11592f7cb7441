#pragma once
// Shows one car of a fixed row of car objects placed in the scene and hides the others (show-room
// and backdrop scenes). On its first frame it also puts the time scale back to 1, for a scene
// reached from a paused race, and keeps the screen from sleeping while the game runs.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <vector>

namespace podium {

class GameObject;

class CarRowSwitcher : public Component {
    PODIUM_COMPONENT(CarRowSwitcher)
public:
    std::vector<Ref<GameObject>> Cars;
    int32_t ShownIndex = 0;

    template <class V> void VisitFields(V& v) {
        v("Cars", Cars);
        v("ShownIndex", ShownIndex);
    }

    // Shows car `index` (wrapping both ways) and hides the rest; nothing with an empty row.
    void Show(int32_t index);
    void Next() { Show(ShownIndex + 1); }
    void Previous() { Show(ShownIndex - 1); }

    void OnStart() override;
};

} // namespace podium
