#include "settings/MusicPlayer.h"

#include "platform/assets/AssetLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/Random.h"
#include "support/TempAssets.h"

#include <set>

namespace podium::testing {
namespace {

// Tracks as short tones, one frequency each, so a test can tell them apart in the mix.
void WriteTracks(TempAssets& assets) {
    assets.Write("music/Short.wav", EncodeWav(SineSamples(220.0f, 0.5f, 0.3f, 8000)));
    assets.Write("music/Long.wav", EncodeWav(SineSamples(330.0f, 1.5f, 0.3f, 8000)));
}

MusicPlayer* MakePlayer(Scene& scene, std::vector<std::string> tracks) {
    GameObject* object = scene.CreateObject("Music");
    object->AddComponent<AudioSource>();
    auto* player = object->AddComponent<MusicPlayer>();
    player->MusicReferences = std::move(tracks);
    return player;
}

class MusicPlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioDevice::Get().Close(); // heard or not, the playlist runs the same
        Random::Seed(7);
        WriteTracks(m_Assets);
    }
    void TearDown() override {
        AudioClip::ClearCache();
        EngineTest::TearDown();
    }
    // Frames with the background loads finished in between, so runs repeat exactly.
    static void SteadyFrames(int count) {
        for (int i = 0; i < count; ++i) {
            TaskQueue::WaitIdle();
            Frames(1);
        }
    }

    TempAssets m_Assets;
};

TEST_F(MusicPlayerTest, PicksTracksAtRandomAndHoldsTwoLoadsAtMost) {
    const int before = AssetLoader::LiveHandleCount();
    MusicPlayer* player = MakePlayer(MakeScene(), {"music/Short.wav", "music/Long.wav"});
    std::set<std::string> played;
    int mostHeld = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        SteadyFrames(1);
        if (!player->PlayingKey().empty()) played.insert(player->PlayingKey());
        mostHeld = std::max(mostHeld, AssetLoader::LiveHandleCount() - before);
    }
    // A minute of tracks of half a second and a second and a half, back to back.
    EXPECT_GE(player->PlayCount(), 45);
    EXPECT_EQ(played, (std::set<std::string>{"music/Short.wav", "music/Long.wav"}));
    EXPECT_EQ(mostHeld, 2) << "the playing track and the next pick, never the whole history";
    EXPECT_EQ(player->GetComponent<AudioSource>()->Clip(), nullptr) << "one-shots leave the source's clip alone";
}

// A race draws on the shared random numbers; the music takes one of them when it starts and none
// after, so that a race does not turn out differently because a piece is longer or shorter.
TEST_F(MusicPlayerTest, TheMusicTakesOneSharedRandomNumberHoweverManyPiecesPlay) {
    Random::Seed(5);
    MusicPlayer* player = MakePlayer(MakeScene(), {"music/Short.wav", "music/Long.wav"});
    SteadyFrames(60 * 20);
    ASSERT_GE(player->PlayCount(), 10);
    const uint32_t after = Random::NextUInt();
    Random::Seed(5);
    Random::NextUInt();
    EXPECT_EQ(after, Random::NextUInt());
}

TEST_F(MusicPlayerTest, DestroyingThePlayerReleasesEveryLoadEvenOneInProgress) {
    const int before = AssetLoader::LiveHandleCount();
    MusicPlayer* player = MakePlayer(MakeScene(), {"music/Long.wav"});
    SteadyFrames(2);
    ASSERT_TRUE(player->GetComponent<AudioSource>()->IsPlaying());
    SteadyFrames(200); // into the third play: the fourth load is on its way
    ASSERT_EQ(player->PlayCount(), 3);
    ASSERT_EQ(player->TrackedHandles().size(), 2u);
    DestroyImmediate(player->GetGameObject());
    EXPECT_EQ(AssetLoader::LiveHandleCount(), before);

    // Straight after the first frame, with the load still on its way.
    player = MakePlayer(MakeScene("Second"), {"music/Long.wav"});
    Frames(1);
    DestroyImmediate(player->GetGameObject());
    TaskQueue::WaitIdle();
    Frames(1);
    EXPECT_EQ(AssetLoader::LiveHandleCount(), before);
}

TEST_F(MusicPlayerTest, ATrackThatCannotBeReadIsSkippedAndTheRestPlay) {
    m_Assets.Write("music/Broken.wav", "RIFF not really");
    MusicPlayer* player = MakePlayer(MakeScene(), {"music/Broken.wav", "music/Short.wav"});
    SteadyFrames(60 * 30);
    EXPECT_GE(player->PlayCount(), 3);
    EXPECT_EQ(player->PlayingKey(), "music/Short.wav");
    EXPECT_LE(player->TrackedHandles().size(), 2u);
}

// Heard through the loopback device: the silence between one piece and the next, measured in the
// mix itself, frame by frame as the game would produce it.
class MusicPlayerOutputTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        Random::Seed(11);
        WriteTracks(m_Assets);
    }
    TempAssets m_Assets;
};

TEST_F(MusicPlayerOutputTest, OnePieceFollowsAnotherWithoutSilence) {
    struct Case {
        std::vector<std::string> Tracks;
        int MinimumPlays;
    };
    const Case cases[] = {
        {{"music/Short.wav"}, 15},                  // one track, again and again
        {{"music/Short.wav", "music/Long.wav"}, 6}, // a random mix of two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tracks.size());
        Scene& scene = MakeScene("Music " + std::to_string(c.Tracks.size()));
        MusicPlayer* player = MakePlayer(scene, c.Tracks);
        std::vector<float> left; // the left channel of ten seconds of game
        for (int frame = 0; frame < 600; ++frame) {
            TaskQueue::WaitIdle();
            Frames(1);
            const StereoBlock block = Render(k_FrameSeconds);
            for (size_t i = 0; i < block.Samples.size(); i += 2) left.push_back(block.Samples[i]);
        }
        EXPECT_GE(player->PlayCount(), c.MinimumPlays);
        // The longest run of silence from the first sound on. A sine of 0.3 at these pitches
        // sits below 0.001 for a sample at most at each zero crossing.
        size_t first = 0;
        while (first < left.size() && std::fabs(left[first]) < 1e-3f) ++first;
        ASSERT_LT(first, left.size() / 10) << "the first piece starts at once";
        size_t longest = 0, run = 0;
        for (size_t i = first; i < left.size(); ++i) {
            run = std::fabs(left[i]) < 1e-3f ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LT(static_cast<double>(longest) / k_SampleRate, 0.05) << "at most a few frames between pieces";
        DestroyImmediate(player->GetGameObject());
        Frames(1);
    }
}

} // namespace
} // namespace podium::testing
