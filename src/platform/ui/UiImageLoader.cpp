/*
 * Pictures reach the interface by two routes that share DecodeUiImage. LoadUiImage reads and
 * decodes in the call itself and keeps the result in s_Cache, which has no lock, so calls to it
 * must not overlap; the decoder registered at start-up hands its image to the asset loader and
 * does not touch s_Cache.
 */
#include "platform/ui/UiImageLoader.h"

#include "platform/assets/AssetLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/PngDecoder.h"

#include <map>

namespace podium {

namespace {
// Null entries remember keys that failed, so a missing picture is reported once.
std::map<std::string, std::shared_ptr<const UiImage>, std::less<>> s_Cache;

// Pictures (level previews) also load through the asset loader, decoded on its workers.
const bool s_PictureDecoderRegistered = [] {
    AssetLoader::RegisterDecoder(".png", [](const std::string& key, std::string& error) -> std::shared_ptr<void> {
        const std::optional<std::string> bytes = ReadAsset(key, error);
        if (!bytes) return nullptr;
        return DecodeUiImage(bytes->data(), bytes->size(), error);
    });
    return true;
}();
} // namespace

std::shared_ptr<UiImage> DecodeUiImage(const void* bytes, size_t size, std::string& error) {
    auto image = std::make_shared<UiImage>();
    if (!DecodePng(bytes, size, image->Rgba, image->Width, image->Height, error)) return nullptr;
    return image;
}

std::shared_ptr<const UiImage> LoadUiImage(std::string_view key) {
    if (key.empty()) return nullptr;
    // A hit may be null: a key that failed stays failed, without another read, until the cache is
    // cleared.
    if (const auto found = s_Cache.find(key); found != s_Cache.end()) return found->second;
    std::shared_ptr<const UiImage> image;
    std::string error;
    if (const std::optional<std::string> bytes = ReadAsset(key, error))
        image = DecodeUiImage(bytes->data(), bytes->size(), error);
    if (!image) Log::Warning("picture \"" + std::string(key) + "\": " + error);
    s_Cache.emplace(std::string(key), image);
    return image;
}

// Callers that still hold a picture keep it alive; the next load of its key makes a separate
// image.
void ClearUiImageCache() { s_Cache.clear(); }

} // namespace podium
