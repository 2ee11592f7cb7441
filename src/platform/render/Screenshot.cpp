#include "platform/render/Screenshot.h"

#include "platform/core/Paths.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <string_view>

namespace podium {

namespace {
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
} // namespace

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
        error = "no picture to write";
        return false;
    }
    std::string encoded;
    if (!stbi_write_png_to_func(AppendBytes, &encoded, width, height, 4, rgba.data(), width * 4)) {
        error = "cannot encode the picture";
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !CreateDirectories(folder.string())) {
        error = "cannot create the folder " + folder.string();
        return false;
    }
    if (!WriteFileAtomic(path, encoded)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        error = "cannot read " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown error");
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    stbi_image_free(pixels);
    return true;
}

} // namespace podium
