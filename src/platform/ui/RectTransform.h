#pragma once
// Where a user-interface object sits inside its parent's rectangle. Coordinates run like the
// window's: x to the right, y downwards, anchor (0, 0) is the parent's top-left corner and (1, 1)
// its bottom-right. AnchoredPosition and SizeDelta are in canvas units (reference pixels at
// 1920x1080); the canvas scale turns them into window pixels.
//
//   anchor box = parent.min + parent.size * AnchorMin .. parent.min + parent.size * AnchorMax
//   size       = anchor box size + SizeDelta * scale
//   pivot      = anchor box min + anchor box size * Pivot + AnchoredPosition * scale
//   rectangle  = pivot - size * Pivot, of that size (then the object's local x/y scale about the pivot)
//
// Equal anchors give a fixed-size box placed relative to one point of the parent; anchors (0, 0)
// and (1, 1) with a zero SizeDelta fill the parent. An object without a RectTransform fills its
// parent.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace podium {

struct UiRect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    Vector2 Min() const { return {X, Y}; }
    Vector2 Max() const { return {X + Width, Y + Height}; }
    Vector2 Size() const { return {Width, Height}; }
    Vector2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    // Half-open on the far edges, so two touching buttons never both contain a point.
    bool Contains(Vector2 p) const { return p.x >= X && p.y >= Y && p.x < X + Width && p.y < Y + Height; }
    bool Overlaps(const UiRect& o) const {
        return X < o.X + o.Width && o.X < X + Width && Y < o.Y + o.Height && o.Y < Y + Height;
    }
    UiRect Intersect(const UiRect& o) const;
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

class RectTransform : public Component {
    PODIUM_COMPONENT(RectTransform)
public:
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 AnchoredPosition{0.0f, 0.0f};
    Vector2 SizeDelta{100.0f, 100.0f};

    template <class V> void VisitFields(V& v) {
        v("AnchorMin", AnchorMin);
        v("AnchorMax", AnchorMax);
        v("Pivot", Pivot);
        v("AnchoredPosition", AnchoredPosition);
        v("SizeDelta", SizeDelta);
    }

    // The rectangle in window pixels inside `parent` (window pixels) at a canvas scale.
    UiRect ComputeRect(const UiRect& parent, float scale) const;
    // The rectangle found by the last layout of its canvas (input routing or drawing); empty
    // before the first.
    const UiRect& ScreenRect() const { return m_ScreenRect; }
    void SetScreenRect(const UiRect& rect) { m_ScreenRect = rect; }

    // Fills the parent, with margins in canvas units.
    void Stretch(float left = 0.0f, float top = 0.0f, float right = 0.0f, float bottom = 0.0f);
    // A box of `size` canvas units whose pivot sits at `position` from the anchor point.
    void Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot = {0.5f, 0.5f});

private:
    UiRect m_ScreenRect;
};

} // namespace podium
