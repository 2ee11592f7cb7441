/*
 * Turns a PNG held in memory into RGBA8 pixels with libpng's simplified API: signature, header,
 * size limit, then the full decode. The picture and its size are handed over only after the last
 * step succeeds, so a failed call changes nothing but `error`.
 */
#include "platform/render/PngDecoder.h"

#include <png.h>

#include <cstring>

namespace podium {

namespace {
constexpr unsigned char k_Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Frees libpng's state on every way out.
struct PngImage {
    png_image Image;
    PngImage() {
        // The simplified API wants a zeroed structure with its version set before the first read;
        // zeroing also lets the destructor run when reading never began.
        std::memset(&Image, 0, sizeof Image);
        Image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&Image); }
};
} // namespace

bool DecodePng(const void* bytes, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
               std::string& error) {
    // The length is tested first, so memcmp never reads past a buffer shorter than eight bytes.
    if (size < sizeof k_Signature || std::memcmp(bytes, k_Signature, sizeof k_Signature) != 0) {
        error = "not a PNG picture";
        return false;
    }
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.Image, bytes, size)) {
        error = std::string("broken PNG: ") + png.Image.message;
        return false;
    }
    // Only the header has been read here, so an oversized picture is refused before its pixel
    // buffer is allocated.
    if (png.Image.width == 0 || png.Image.height == 0 || png.Image.width > k_MaxPictureSidePixels ||
        png.Image.height > k_MaxPictureSidePixels) {
        error = "PNG of " + std::to_string(png.Image.width) + " x " + std::to_string(png.Image.height) +
                " pixels (at most " + std::to_string(k_MaxPictureSidePixels) + " a side)";
        return false;
    }
    png.Image.format = PNG_FORMAT_RGBA;
    // Sixteen-bit samples are taken as they are, scaled to eight bits, not as linear light.
    png.Image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png.Image));
    // A row stride of 0 means tightly packed rows from the top.
    if (!png_image_finish_read(&png.Image, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("broken PNG: ") + png.Image.message;
        return false;
    }
    width = static_cast<int>(png.Image.width);
    height = static_cast<int>(png.Image.height);
    rgba = std::move(pixels);
    return true;
}

} // namespace podium
