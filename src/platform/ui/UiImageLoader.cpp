#include "platform/ui/UiImageLoader.h"

#include "platform/assets/AssetLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <stb_image.h>

#include <cstring>
#include <limits>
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
    if (size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "empty or oversized image file";
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(size), &width,
                                            &height, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "cannot decode the image";
        return nullptr;
    }
    auto image = std::make_shared<UiImage>();
    image->Width = width;
    image->Height = height;
    image->Rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    std::memcpy(image->Rgba.data(), pixels, image->Rgba.size());
    stbi_image_free(pixels);
    return image;
}

std::shared_ptr<const UiImage> LoadUiImage(std::string_view key) {
    if (key.empty()) return nullptr;
    if (const auto found = s_Cache.find(key); found != s_Cache.end()) return found->second;
    std::shared_ptr<const UiImage> image;
    std::string error;
    if (const std::optional<std::string> bytes = ReadAsset(key, error))
        image = DecodeUiImage(bytes->data(), bytes->size(), error);
    if (!image) Log::Warning("picture \"" + std::string(key) + "\": " + error);
    s_Cache.emplace(std::string(key), image);
    return image;
}

void ClearUiImageCache() { s_Cache.clear(); }

} // namespace podium
