/*
 * Turns anchors, pivot and sizes into a rectangle in window pixels, starting from the parent's, so
 * a parent has to be computed before its children. Stretch and Place only fill in the fields that
 * ComputeRect reads.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(RectTransform)

UiRect UiRect::Intersect(const UiRect& o) const {
    const float x0 = std::max(X, o.X);
    const float y0 = std::max(Y, o.Y);
    const float x1 = std::min(X + Width, o.X + o.Width);
    const float y1 = std::min(Y + Height, o.Y + o.Height);
    // Rectangles that do not meet give a zero size, never a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

UiRect RectTransform::ComputeRect(const UiRect& parent, float scale) const {
    const Vector2 boxMin = parent.Min() + parent.Size() * AnchorMin;
    const Vector2 boxSize = parent.Size() * (AnchorMax - AnchorMin);
    const Vector2 size = boxSize + SizeDelta * scale;
    const Vector2 pivot = boxMin + boxSize * Pivot + AnchoredPosition * scale;
    const Vector3& local = GetGameObject() ? GetGameObject()->GetTransform().LocalScale : Vector3(1.0f);
    const Vector2 scaled = size * Vector2(local.x, local.y);
    const Vector2 min = pivot - scaled * Pivot;
    return {min.x, min.y, scaled.x, scaled.y};
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
    AnchorMin = {0.0f, 0.0f};
    AnchorMax = {1.0f, 1.0f};
    Pivot = {0.5f, 0.5f};
    SizeDelta = {-(left + right), -(top + bottom)};
    // The centred pivot moves by half the margin difference: margins 10 left and 30 right in a
    // parent 200 wide at scale 1 give width 160 and pivot 90, so the box runs from 10 to 170.
    AnchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot) {
    AnchorMin = AnchorMax = anchor;
    Pivot = pivot;
    AnchoredPosition = position;
    SizeDelta = size;
}

} // namespace podium
