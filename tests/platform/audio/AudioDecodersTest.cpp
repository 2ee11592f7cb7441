#include "platform/audio/AudioDecoders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace podium {
namespace {

void PutU16(std::string& s, uint16_t v) { s.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}); }
void PutU32(std::string& s, uint32_t v) {
    PutU16(s, static_cast<uint16_t>(v & 0xFFFF));
    PutU16(s, static_cast<uint16_t>(v >> 16));
}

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

std::string MakeWav(const WavLayout& w) {
    std::string fmt = "fmt ";
    PutU32(fmt, 16);
    PutU16(fmt, w.Format);
    PutU16(fmt, w.Channels);
    PutU32(fmt, w.Rate);
    PutU32(fmt, w.Rate * w.Channels * (w.Bits / 8));
    PutU16(fmt, static_cast<uint16_t>(w.Channels * (w.Bits / 8)));
    PutU16(fmt, w.Bits);
    std::string data = "data";
    PutU32(data, w.DataSizeClaim < 0 ? static_cast<uint32_t>(w.Data.size()) : static_cast<uint32_t>(w.DataSizeClaim));
    data += w.Data;
    std::string body = "WAVE";
    body += w.FormatAfterData ? w.ExtraChunkBeforeData + data + fmt : fmt + w.ExtraChunkBeforeData + data;
    std::string file = "RIFF";
    PutU32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

std::string Samples16(std::initializer_list<int16_t> values) {
    std::string s;
    for (int16_t v : values) PutU16(s, static_cast<uint16_t>(v));
    return s;
}

TEST(AudioDecodersTest, WavWriterAndReaderRoundTrip) {
    DecodedAudio audio;
    audio.Channels = 2;
    audio.SampleRate = 22050;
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
    w.Data = std::string("\x00\x80\xFF", 3);
    // A three-byte chunk is padded to four; reading past the pad byte would misplace "data".
    w.ExtraChunkBeforeData = std::string("LIST\x03\x00\x00\x00" "abc" "\x00", 12);
    DecodedAudio out;
    std::string error;
    ASSERT_TRUE(DecodeWav(MakeWav(w), out, error)) << error;
    EXPECT_EQ(out.Samples, (std::vector<int16_t>{-32768, 0, 32512}));
}

TEST(AudioDecodersTest, DataClaimingMoreThanTheFileIsCutToWholeFrames) {
    WavLayout w;
    w.Channels = 2;
    w.Data = Samples16({1, 2, 3, 4}) + "\x05"; // two frames and a stray byte
    w.DataSizeClaim = 4000;
    DecodedAudio out;
    std::string error;
    ASSERT_TRUE(DecodeWav(MakeWav(w), out, error)) << error;
    EXPECT_EQ(out.Samples, (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST(AudioDecodersTest, RejectsFilesItCannotPlay) {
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
        EXPECT_FALSE(DecodeAudio(c.Bytes, out, error)) << c.Name;
        EXPECT_FALSE(error.empty()) << c.Name;
    }
}

} // namespace
} // namespace podium
