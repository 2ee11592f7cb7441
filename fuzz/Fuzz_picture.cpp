// Pictures: level previews, textures and reference pictures all go through this decoder.
#include "platform/render/PngDecoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::string error;
    if (!podium::DecodePng(data, size, rgba, width, height, error)) return 0;
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) std::abort();
    return 0;
}
