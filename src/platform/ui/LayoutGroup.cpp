/*
 * Writes anchors, pivots and positions into the children's RectTransforms, so their rectangles
 * must be computed after Arrange. Rows and columns advance a pen by each child's own size, while a
 * grid derives the place from a running index. Inactive children take no slot.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(LayoutGroup)

void LayoutGroup::Arrange(Vector2 size) {
    GameObject* object = GetGameObject();
    if (!object) return;
    const float left = Padding.x, top = Padding.y, right = Padding.z;
    int columns = Columns;
    if (Direction == LayoutDirection::Grid && columns <= 0) {
        // The last column needs no spacing after it, so one is added to the room: 320 wide without
        // padding, cells of 100 and spacing 10 give 330 / 110 = 3 columns.
        const float room = size.x - left - right + Spacing.x;
        columns = std::max(1, static_cast<int>(std::floor(room / std::max(1.0f, CellSize.x + Spacing.x))));
    }
    Vector2 pen{left, top};
    int index = 0;
    for (const auto& child : object->Children()) {
        if (!child->ActiveSelf()) continue;
        RectTransform* t = child->GetComponent<RectTransform>();
        if (!t) continue;
        t->AnchorMin = t->AnchorMax = {0.0f, 0.0f};
        t->Pivot = {0.0f, 0.0f};
        if (Direction == LayoutDirection::Grid) {
            t->SizeDelta = CellSize;
            const int column = index % columns;
            const int row = index / columns;
            t->AnchoredPosition = {left + column * (CellSize.x + Spacing.x), top + row * (CellSize.y + Spacing.y)};
        } else {
            t->AnchoredPosition = pen;
            if (Direction == LayoutDirection::Horizontal) pen.x += t->SizeDelta.x + Spacing.x;
            else pen.y += t->SizeDelta.y + Spacing.y;
        }
        ++index;
    }
}

} // namespace podium
