#pragma once
// Pictures for the user interface (PNG only), decoded into RGBA
// images the renderer uploads. Files under assets/ are decoded once and shared.
#include "platform/render/DrawList.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace podium {

// Decodes a PNG file held in memory; null with `error` set on a bad file or another format.
std::shared_ptr<UiImage> DecodeUiImage(const void* bytes, size_t size, std::string& error);
// The picture at an asset key ("images/lock.png"), decoded on first use; null (logged once per
// key) when it is missing or bad.
std::shared_ptr<const UiImage> LoadUiImage(std::string_view key);
// Forgets the decoded pictures (tests that rewrite files).
void ClearUiImageCache();

} // namespace podium
