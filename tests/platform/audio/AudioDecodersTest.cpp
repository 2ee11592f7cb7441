/*
 * Builds WAV files in memory and alters the pages of a real Ogg piece, then checks what the
 * decoders return for them: samples, format, or a refusal with a reason. WAV bytes run from
 * WavLayout through MakeWav into DecodeWav or DecodeAudio. Ogg pages are split, changed, given a
 * new checksum by WithCrc and joined again, so the fault under test is met instead of a checksum
 * mismatch. The later tests hold streamed decoding to the result of whole decoding. The Ogg tests
 * need music/Showroom.ogg among the assets.
 */
#include "platform/audio/AudioDecoders.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/Paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace podium {
namespace {

// RIFF numbers are little-endian, so the low byte goes first: 8000 (0x1F40) is appended as 0x40,
// 0x1F.
void PutU16(std::string& s, uint16_t v) { s.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}); }
// The low half goes first to keep the order little-endian: 8000 becomes 40 1F 00 00.
void PutU32(std::string& s, uint32_t v) {
    PutU16(s, static_cast<uint16_t>(v & 0xFFFF));
    PutU16(s, static_cast<uint16_t>(v >> 16));
}

// The defaults describe mono 16-bit PCM at 8000 Hz with no samples, so a test sets just the fields
// it is about.
struct WavLayout {
    uint16_t Format = 1;
    uint16_t Channels = 1;
    uint32_t Rate = 8000;
    uint16_t Bits = 16;
    std::string Data;
    std::string ExtraChunkBeforeData; // whole chunk bytes
    bool FormatAfterData = false;
    int DataSizeClaim = -1; // -1: the true size
};

// Nothing is validated here, so a test can ask for contradictory headers. With the default layout
// the file is 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data header.
std::string MakeWav(const WavLayout& w) {
    std::string fmt = "fmt ";
    PutU32(fmt, 16);
    PutU16(fmt, w.Format);
    PutU16(fmt, w.Channels);
    PutU32(fmt, w.Rate);
    // Byte rate and frame size are derived, so they agree with the layout: stereo 16-bit at 8000
    // Hz gives 4 bytes a frame and 32000 bytes a second.
    PutU32(fmt, w.Rate * w.Channels * (w.Bits / 8));
    PutU16(fmt, static_cast<uint16_t>(w.Channels * (w.Bits / 8)));
    PutU16(fmt, w.Bits);
    std::string data = "data";
    PutU32(data, w.DataSizeClaim < 0 ? static_cast<uint32_t>(w.Data.size()) : static_cast<uint32_t>(w.DataSizeClaim));
    data += w.Data;
    std::string body = "WAVE";
    body += w.FormatAfterData ? w.ExtraChunkBeforeData + data + fmt : fmt + w.ExtraChunkBeforeData + data;
    std::string file = "RIFF";
    // The RIFF size counts from "WAVE" onwards, leaving out the 8 bytes of the tag and of the size
    // itself.
    PutU32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

// The cast keeps the two's complement bits, so -1 is stored as FF FF.
std::string Samples16(std::initializer_list<int16_t> values) {
    std::string s;
    for (int16_t v : values) PutU16(s, static_cast<uint16_t>(v));
    return s;
}

TEST(AudioDecodersTest, WavWriterAndReaderRoundTrip) {
    DecodedAudio audio;
    audio.Channels = 2;
    audio.SampleRate = 22050;
    // Three stereo frames that include both ends of the 16-bit range, where a lossy scaling or a
    // clamp would show.
    audio.Samples = {0, -1, 32767, -32768, 1234, -4321};
    DecodedAudio back;
    std::string error;
    ASSERT_TRUE(DecodeAudio(EncodeWav(audio), back, error)) << error;
    EXPECT_EQ(back.Channels, 2);
    EXPECT_EQ(back.SampleRate, 22050);
    EXPECT_EQ(back.Samples, audio.Samples);
}

TEST(AudioDecodersTest, ReadsEightBitAndSkipsOddPaddedChunks) {
    WavLayout w;
    w.Bits = 8;
    // The explicit length is needed because the literal begins with a zero byte and would
    // otherwise give an empty string.
    w.Data = std::string("\x00\x80\xFF", 3);
    // A three-byte chunk is padded to four; reading past the pad byte would misplace "data".
    w.ExtraChunkBeforeData = std::string("LIST\x03\x00\x00\x00" "abc" "\x00", 12);
    DecodedAudio out;
    std::string error;
    ASSERT_TRUE(DecodeWav(MakeWav(w), out, error)) << error;
    // Eight-bit WAV samples are unsigned around 128 and widen as (b - 128) * 256: 0 gives -32768,
    // 128 gives 0 and 255 gives 127 * 256 = 32512.
    EXPECT_EQ(out.Samples, (std::vector<int16_t>{-32768, 0, 32512}));
}

TEST(AudioDecodersTest, DataClaimingMoreThanTheFileIsCutToWholeFrames) {
    WavLayout w;
    w.Channels = 2;
    w.Data = Samples16({1, 2, 3, 4}) + "\x05"; // two frames and a stray byte
    // Nine bytes follow the header, whatever it claims. At 4 bytes a frame that is two whole
    // frames, so four samples come back and the ninth byte is dropped.
    w.DataSizeClaim = 4000;
    DecodedAudio out;
    std::string error;
    ASSERT_TRUE(DecodeWav(MakeWav(w), out, error)) << error;
    EXPECT_EQ(out.Samples, (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST(AudioDecodersTest, RejectsFilesItCannotPlay) {
    // Starts from a mono file with two samples and applies one case's change, so a refusal can be
    // traced to that change.
    auto wav = [](auto change) {
        WavLayout w;
        w.Data = Samples16({1, 2});
        change(w);
        return MakeWav(w);
    };
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    // The 24-bit and six-channel cases also replace the data so that it still holds whole frames
    // (6 bytes are two, 12 bytes are one), leaving the format as the reason to refuse. Cutting at
    // 36 keeps the 12-byte RIFF head and the 24-byte format chunk and drops the data header.
    const Case cases[] = {
        {"empty", ""},
        {"text", "hello, this is not a sound file"},
        {"float samples", wav([](WavLayout& w) { w.Format = 3; })},
        {"24-bit", wav([](WavLayout& w) { w.Bits = 24; w.Data = "abcdef"; })},
        {"six channels", wav([](WavLayout& w) { w.Channels = 6; w.Data = std::string(12, 'a'); })},
        {"no samples", wav([](WavLayout& w) { w.Data.clear(); })},
        {"data before format", wav([](WavLayout& w) { w.FormatAfterData = true; })},
        {"rate zero", wav([](WavLayout& w) { w.Rate = 0; })},
        {"no data chunk", MakeWav(WavLayout{}).substr(0, 36)},
        {"Ogg page that is not Vorbis", std::string("OggS\0\x02", 6) + std::string(60, '\x11')},
    };
    for (const Case& c : cases) {
        DecodedAudio out;
        std::string error;
        // DecodeAudio gets bytes and no file name, so the format has to be told from the content.
        EXPECT_FALSE(DecodeAudio(c.Bytes, out, error)) << c.Name;
        EXPECT_FALSE(error.empty()) << c.Name;
    }
}

// Ogg pages with their checksum made right, so that a change inside a header reaches the decoder.
uint32_t OggCrc(const std::string& page) {
    // Ogg's CRC starts at zero, takes the highest bit first and has no final inversion; the
    // reflected CRC-32 used by zlib gives other values.
    uint32_t crc = 0;
    for (const unsigned char b : page) {
        crc ^= static_cast<uint32_t>(b) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}
// The checksum occupies bytes 22 to 25 of the page and is computed with those bytes zero, then
// stored low byte first. The page must be at least 26 bytes long.
std::string WithCrc(std::string page) {
    std::memset(page.data() + 22, 0, 4);
    const uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<char>(crc >> (8 * i));
    return page;
}

using testing::OggPages;

// The folder is found from this source file's path, so the source tree must be present when the
// test runs. An unreadable file gives an empty string, which the caller checks for.
std::string FoundByFuzzing(const char* name) {
    return ReadFile((std::filesystem::path(__FILE__).parent_path() / "bad" / name).string()).value_or("");
}

TEST(AudioDecodersTest, BadOggFilesAreRefusedWithAReason) {
    std::string error;
    const std::optional<std::string> piece = ReadAsset("music/Showroom.ogg", error);
    ASSERT_TRUE(piece) << error;
    const std::vector<std::string> pages = OggPages(piece->substr(0, 64 * 1024));
    // The helpers below index the first two pages directly and append the later ones unchanged.
    ASSERT_GE(pages.size(), 4u);
    // The identification header: packet type, "vorbis", version, then channels at byte 11 and the
    // rate at 12 of the packet, which starts after the page's 28-byte head.
    auto identification = [&](int at, std::string value) {
        std::string page = pages[0];
        // Replaces as many bytes as it inserts, so the page keeps its length and its segment table
        // stays true. For example, 0x6b at packet byte 28 sets the short block to 2^11 and the
        // long one to 2^6, which is the wrong way round.
        page.replace(28 + static_cast<size_t>(at), value.size(), value);
        std::string file = WithCrc(page);
        for (size_t i = 1; i < pages.size(); ++i) file += pages[i];
        return file;
    };
    // Offsets count from the start of the page, not of the packet, and the loop stops at the
    // page's end. XOR with a non-zero value changes each byte it touches.
    auto setupChanged = [&](size_t from, size_t count) {
        std::string page = pages[1];
        for (size_t i = from; i < from + count && i < page.size(); ++i) page[i] = static_cast<char>(page[i] ^ 0x5A);
        std::string file = pages[0] + WithCrc(page);
        for (size_t i = 2; i < pages.size(); ++i) file += pages[i];
        return file;
    };
    struct Case { const char* Name; std::string Bytes; };
    const Case cases[] = {
        // Inputs on which the earlier decoder asked for about 2^64 bytes, or shifted a negative value.
        {"a codebook of forged size", FoundByFuzzing("huge-codebook.ogg")},
        {"a forged floor", FoundByFuzzing("negative-shift.ogg")},
        {"no channels", identification(11, std::string(1, '\0'))},
        {"nine channels", identification(11, "\x09")},
        {"rate zero", identification(12, std::string(4, '\0'))},
        {"block sizes out of order", identification(28, "\x6b")},
        {"a garbled setup header", setupChanged(200, 400)},
        {"cut inside the first page", piece->substr(0, 40)},
        {"cut inside the headers", piece->substr(0, pages[0].size() + 500)},
        {"headers and no sound", pages[0] + pages[1]},
        {"only the capture pattern", "OggS"},
        {"random bytes after the capture pattern", "OggS" + std::string(4000, '\xA7')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A file that could not be read would be refused for being empty and the case would pass
        // without testing its input.
        ASSERT_FALSE(c.Bytes.empty());
        DecodedAudio out;
        EXPECT_FALSE(DecodeAudio(c.Bytes, out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(out.Samples.empty());
        // Streamed, the same files are refused as they load, for a reason.
        error.clear();
        EXPECT_EQ(AudioClip::Stream(c.Bytes, "bad.ogg", error), nullptr);
        EXPECT_NE(error.find("bad.ogg: "), std::string::npos) << error;
    }
    // The pages that are left decode as far as they go.
    DecodedAudio start;
    std::string whole;
    for (const std::string& page : pages) whole += page;
    // This is also the control for the cases above: the same pages unaltered decode, so the
    // refusals come from the changes.
    EXPECT_TRUE(DecodeAudio(whole, start, error)) << error;
    EXPECT_EQ(start.Channels, 2);
}

// A piece decoded a part at a time, for any size of part, joins into the piece decoded whole; its
// last page counts its frames; starting over gives the same frames again.
TEST(AudioDecodersTest, StreamedPartsJoinIntoTheWholeDecodeAndStartOverAlike) {
    const std::string start = testing::FirstPages("music/Showroom.ogg", 48 * 1024);
    ASSERT_FALSE(start.empty());
    std::string error;
    DecodedAudio whole;
    ASSERT_TRUE(DecodeOgg(start, whole, error)) << error;
    ASSERT_EQ(whole.Channels, 2);
    // Samples are interleaved, so two of them make one stereo frame.
    EXPECT_EQ(OggFrameCount(start), whole.Samples.size() / 2);
    for (const size_t part : {size_t{1}, size_t{333}, size_t{4096}, size_t{1} << 20}) {
        SCOPED_TRACE(part);
        OggStreamDecoder decoder;
        ASSERT_TRUE(decoder.Open(start, error)) << error;
        EXPECT_EQ(decoder.Channels(), 2);
        EXPECT_EQ(decoder.SampleRate(), whole.SampleRate);
        // Read counts in frames while the buffer holds samples, hence two per frame.
        std::vector<int16_t> buffer(part * 2);
        for (const char* round : {"first", "after starting over"}) {
            SCOPED_TRACE(round);
            std::vector<int16_t> joined;
            long got = 0;
            while ((got = decoder.Read(buffer.data(), part, error)) > 0) {
                ASSERT_LE(static_cast<size_t>(got), part);
                joined.insert(joined.end(), buffer.begin(), buffer.begin() + got * 2);
            }
            // The loop ends on zero or on a negative count; zero is the proper end of the piece.
            ASSERT_EQ(got, 0) << error;
            // Compared inside EXPECT_TRUE so that a failure prints two sizes instead of two long
            // sample lists.
            EXPECT_TRUE(joined == whole.Samples) << joined.size() << " samples, whole " << whole.Samples.size();
            EXPECT_EQ(decoder.Read(buffer.data(), part, error), 0) << "the end stays the end";
            ASSERT_TRUE(decoder.Rewind(error)) << error;
        }
    }
}

// Long pieces are played as they decode and short sounds are decoded whole; both know their length.
TEST(AudioDecodersTest, LongOggIsStreamedAndShortOggIsDecodedWhole) {
    std::string error;
    const std::optional<std::string> piece = ReadAsset("music/Showroom.ogg", error);
    ASSERT_TRUE(piece) << error;
    const std::string start = testing::FirstPages("music/Showroom.ogg", 48 * 1024);
    const auto longClip = AudioClip::Decode(*piece, "long", error);
    const auto shortClip = AudioClip::Decode(start, "short", error);
    ASSERT_TRUE(longClip && shortClip) << error;
    EXPECT_TRUE(longClip->IsStreamed());
    EXPECT_TRUE(longClip->Samples().empty());
    // A streamed clip keeps the encoded bytes in place of samples, since it decodes from them
    // while playing.
    EXPECT_EQ(longClip->Encoded(), *piece);
    EXPECT_GT(longClip->LengthSeconds(), AudioClip::k_StreamAboveSeconds);
    EXPECT_FALSE(shortClip->IsStreamed());
    EXPECT_EQ(shortClip->FrameCount(), OggFrameCount(start));
    EXPECT_LT(shortClip->LengthSeconds(), AudioClip::k_StreamAboveSeconds);
}

} // namespace
} // namespace podium
