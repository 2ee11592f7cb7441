/*
 * Keeps one process-wide map of shared images, with a mutex held for every access. LoadFile stands
 * apart: it decodes a file without touching the map, so its result is found by key only after an
 * Add.
 */
#include "platform/render/TextureLibrary.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/PngDecoder.h"


#include <map>
#include <mutex>

namespace podium {

namespace {
std::mutex s_Mutex;
std::map<std::string, std::shared_ptr<const UiImage>> s_Images;
} // namespace

void TextureLibrary::Add(const std::string& key, std::shared_ptr<const UiImage> image) {
    std::lock_guard lock(s_Mutex);
    s_Images[key] = std::move(image);
}

std::shared_ptr<const UiImage> TextureLibrary::Find(const std::string& key) {
    std::lock_guard lock(s_Mutex);
    auto it = s_Images.find(key);
    // The shared pointer is copied under the lock, so the caller's image outlives a later Clear or
    // replacement.
    return it == s_Images.end() ? nullptr : it->second;
}

void TextureLibrary::Clear() {
    std::lock_guard lock(s_Mutex);
    s_Images.clear();
}

std::shared_ptr<const UiImage> TextureLibrary::LoadFile(const std::string& key) {
    std::string error;
    const std::optional<std::string> bytes = ReadAsset(key, error);
    auto image = std::make_shared<UiImage>();
    if (!bytes || !DecodePng(bytes->data(), bytes->size(), image->Rgba, image->Width, image->Height, error)) {
        Log::Warning("texture \"" + key + "\": " + error);
        return nullptr;
    }
    return image;
}

} // namespace podium
