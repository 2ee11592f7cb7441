// Sounds and music: any bytes, WAV or Ogg Vorbis by their magic.
#include "platform/audio/AudioDecoders.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    podium::DecodedAudio audio;
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The length that streamed music is given before any of it is decoded.
    (void)podium::OggFrameCount(bytes);
    const bool ok = podium::DecodeAudio(bytes, audio, error);
    if (ok && (audio.Channels < 1 || audio.Channels > 2 || audio.Samples.size() % audio.Channels != 0)) std::abort();
    if (!ok && error.empty()) std::abort();
    return 0;
}
