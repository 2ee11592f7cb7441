/*
 * Drives a music player and its audio source through counted frames, 60 to the second, and checks
 * when tracks start, which ones are picked and that asset handles are given back. The fixture
 * writes two short sine-wave files, MakePlayer builds the object, and SteadyFrames advances it
 * with the loads settled.
 */
#include "game/MusicPlayer.h"

#include "platform/assets/AssetLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/Random.h"
#include "support/TempAssets.h"

#include <set>

namespace podium::testing {
namespace {

class MusicPlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioDevice::Get().Close(); // heard or not, the playlist runs the same
        // The fixed seed repeats the same picks in each run; the random-pick test needs both
        // tracks to turn up.
        Random::Seed(7);
        m_Assets.Write("music/Short.wav", EncodeWav(SineSamples(220.0f, 0.5f, 0.3f, 8000)));
        m_Assets.Write("music/Long.wav", EncodeWav(SineSamples(330.0f, 1.5f, 0.3f, 8000)));
    }
    void TearDown() override {
        AudioClip::ClearCache();
        EngineTest::TearDown();
    }
    MusicPlayer* MakePlayer(std::vector<std::string> tracks) {
        GameObject* object = MakeScene().CreateObject("Music");
        // Keeps only the latest source: a second call redirects m_Source, and destroying the
        // object leaves it dangling.
        m_Source = object->AddComponent<AudioSource>();
        auto* player = object->AddComponent<MusicPlayer>();
        player->MusicReferences = std::move(tracks);
        return player;
    }
    // Frames with the background loads finished in between, so runs repeat exactly.
    static void SteadyFrames(int count) {
        for (int i = 0; i < count; ++i) {
            TaskQueue::WaitIdle();
            Frames(1);
        }
    }

    TempAssets m_Assets;
    AudioSource* m_Source = nullptr;
};

TEST_F(MusicPlayerTest, OneTrackPlaysAgainAndAgainWithAtMostThreeSecondsBetween) {
    MakePlayer({"music/Short.wav"});
    std::vector<int> starts, ends;
    bool playing = false;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        SteadyFrames(1);
        // Only changes are recorded, beginning with a start, so ends[i] closes starts[i].
        if (m_Source->IsPlaying() != playing) {
            playing = !playing;
            (playing ? starts : ends).push_back(frame);
        }
    }
    // The slowest cycle is 30 frames of sound and 183 of gap, so 900 frames hold at least four
    // starts.
    ASSERT_GE(starts.size(), 4u);
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        EXPECT_NEAR(ends[i] - starts[i], 30, 2) << "the track runs its 0.5 s";
        const int gap = starts[i + 1] - ends[i];
        EXPECT_GT(gap, 0);
        EXPECT_LE(gap, 3 * 60 + 3) << "the next start waits for at most one poll and the load";
    }
}

TEST_F(MusicPlayerTest, PicksTracksAtRandomAndStartsANewLoadForEveryPick) {
    MusicPlayer* player = MakePlayer({"music/Short.wav", "music/Long.wav"});
    SteadyFrames(60 * 60);
    const auto& handles = player->TrackedHandles();
    // At worst a pick takes 1.5 s of sound and 3 s of polling, so 60 s give about 13.
    ASSERT_GE(handles.size(), 12u);
    std::set<std::string> keys;
    for (const AssetHandle& handle : handles) {
        EXPECT_TRUE(handle.IsValid());
        keys.insert(handle.Key());
    }
    EXPECT_EQ(keys, (std::set<std::string>{"music/Short.wav", "music/Long.wav"}));
    EXPECT_EQ(player->GetComponent<AudioSource>()->Clip(), nullptr) << "one-shots leave the source's clip alone";
}

TEST_F(MusicPlayerTest, DestroyingThePlayerReleasesEveryLoadEvenOneInProgress) {
    const int before = AssetLoader::LiveHandleCount();
    MusicPlayer* player = MakePlayer({"music/Long.wav"});
    SteadyFrames(2);
    ASSERT_TRUE(m_Source->IsPlaying());
    SteadyFrames(200); // past the end and the next poll: the second load is started
    ASSERT_EQ(player->TrackedHandles().size(), 2u);
    DestroyImmediate(player->GetGameObject());
    EXPECT_EQ(AssetLoader::LiveHandleCount(), before);

    // Straight after the first frame, with the load still on its way.
    MakePlayer({"music/Long.wav"});
    // Plain Frames does not wait for the task queue, unlike SteadyFrames.
    Frames(1);
    DestroyImmediate(m_Source->GetGameObject());
    // Lets the orphaned load finish, then runs a frame, before the handles are counted.
    TaskQueue::WaitIdle();
    Frames(1);
    EXPECT_EQ(AssetLoader::LiveHandleCount(), before);
}

} // namespace
} // namespace podium::testing
