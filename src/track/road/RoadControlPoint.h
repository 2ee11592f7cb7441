#pragma once
#include "platform/core/Component.h"

namespace podium {

// A control point of a road given as a child object instead of a listed position: easier to drag
// about in a level. Its own width overrides the road's default where it is above zero.
class RoadControlPoint : public Component {
    PODIUM_COMPONENT(RoadControlPoint)
public:
    float Width = 0.0f;
    float Bank = 0.0f;   // degrees, down to the right

    template <class V> void VisitFields(V& v) {
        v("Width", Width);
        v("Bank", Bank);
    }
};

} // namespace podium
