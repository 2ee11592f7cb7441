#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace podium {

// An authoring node of a circuit: its object's world position is a point of the centre line, and
// `Next` links it to the following node. A track reads its chain once, when it builds its ring;
// moving a node afterwards changes nothing until the level is loaded again.
class Waypoint : public Component {
    PODIUM_COMPONENT(Waypoint)
public:
    static constexpr float k_DefaultWidthMetres = 12.0f;

    Ref<Waypoint> Next;
    float Width = k_DefaultWidthMetres;  // metres: road width of the segment that starts here

    template <class V> void VisitFields(V& v) {
        v("Next", Next);
        v("Width", Width);
    }
};

} // namespace podium
