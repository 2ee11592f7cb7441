// Headless input scripts (--input).
#include "platform/input/InputScript.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = podium::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!script) return 0;
    // Frames are numbered from 1; the loop ends when Apply returns false, or after frame 63, which
    // bounds the work per input.
    for (uint64_t frame = 1; frame < 64 && script->Apply(frame); ++frame) {
    }
    return 0;
}
