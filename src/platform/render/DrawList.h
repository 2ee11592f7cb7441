#pragma once
// What the user interface hands the renderer each frame: textured, coloured triangles in window
// pixels (origin top left), in draw order, batched by image and clip rectangle.
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace podium {

// An RGBA8 image on the CPU (font atlases, icons, pictures), rows from the top, straight (not
// premultiplied) alpha. The renderer uploads it and re-uploads when Version changes. Font atlas
// pages are white with the glyph coverage in alpha, so the vertex colour gives the text its colour;
// they gain glyphs (and a new Version) while the draw list is built.
struct UiImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba;
    uint64_t Version = 1;
};

// A pixel's colour is the image's texel (white without an image) times the vertex colour, blended
// over what is below by its alpha.
struct UiVertex {
    Vector2 Position{0.0f};
    Vector2 UV{0.0f};
    Vector4 Color{1.0f};
};

struct UiBatch {
    std::shared_ptr<const UiImage> Image;   // null: plain colour
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
    Vector4 ClipRect{0.0f, 0.0f, -1.0f, -1.0f}; // x, y, width, height in pixels; negative size: none
};

struct UiDrawList {
    std::vector<UiVertex> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<UiBatch> Batches;
    // An opaque plain rectangle over the whole window is in the list (a loading overlay): the
    // scene would not show, so the renderer leaves its cameras out.
    bool CoversWindow = false;
    void Clear() {
        Vertices.clear();
        Indices.clear();
        Batches.clear();
        CoversWindow = false;
    }
};

// The user interface's side of the contract: fills the draw list of every visible canvas, in
// sort order, for a window of the given size. Installed by the UI system, called by the renderer.
using UiDrawListBuilder = void (*)(UiDrawList& out, Vector2 windowSize);
void SetUiDrawListBuilder(UiDrawListBuilder builder);
UiDrawListBuilder GetUiDrawListBuilder();

} // namespace podium
