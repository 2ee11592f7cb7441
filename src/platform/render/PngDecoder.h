#pragma once
// The one picture decoder of the game: PNG only (level previews, textures, reference pictures), of a
// bounded size, decoded by libpng, which checks every chunk before it trusts it. Pure function on
// memory, safe on any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace podium {

// Larger than any picture we make or show, small enough that a forged header cannot ask for more
// than 256 MB of pixels.
constexpr int k_MaxPictureSidePixels = 8192;

// RGBA8 rows from the top. False with the reason in `error` for anything that is not a whole PNG
// within the size cap.
bool DecodePng(const void* bytes, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
               std::string& error);

} // namespace podium
