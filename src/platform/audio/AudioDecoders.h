#pragma once
// Decoders from file bytes to 16-bit PCM: RIFF WAVE (8- and 16-bit PCM) and Ogg Vorbis, and the
// WAV writer of the sound generator. Pure functions on memory, safe on any thread; the clip loader
// calls them on worker threads.
#include <cstdint>
#include <memory>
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

// An Ogg Vorbis stream decoded a piece at a time, front to back, from bytes that the caller keeps
// alive: music plays as it is decoded instead of being held whole as PCM. DecodeOgg is this
// decoder run to the end, so both refuse the same files for the same reasons.
class OggStreamDecoder {
public:
    OggStreamDecoder();
    ~OggStreamDecoder();
    OggStreamDecoder(const OggStreamDecoder&) = delete;
    OggStreamDecoder& operator=(const OggStreamDecoder&) = delete;

    // Reads the stream's headers; false, with the reason, when they are not a playable layout.
    bool Open(std::string_view bytes, std::string& error);
    int Channels() const { return m_Channels; }
    int SampleRate() const { return m_SampleRate; }
    // Decodes up to `frames` frames into `out` (interleaved): the count decoded, which is less
    // only at the end of the stream (0 once there), or -1 with the reason for a damaged stream.
    long Read(int16_t* out, size_t frames, std::string& error);
    // Back to the first frame.
    bool Rewind(std::string& error);

private:
    struct State;
    std::unique_ptr<State> m_State;
    std::string_view m_Bytes;
    int m_Channels = 0;
    int m_SampleRate = 0;
};

// The frames of a single-link Ogg Vorbis stream as its last page counts them, without decoding;
// 0 when no page of the stream is found.
uint64_t OggFrameCount(std::string_view bytes);

// A 16-bit PCM RIFF WAVE file of `audio`.
std::string EncodeWav(const DecodedAudio& audio);

} // namespace podium
