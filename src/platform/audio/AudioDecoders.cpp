#include "platform/audio/AudioDecoders.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cstdlib>
#include <cstring>

namespace podium {

namespace {
constexpr uint16_t k_WaveFormatPcm = 1;
constexpr uint16_t k_WaveFormatExtensible = 0xFFFE;
constexpr size_t k_FmtMinBytes = 16;
constexpr size_t k_ExtensibleFmtBytes = 40;

uint16_t ReadU16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
uint32_t ReadU32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}
bool Tag(const char* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }
} // namespace

bool DecodeWav(std::string_view bytes, DecodedAudio& out, std::string& error) {
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE")) {
        error = "not a RIFF WAVE file";
        return false;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const char* chunk = bytes.data() + pos;
        const size_t declared = ReadU32(chunk + 4);
        const size_t bodyStart = pos + 8;
        const size_t available = bytes.size() - bodyStart;
        const size_t size = declared < available ? declared : available;
        if (Tag(chunk, "fmt ")) {
            if (size < k_FmtMinBytes) {
                error = "WAV format chunk too short";
                return false;
            }
            const char* f = chunk + 8;
            format = ReadU16(f);
            channels = ReadU16(f + 2);
            rate = ReadU32(f + 4);
            bits = ReadU16(f + 14);
            // WAVE_FORMAT_EXTENSIBLE carries the real format in the first two bytes of its GUID.
            if (format == k_WaveFormatExtensible && size >= k_ExtensibleFmtBytes) format = ReadU16(f + 24);
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            if (!haveFormat) {
                error = "WAV data before its format chunk";
                return false;
            }
            if (format != k_WaveFormatPcm) {
                error = "WAV format " + std::to_string(format) + " is not PCM";
                return false;
            }
            if (channels < 1 || channels > 2) {
                error = "WAV with " + std::to_string(channels) + " channels (mono or stereo only)";
                return false;
            }
            if (bits != 8 && bits != 16) {
                error = "WAV with " + std::to_string(bits) + "-bit samples (8 or 16 only)";
                return false;
            }
            if (rate == 0 || rate > 384000) {
                error = "WAV sample rate " + std::to_string(rate) + " out of range";
                return false;
            }
            const size_t bytesPerFrame = static_cast<size_t>(channels) * (bits / 8);
            const size_t frames = size / bytesPerFrame;
            if (frames == 0) {
                error = "WAV without samples";
                return false;
            }
            const char* data = chunk + 8;
            out.Channels = channels;
            out.SampleRate = static_cast<int>(rate);
            out.Samples.resize(frames * channels);
            if (bits == 8) {
                // 8-bit WAV is unsigned with its midpoint at 128.
                for (size_t i = 0; i < out.Samples.size(); ++i)
                    out.Samples[i] = static_cast<int16_t>((static_cast<int>(static_cast<unsigned char>(data[i])) - 128) * 256);
            } else {
                for (size_t i = 0; i < out.Samples.size(); ++i)
                    out.Samples[i] = static_cast<int16_t>(ReadU16(data + 2 * i));
            }
            return true;
        }
        // Chunks are padded to an even size.
        pos = bodyStart + declared + (declared & 1u);
        if (pos < bodyStart) break; // overflow on a corrupt size
    }
    error = "WAV without a data chunk";
    return false;
}

bool DecodeOgg(std::string_view bytes, DecodedAudio& out, std::string& error) {
    if (bytes.size() < 4 || !Tag(bytes.data(), "OggS")) {
        error = "not an Ogg file";
        return false;
    }
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "Ogg file too large";
        return false;
    }
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &channels, &rate, &decoded);
    if (frames < 0 || !decoded) {
        std::free(decoded);
        error = "not a readable Ogg Vorbis stream";
        return false;
    }
    if (channels < 1 || channels > 2 || frames == 0) {
        std::free(decoded);
        error = frames == 0 ? "Ogg Vorbis stream without samples"
                            : "Ogg Vorbis with " + std::to_string(channels) + " channels (mono or stereo only)";
        return false;
    }
    out.Channels = channels;
    out.SampleRate = rate;
    out.Samples.assign(decoded, decoded + static_cast<size_t>(frames) * channels);
    std::free(decoded);
    return true;
}

bool DecodeAudio(std::string_view bytes, DecodedAudio& out, std::string& error) {
    if (bytes.size() >= 4 && Tag(bytes.data(), "OggS")) return DecodeOgg(bytes, out, error);
    if (bytes.size() >= 4 && Tag(bytes.data(), "RIFF")) return DecodeWav(bytes, out, error);
    error = "unknown audio format (WAV or Ogg Vorbis expected)";
    return false;
}

namespace {
void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
    PutU16(out, static_cast<uint16_t>(v & 0xFFFF));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}
} // namespace

std::string EncodeWav(const DecodedAudio& audio) {
    const uint16_t channels = static_cast<uint16_t>(audio.Channels);
    const uint32_t rate = static_cast<uint32_t>(audio.SampleRate);
    const uint32_t dataBytes = static_cast<uint32_t>(audio.Samples.size() * sizeof(int16_t));
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, k_WaveFormatPcm);
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * channels * 2u);
    PutU16(out, static_cast<uint16_t>(channels * 2u));
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (int16_t sample : audio.Samples) PutU16(out, static_cast<uint16_t>(sample));
    return out;
}

} // namespace podium
