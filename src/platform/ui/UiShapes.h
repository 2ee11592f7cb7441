#pragma once
// Geometry the user interface adds to a draw list: rectangles with rounded corners, their soft
// shadows and borders, all as plain triangles (vertex colour, optional picture), so the renderer
// needs nothing beyond its textured-triangle pass. Corners are arcs of a few segments each; an
// edge fades out over `feather` pixels, which smooths the outline (1 px) or blurs a shadow (its
// size).
#include "platform/render/DrawList.h"
#include "platform/ui/RectTransform.h"

#include <memory>

namespace podium::ui {

// Segments per quarter circle: enough that a 60 px corner shows no facets at phone sizes.
inline constexpr int k_CornerSegments = 8;

// Starts a batch for `image` unless the last batch already draws it.
void UseImage(UiDrawList& list, const std::shared_ptr<const UiImage>& image);

// A plain quad with texture coordinates (u0, v0, u1, v1).
void AppendQuad(UiDrawList& list, const std::shared_ptr<const UiImage>& image, Vector2 min, Vector2 max, Vector4 uv,
                Color color);

// `rect` filled with `color` (times the picture, mapped by `uv` over the rectangle), corners of
// `radius` pixels (held to half the shorter side), the edge fading to nothing over `feather`
// pixels outside the rectangle.
void AppendRoundedRect(UiDrawList& list, const std::shared_ptr<const UiImage>& image, const UiRect& rect, Vector4 uv,
                       float radius, Color color, float feather);

// A ring `width` pixels wide just inside the rounded rectangle's edge.
void AppendRoundedBorder(UiDrawList& list, const UiRect& rect, float radius, float width, Color color);

// The corner radius actually drawn for a rectangle.
float ClampRadius(const UiRect& rect, float radius);

} // namespace podium::ui
