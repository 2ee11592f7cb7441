#pragma once
// Decoders from file bytes to 16-bit PCM: RIFF WAVE (8- and 16-bit PCM) and Ogg Vorbis, and the
// WAV writer of the sound generator. Pure functions on memory, safe on any thread; the clip loader
// calls them on worker threads.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace podium {

struct DecodedAudio {
    int Channels = 0;          // 1 or 2
    int SampleRate = 0;        // frames per second
    std::vector<int16_t> Samples; // interleaved, Channels per frame
};

// A WAV file with PCM data. Chunks after "data" and odd chunk padding are handled; a data chunk
// that claims more bytes than the file holds is cut to the whole frames present.
bool DecodeWav(std::string_view bytes, DecodedAudio& out, std::string& error);
bool DecodeOgg(std::string_view bytes, DecodedAudio& out, std::string& error);
// Picks the decoder from the file's magic bytes ("RIFF" or "OggS").
bool DecodeAudio(std::string_view bytes, DecodedAudio& out, std::string& error);

// A 16-bit PCM RIFF WAVE file of `audio`.
std::string EncodeWav(const DecodedAudio& audio);

} // namespace podium
