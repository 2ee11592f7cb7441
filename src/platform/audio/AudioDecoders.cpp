/*
 * Turns WAV or Ogg Vorbis bytes in memory into interleaved 16-bit samples, and writes such samples
 * back as WAV. DecodeAudio chooses by the first four bytes: WAV is parsed by walking its chunks,
 * while Ogg goes through OggStreamDecoder, which DecodeOgg runs to the end. That decoder must be
 * opened before it is read, and it keeps a view of the caller's bytes rather than a copy, so they
 * must outlive it. The whole-file decoders fill their output after the checks have passed, so a
 * failed call leaves it as it was.
 */
#include "platform/audio/AudioDecoders.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace podium {

namespace {
constexpr uint16_t k_WaveFormatPcm = 1;
constexpr uint16_t k_WaveFormatExtensible = 0xFFFE;
constexpr size_t k_FmtMinBytes = 16;
// The real format sits at offset 24 of the chunk body as the start of a 16-byte GUID, so the body
// must reach 24 + 16 = 40 bytes.
constexpr size_t k_ExtensibleFmtBytes = 40;

// Assembled byte by byte, so the data may be unaligned and the host's byte order does not matter.
// The unsigned view keeps bytes from 0x80 up from being sign-extended.
uint16_t ReadU16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
uint32_t ReadU32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}
// Compares four bytes without a length check; callers make sure that they are there.
bool Tag(const char* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }
} // namespace

// Walks the chunks from byte 12, remembers the fields of "fmt " and decodes the first "data" chunk
// it meets. Other chunks are skipped, and anything behind the data is not looked at.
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
        // A chunk may claim more than the file holds, so reads are bounded by the smaller size. A
        // 16-bit stereo data chunk claiming 1000 bytes with 10 present yields 10 / 4 = 2 frames.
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
            // The layout is judged here rather than at "fmt ", since a later format chunk may
            // still replace the fields before the data arrives.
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
            // The checks above leave 1, 2 or 4 bytes per frame, so the division below cannot be by
            // zero.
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
                // The same 16 bits are taken as signed: FF FF reads as 65535 and becomes -1.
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

namespace {
// Ten minutes of stereo at 48 kHz: far above our longest piece, far below what a forged length in
// a stream's last page could ask for.
constexpr size_t k_MaxOggSamples = size_t{10} * 60 * 48000 * 2;
constexpr long k_MaxOggSampleRate = 192000;

// The decoder reads the file from memory, front to back. Without a seek it never looks for the
// links of a chained stream by bisection, a path on which libvorbisfile 1.3.7 leaks the headers of
// a broken file.
struct MemoryStream {
    std::string_view Bytes;
    size_t Position = 0;
};
// Has the shape of fread, as libvorbisfile expects: it hands over whole items and returns their
// count. At the end of the bytes it returns 0, which the library takes as the end of the file.
size_t ReadStream(void* into, size_t size, size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const size_t left = stream->Bytes.size() - stream->Position;
    const size_t items = std::min(count, left / size);
    std::memcpy(into, stream->Bytes.data() + stream->Position, items * size);
    stream->Position += items * size;
    return items;
}

std::string VorbisProblem(long code) {
    switch (code) {
        case OV_ENOTVORBIS: return "an Ogg stream that is not Vorbis";
        case OV_EBADHEADER: return "a broken Vorbis header";
        case OV_EVERSION: return "an unknown Vorbis version";
        case OV_EREAD: return "a truncated Ogg stream";
        case OV_HOLE: return "a gap in the Ogg stream";
        case OV_EBADLINK: return "a broken link in the Ogg stream";
        default: return "an unreadable Ogg Vorbis stream (" + std::to_string(code) + ")";
    }
}

} // namespace

// The library keeps the address of Stream as its data source, so both live in one heap object that
// stays put when its owning pointer moves. Open is set after the library has accepted the stream,
// so that ov_clear does not run on a File that was not opened.
struct OggStreamDecoder::State {
    MemoryStream Stream;
    OggVorbis_File File{};
    bool Open = false;
    ~State() {
        if (Open) ov_clear(&File);
    }
};

// Defined here because State is incomplete in the header, and unique_ptr needs the full type to
// delete it.
OggStreamDecoder::OggStreamDecoder() = default;
OggStreamDecoder::~OggStreamDecoder() = default;

// libvorbisfile checks every header field and packet before it trusts it, so a damaged or forged
// file comes back as an error code rather than a crash.
bool OggStreamDecoder::Open(std::string_view bytes, std::string& error) {
    // The old stream goes first, so a failed Open leaves the decoder closed and Read reports that.
    // The channel count and rate keep their former values until a new stream passes every check.
    m_State.reset();
    m_Bytes = bytes;
    if (bytes.size() < 4 || !Tag(bytes.data(), "OggS")) {
        error = "not an Ogg file";
        return false;
    }
    auto state = std::make_unique<State>();
    state->Stream.Bytes = bytes;
    // The null entries are seek, close and tell: the library treats the source as unseekable and
    // leaves the memory to its owner.
    const ov_callbacks callbacks{ReadStream, nullptr, nullptr, nullptr};
    if (const int opened = ov_open_callbacks(&state->Stream, &state->File, nullptr, 0, callbacks); opened != 0) {
        error = VorbisProblem(opened);
        return false;
    }
    // Set before the layout checks, so that their early returns still release the library's data
    // through ~State.
    state->Open = true;
    const vorbis_info* info = ov_info(&state->File, -1);
    if (!info || info->channels < 1 || info->channels > 2) {
        error = "Ogg Vorbis with " + std::to_string(info ? info->channels : 0) + " channels (mono or stereo only)";
        return false;
    }
    if (info->rate < 1 || info->rate > k_MaxOggSampleRate) {
        error = "Ogg Vorbis sample rate " + std::to_string(info->rate) + " out of range";
        return false;
    }
    m_Channels = info->channels;
    m_SampleRate = static_cast<int>(info->rate);
    m_State = std::move(state);
    return true;
}

// Opens the remembered bytes a second time, so the caller's buffer must still be alive. The layout
// must come out the same, since callers size their buffers by the channel count they saw first.
bool OggStreamDecoder::Rewind(std::string& error) {
    // The stream cannot seek (see MemoryStream), so it starts again from its headers.
    const int channels = m_Channels;
    const int rate = m_SampleRate;
    // Open overwrites both layout members, hence the copies taken above.
    if (!Open(m_Bytes, error)) return false;
    if (m_Channels != channels || m_SampleRate != rate) {
        m_State.reset();
        error = "the Ogg Vorbis stream changed its layout";
        return false;
    }
    return true;
}

// Loops because ov_read may return far less than asked, at most one packet at a time. An error
// partway returns -1 even if earlier rounds already wrote frames into the buffer, so its content
// is then not to be used.
long OggStreamDecoder::Read(int16_t* out, size_t frames, std::string& error) {
    if (!m_State) {
        error = "the Ogg Vorbis stream is not open";
        return -1;
    }
    const size_t frameBytes = static_cast<size_t>(m_Channels) * sizeof(int16_t);
    char* into = reinterpret_cast<char*>(out);
    size_t done = 0;
    while (done < frames) {
        int section = 0;
        // The cap of 1 MiB keeps the size within the int that ov_read takes. It is a multiple of 2
        // and 4 bytes, so the room is still a whole number of frames.
        const size_t room = std::min((frames - done) * frameBytes, size_t{1} << 20);
        // The constants ask for little-endian, 2-byte, signed samples.
        const long got = ov_read(&m_State->File, into + done * frameBytes, static_cast<int>(room), 0, 2, 1, &section);
        if (got == 0) break;
        // A gap in the stream (OV_HOLE) is also negative, so it ends the decoding instead of being
        // skipped.
        if (got < 0) {
            error = VorbisProblem(got);
            return -1;
        }
        // A chained stream may change its layout from link to link; we play one layout.
        const vorbis_info* now = ov_info(&m_State->File, -1);
        // A second link is refused by its section number even when its channels and rate match.
        if (section != 0 || !now || now->channels != m_Channels || now->rate != m_SampleRate) {
            error = "chained Ogg Vorbis streams are not played";
            return -1;
        }
        done += static_cast<size_t>(got) / frameBytes;
    }
    return static_cast<long>(done);
}

uint64_t OggFrameCount(std::string_view bytes) {
    // A page: "OggS", version 0, flags, then the granule position (little-endian, 8 bytes),
    // which for the last page of a Vorbis stream is its sample count.
    constexpr size_t k_PageHeaderBytes = 27;
    // Without this check the subtraction below would wrap around.
    if (bytes.size() < k_PageHeaderBytes) return 0;
    // Searches backwards, so the last page is met first. The start is one too high because the
    // condition decrements before the body runs: for 100 bytes the first position tried is 73, the
    // last one where a full header fits.
    for (size_t at = bytes.size() - k_PageHeaderBytes + 1; at-- > 0;) {
        const char* page = bytes.data() + at;
        if (!Tag(page, "OggS") || page[4] != 0) continue;
        uint64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = (granule << 8) | static_cast<unsigned char>(page[6 + i]);
        // -1 marks a page on which no packet ends; an earlier page has the count.
        if (granule != ~uint64_t{0}) return granule;
    }
    return 0;
}

bool DecodeOgg(std::string_view bytes, DecodedAudio& out, std::string& error) {
    OggStreamDecoder decoder;
    if (!decoder.Open(bytes, error)) return false;
    const size_t channels = static_cast<size_t>(decoder.Channels());
    // The bound counts samples over all channels: 57,600,000 of them are 28,800,000 stereo frames.
    const size_t maxFrames = k_MaxOggSamples / channels;
    constexpr size_t k_PieceFrames = 8192;
    std::vector<int16_t> samples;
    for (;;) {
        // Grows by a full piece, then cuts back to what was decoded. A stream of 20,000 frames
        // arrives as 8192, 8192 and 3616, and the next read of 0 ends the loop.
        const size_t at = samples.size();
        samples.resize(at + k_PieceFrames * channels);
        const long got = decoder.Read(samples.data() + at, k_PieceFrames, error);
        if (got < 0) return false;
        samples.resize(at + static_cast<size_t>(got) * channels);
        if (got == 0) break;
        // Checked after each piece, so a long stream is given up at most one piece past the bound.
        if (samples.size() / channels > maxFrames) {
            error = "Ogg Vorbis longer than ten minutes";
            return false;
        }
    }
    if (samples.empty()) {
        error = "Ogg Vorbis stream without samples";
        return false;
    }
    out.Channels = decoder.Channels();
    out.SampleRate = decoder.SampleRate();
    out.Samples = std::move(samples);
    return true;
}

bool DecodeAudio(std::string_view bytes, DecodedAudio& out, std::string& error) {
    // The size test comes first because Tag reads four bytes unconditionally.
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

// Writes a 44-byte header and then the samples, low byte first. For 100 stereo frames the data is
// 400 bytes, the RIFF size 436 and the file 444. Samples take two bytes, so the data size is even
// and needs no padding.
std::string EncodeWav(const DecodedAudio& audio) {
    const uint16_t channels = static_cast<uint16_t>(audio.Channels);
    const uint32_t rate = static_cast<uint32_t>(audio.SampleRate);
    const uint32_t dataBytes = static_cast<uint32_t>(audio.Samples.size() * sizeof(int16_t));
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 bytes of header remain.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, k_WaveFormatPcm);
    PutU16(out, channels);
    PutU32(out, rate);
    // Bytes per second, then bytes per frame: 48 kHz stereo gives 192,000 and 4.
    PutU32(out, rate * channels * 2u);
    PutU16(out, static_cast<uint16_t>(channels * 2u));
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (int16_t sample : audio.Samples) PutU16(out, static_cast<uint16_t>(sample));
    return out;
}

} // namespace podium
