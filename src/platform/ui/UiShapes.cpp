/*
 * Builds interface shapes as indexed triangles at the end of a draw list. Vertices go into one
 * array shared by the whole list, while indices are counted on the last batch, so each shape calls
 * UseImage before it adds any. Rounded fills and borders take their edges from OutlinePoint, whose
 * fixed number of points lets two outlines of one rectangle be joined point by point.
 */
#include "platform/ui/UiShapes.h"

#include <algorithm>
#include <cmath>

namespace podium::ui {

namespace {

Vector4 ColorOf(Color c) { return {c.r, c.g, c.b, c.a}; }

// The corner centres and the point on the outline at step i of 4 * (segments + 1), running
// clockwise (y down) from the top-left corner's left end; `grow` pushes the outline outwards.
Vector2 OutlinePoint(const UiRect& rect, float radius, float grow, int i) {
    // Both ends of each arc are points, so 8 segments take 9 points a corner and 36 in all.
    const int perCorner = k_CornerSegments + 1;
    const int corner = i / perCorner;
    const int step = i % perCorner;
    const Vector2 min = rect.Min() + Vector2(radius);
    const Vector2 max = rect.Max() - Vector2(radius);
    const Vector2 centres[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    constexpr float k_Pi = 3.14159265358979f;
    // With y down, a half turn points left and three quarters point up. Point 8 ends the top-left
    // arc facing up and point 9 starts the top-right arc at that same angle, so the line between
    // them is the straight top edge.
    const float angle = k_Pi + (static_cast<float>(corner) + static_cast<float>(step) / k_CornerSegments) * k_Pi * 0.5f;
    return centres[corner] + Vector2(std::cos(angle), std::sin(angle)) * (radius + grow);
}

constexpr int k_OutlinePoints = 4 * (k_CornerSegments + 1);

Vector2 UvAt(const UiRect& rect, Vector4 uv, Vector2 p) {
    // The clamp gives feather points outside the rectangle the picture's edge coordinates; an
    // empty side yields 0 instead of a division by zero.
    const float tx = rect.Width > 0.0f ? std::clamp((p.x - rect.X) / rect.Width, 0.0f, 1.0f) : 0.0f;
    const float ty = rect.Height > 0.0f ? std::clamp((p.y - rect.Y) / rect.Height, 0.0f, 1.0f) : 0.0f;
    return {uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty};
}

// Needs a batch in the list already, since the count goes to the last one.
void AddIndices(UiDrawList& list, std::initializer_list<uint32_t> indices) {
    for (const uint32_t index : indices) list.Indices.push_back(index);
    list.Batches.back().IndexCount += static_cast<uint32_t>(indices.size());
}

} // namespace

void UseImage(UiDrawList& list, const std::shared_ptr<const UiImage>& image) {
    // Only the last batch is compared, which keeps the drawing order: pictures A, B, A make three
    // batches. Null matches null, so plain shapes in a row share one.
    if (!list.Batches.empty() && list.Batches.back().Image == image) return;
    UiBatch batch;
    batch.Image = image;
    batch.FirstIndex = static_cast<uint32_t>(list.Indices.size());
    list.Batches.push_back(std::move(batch));
}

void AppendQuad(UiDrawList& list, const std::shared_ptr<const UiImage>& image, Vector2 min, Vector2 max, Vector4 uv,
                Color color) {
    UseImage(list, image);
    const Vector4 c = ColorOf(color);
    const auto first = static_cast<uint32_t>(list.Vertices.size());
    list.Vertices.push_back({{min.x, min.y}, {uv.x, uv.y}, c});
    list.Vertices.push_back({{max.x, min.y}, {uv.z, uv.y}, c});
    list.Vertices.push_back({{max.x, max.y}, {uv.z, uv.w}, c});
    list.Vertices.push_back({{min.x, max.y}, {uv.x, uv.w}, c});
    AddIndices(list, {first, first + 1, first + 2, first, first + 2, first + 3});
}

float ClampRadius(const UiRect& rect, float radius) {
    // A 100 by 40 rectangle holds a radius of 30 to 20. Sides must not be negative, as std::clamp
    // needs its bounds in order; the callers here return on empty rectangles first.
    return std::clamp(radius, 0.0f, 0.5f * std::min(rect.Width, rect.Height));
}

void AppendRoundedRect(UiDrawList& list, const std::shared_ptr<const UiImage>& image, const UiRect& rect, Vector4 uv,
                       float radius, Color color, float feather) {
    if (rect.Width <= 0.0f || rect.Height <= 0.0f || color.a <= 0.0f) return;
    radius = ClampRadius(rect, radius);
    if (radius <= 0.0f && feather <= 0.0f) {
        AppendQuad(list, image, rect.Min(), rect.Max(), uv, color);
        return;
    }
    UseImage(list, image);
    const Vector4 solid = ColorOf(color);
    // Keeps the colour and drops only the alpha, so the fading edge does not shift towards black.
    const Vector4 clear{color.r, color.g, color.b, 0.0f};
    const auto centre = static_cast<uint32_t>(list.Vertices.size());
    list.Vertices.push_back({rect.Center(), UvAt(rect, uv, rect.Center()), solid});
    const uint32_t inner = centre + 1;
    for (int i = 0; i < k_OutlinePoints; ++i) {
        const Vector2 p = OutlinePoint(rect, radius, 0.0f, i);
        list.Vertices.push_back({p, UvAt(rect, uv, p), solid});
    }
    const auto n = static_cast<uint32_t>(k_OutlinePoints);
    // A fan from the centre covers the shape because it is convex; the modulo joins point 35 back
    // to point 0.
    for (uint32_t i = 0; i < n; ++i) AddIndices(list, {centre, inner + i, inner + (i + 1) % n});
    if (feather <= 0.0f) return;
    const uint32_t outer = inner + n;
    for (int i = 0; i < k_OutlinePoints; ++i) {
        const Vector2 p = OutlinePoint(rect, radius, feather, i);
        list.Vertices.push_back({p, UvAt(rect, uv, p), clear});
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = (i + 1) % n;
        AddIndices(list, {inner + i, outer + i, outer + j, inner + i, outer + j, inner + j});
    }
}

void AppendRoundedBorder(UiDrawList& list, const UiRect& rect, float radius, float width, Color color) {
    if (rect.Width <= 0.0f || rect.Height <= 0.0f || width <= 0.0f || color.a <= 0.0f) return;
    radius = ClampRadius(rect, radius);
    // Keeps the half extents used by the clamps below from going negative.
    width = std::min(width, 0.5f * std::min(rect.Width, rect.Height));
    UseImage(list, nullptr);
    const Vector4 c = ColorOf(color);
    // The inner edge follows the same corners pulled in by the width, so the ring keeps its width
    // round the bends; corners tighter than the width meet in a point.
    const auto first = static_cast<uint32_t>(list.Vertices.size());
    for (int i = 0; i < k_OutlinePoints; ++i) {
        list.Vertices.push_back({OutlinePoint(rect, radius, 0.0f, i), {0.0f, 0.0f}, c});
        // Radius 10 with width 4 leaves an inner arc of 6; radius 4 with width 10 stops at the
        // corner centre, as a larger pull would turn the arc inside out.
        const float innerGrow = std::max(-width, -radius);
        Vector2 p = OutlinePoint(rect, radius, innerGrow, i);
        // Corner centres then lie too near the edge, so points move in to the rectangle inset by
        // the width: for 100 by 40 at the origin, radius 4 and width 10, (4, 4) becomes (10, 10).
        if (radius < width) {
            const Vector2 centre = rect.Center();
            const Vector2 half = rect.Size() * 0.5f - Vector2(width);
            p.x = std::clamp(p.x, centre.x - half.x, centre.x + half.x);
            p.y = std::clamp(p.y, centre.y - half.y, centre.y + half.y);
        }
        list.Vertices.push_back({p, {0.0f, 0.0f}, c});
    }
    const auto n = static_cast<uint32_t>(k_OutlinePoints);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = (i + 1) % n;
        // Outer and inner points alternate in the vertex array, hence the step of 2 and the inner
        // one right after its outer one.
        const uint32_t o0 = first + 2 * i, i0 = o0 + 1, o1 = first + 2 * j, i1 = o1 + 1;
        AddIndices(list, {o0, o1, i1, o0, i1, i0});
    }
}

} // namespace podium::ui
