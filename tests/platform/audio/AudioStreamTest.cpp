// Music played as it is decoded, heard through the loopback device: it sounds exactly as the same
// frames decoded whole and played from one buffer, loops without a seam, rides out a frame longer
// than its queue, and a stream damaged part way stops there instead of playing noise.
#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

namespace podium::testing {
namespace {

// About six seconds of a shipped piece: longer than a voice's queue.
constexpr size_t k_PieceBytes = 96 * 1024;
constexpr float k_StepSeconds = 0.05f;

class AudioStreamTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        m_Bytes = FirstPages("music/Showroom.ogg", k_PieceBytes);
        std::string error;
        DecodedAudio whole;
        ASSERT_TRUE(DecodeOgg(m_Bytes, whole, error)) << error;
        m_Whole = std::make_shared<AudioClip>("whole", whole.Channels, whole.SampleRate, std::move(whole.Samples));
        m_Streamed = AudioClip::Stream(m_Bytes, "streamed", error);
        ASSERT_NE(m_Streamed, nullptr) << error;
        ASSERT_GT(m_Whole->LengthSeconds(), AudioVoice::k_StreamBuffers * AudioVoice::k_StreamBufferSeconds + 1.0);
    }

    // The voice run as the engine runs it, an update between short stretches of mixing.
    static StereoBlock PlayFor(AudioVoice& voice, float seconds) {
        StereoBlock all;
        for (float t = 0.0f; t < seconds; t += k_StepSeconds) {
            voice.Update(VoiceParams{}, k_StepSeconds);
            const StereoBlock step = Render(k_StepSeconds);
            all.Samples.insert(all.Samples.end(), step.Samples.begin(), step.Samples.end());
        }
        return all;
    }
    static double MaxDifference(const StereoBlock& a, const StereoBlock& b) {
        double worst = a.Samples.size() == b.Samples.size() ? 0.0 : 1.0;
        for (size_t i = 0; i < std::min(a.Samples.size(), b.Samples.size()); ++i)
            worst = std::max(worst, static_cast<double>(std::fabs(a.Samples[i] - b.Samples[i])));
        return worst;
    }

    std::string m_Bytes;
    std::shared_ptr<AudioClip> m_Whole;
    std::shared_ptr<AudioClip> m_Streamed;
};

TEST_F(AudioStreamTest, SoundsAsTheWholeDecodeOnceAndLooped) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looped: twice over the loop point" : "once");
        const float seconds = (loop ? 2.0f : 1.0f) * m_Whole->LengthSeconds() + 0.5f;
        AudioVoice whole;
        whole.Start(m_Whole, loop, 1.0f, VoiceParams{});
        const StereoBlock expected = PlayFor(whole, seconds);
        whole.Stop();
        ASSERT_GT(expected.Rms(), 0.05);

        AudioVoice streamed;
        streamed.Start(m_Streamed, loop, 1.0f, VoiceParams{});
        ASSERT_TRUE(streamed.HasDeviceSource());
        const StereoBlock heard = PlayFor(streamed, seconds);
        EXPECT_LT(MaxDifference(heard, expected), 1e-5);
        EXPECT_EQ(streamed.IsPlaying(), loop) << "played to its end, it lets its source go";
        if (loop) {
            const float expectedTime = std::fmod(std::ceil(seconds / k_StepSeconds) * k_StepSeconds, m_Whole->LengthSeconds());
            EXPECT_NEAR(streamed.Time(), expectedTime, 2.0f * k_StepSeconds);
        }
    }
}

TEST_F(AudioStreamTest, AFrameLongerThanTheQueuePicksUpWhereItStopped) {
    AudioVoice voice;
    voice.Start(m_Streamed, false, 1.0f, VoiceParams{});
    PlayFor(voice, 0.5f);
    // No update for longer than the queue holds: the source runs dry and stops.
    const float queued = AudioVoice::k_StreamBuffers * AudioVoice::k_StreamBufferSeconds;
    Render(queued + 0.5f);
    EXPECT_TRUE(voice.IsPlaying());
    const float before = voice.Time();
    EXPECT_NEAR(before, 0.5f + queued, 0.3f);
    const StereoBlock resumed = PlayFor(voice, 0.5f);
    EXPECT_GT(resumed.Rms(), 0.01) << "it plays on";
    EXPECT_GT(voice.Time(), before + 0.3f);
}

// The device going away (a sound card unplugged, the game closing) hands the stream's place to
// the silent clock, which plays it out to its end.
TEST_F(AudioStreamTest, ClosingTheDeviceCarriesOnFromThePlaceReached) {
    AudioVoice voice;
    voice.Start(m_Streamed, false, 1.0f, VoiceParams{});
    PlayFor(voice, 1.0f);
    const float reached = voice.Time();
    EXPECT_NEAR(reached, 1.0f, 2.0f * k_StepSeconds);
    AudioDevice::Get().Close();
    EXPECT_FALSE(voice.HasDeviceSource());
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_FLOAT_EQ(voice.Time(), reached);
    const float left = m_Streamed->LengthSeconds() - reached;
    voice.Update(VoiceParams{}, left - 0.1f);
    EXPECT_TRUE(voice.IsPlaying());
    voice.Update(VoiceParams{}, 0.2f);
    EXPECT_FALSE(voice.IsPlaying());
}

TEST_F(AudioStreamTest, AStreamDamagedPartWayStopsThere) {
    std::vector<std::string> pages = OggPages(m_Bytes);
    ASSERT_GT(pages.size(), 8u);
    // A page in the middle loses its checksum: the decoder finds a hole there.
    std::string damaged;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i == pages.size() / 2) pages[i][pages[i].size() / 2] ^= 0x5A;
        damaged += pages[i];
    }
    std::string error;
    DecodedAudio whole;
    EXPECT_FALSE(DecodeOgg(damaged, whole, error)) << "decoded whole, the file is refused";
    const auto clip = AudioClip::Stream(damaged, "damaged", error);
    ASSERT_NE(clip, nullptr) << "its start is sound: " << error;
    AudioVoice voice;
    voice.Start(clip, true, 1.0f, VoiceParams{});
    const StereoBlock heard = PlayFor(voice, clip->LengthSeconds() + 0.5f);
    EXPECT_FALSE(voice.IsPlaying()) << "it stops at the hole, looping or not";
    StereoBlock start;
    start.Samples.assign(heard.Samples.begin(), heard.Samples.begin() + 2 * 44100);
    EXPECT_GT(start.Rms(), 0.05) << "what comes before the hole is heard";
}

} // namespace
} // namespace podium::testing
