#pragma once
// A polyline drawn as a flat ribbon that faces the camera, unlit, in one colour (the minimap's
// circuit, debug lines). Points are in world space, or in the object's space when
// UseWorldSpace is off.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace podium {

class LineRenderer : public Component {
    PODIUM_COMPONENT(LineRenderer)
public:
    std::vector<Vector3> Positions;
    float Width = 0.2f;              // metres
    float WidthMultiplier = 1.0f;
    Color LineColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool Loop = false;               // joins the last point back to the first
    bool UseWorldSpace = true;

    template <class V> void VisitFields(V& v) {
        v("Positions", Positions);
        v("Width", Width);
        v("WidthMultiplier", WidthMultiplier);
        v("LineColor", LineColor);
        v("Loop", Loop);
        v("UseWorldSpace", UseWorldSpace);
    }

    void OnEnable() override;
    void OnDisable() override;

    int PositionCount() const { return static_cast<int>(Positions.size()); }
    // New points start at the origin; existing ones are kept.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (reads give the origin).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    // The points in world space.
    std::vector<Vector3> WorldPositions() const;
    void WorldPositions(std::vector<Vector3>& out) const;   // reuses `out`'s storage
};

} // namespace podium
