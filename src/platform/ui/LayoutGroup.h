#pragma once
// Places the active children of its object one after another in a row, a column or a grid that
// fills rows first, such as list entries made from a template. Each child keeps its own size
// (its RectTransform's SizeDelta), or takes CellSize in a grid; the layout writes the children's
// anchors and positions before every layout of the canvas, so entries added or hidden at run
// time move up at once. Children without a RectTransform are skipped.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace podium {

class RectTransform;

enum class LayoutDirection { Horizontal, Vertical, Grid };

class LayoutGroup : public Component {
    PODIUM_COMPONENT(LayoutGroup)
public:
    LayoutDirection Direction = LayoutDirection::Vertical;
    Vector2 Spacing{0.0f, 0.0f};    // canvas units between neighbours (x across, y down)
    Vector4 Padding{0.0f};          // left, top, right, bottom, canvas units
    Vector2 CellSize{100.0f, 100.0f};   // grid only
    // Grid columns; 0 fits as many as the width allows.
    int Columns = 0;

    template <class V> void VisitFields(V& v) {
        v("Direction", Direction);
        v("Spacing", Spacing);
        v("Padding", Padding);
        v("CellSize", CellSize);
        v("Columns", Columns);
    }

    // Places the children inside a parent `size` canvas units large.
    void Arrange(Vector2 size);
};

} // namespace podium
