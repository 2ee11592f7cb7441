/*
 * Turns RGBA8 pixels into PNG files and back, returning false on failure; a picture is encoded
 * whole in memory before the disk is touched.
 */
#include "platform/render/Screenshot.h"

#include "platform/core/Paths.h"
#include "platform/render/PngDecoder.h"

#include <stb_image_write.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace podium {

namespace {
// Appends rather than assigns, so the encoder may hand over its output in several pieces.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
} // namespace

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error) {
    // Widened before multiplying, so large sizes do not overflow int. A 2 by 2 picture needs 16
    // bytes; extra bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
        error = "no picture to write";
        return false;
    }
    std::string encoded;
    // The stride of width * 4 means rows follow each other without padding.
    if (!stbi_write_png_to_func(AppendBytes, &encoded, width, height, 4, rgba.data(), width * 4)) {
        error = "cannot encode the picture";
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, so there is no folder to create.
    if (!folder.empty() && !CreateDirectories(folder.string())) {
        error = "cannot create the folder " + folder.string();
        return false;
    }
    return WriteFileAtomic(path, encoded, error);
}

bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
    const std::optional<std::string> bytes = ReadFile(path, error);
    if (!bytes) return false;
    if (!DecodePng(bytes->data(), bytes->size(), rgba, width, height, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace podium
