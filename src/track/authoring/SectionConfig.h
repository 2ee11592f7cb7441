#pragma once
#include <cstdint>

namespace podium {

// One stretch that the collider spline generator fills with points: which outline it walks, from
// which walked distance and for how long, and how far beside and above the outline it drops them.
struct SectionConfig {
    int32_t ColliderIndex = 0;           // into TrackColliders
    int32_t StartDistance = 0;           // metres walked before points begin
    float Length = 0.0f;                 // metres walked with points, from StartDistance
    float Offset = 0.0f;                 // metres sideways, positive to the right of the walk
    float VerticalRaycastOffset = 0.0f;  // metres above the shifted outline the drop starts from

    template <class V> void VisitFields(V& v) {
        v("ColliderIndex", ColliderIndex);
        v("StartDistance", StartDistance);
        v("Length", Length);
        v("Offset", Offset);
        v("VerticalRaycastOffset", VerticalRaycastOffset);
    }
};

} // namespace podium
