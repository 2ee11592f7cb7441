#include "platform/render/TextureLibrary.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <stb_image.h>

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
    return it == s_Images.end() ? nullptr : it->second;
}

void TextureLibrary::Clear() {
    std::lock_guard lock(s_Mutex);
    s_Images.clear();
}

std::shared_ptr<const UiImage> TextureLibrary::LoadFile(const std::string& key) {
    const std::optional<std::string> path = Paths::AssetPath(key);
    if (!path) {
        Log::Warning("texture key outside the assets: " + key);
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path->c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        Log::Warning("cannot read the texture " + key);
        return nullptr;
    }
    auto image = std::make_shared<UiImage>();
    image->Width = width;
    image->Height = height;
    image->Rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    stbi_image_free(pixels);
    return image;
}

} // namespace podium
