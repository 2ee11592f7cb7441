// The shipped race's wiring: which mixer group each sound of the level plays through once the
// grid is full.
#include "support/CircuitRace.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "race/RaceManager.h"
#include "settings/MusicPlayer.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

using RacePrefab = testing::CircuitRaceTest;

// A source with no group gives "(none)", so a failed comparison shows readable text instead of
// dereferencing a null pointer.
std::string GroupOf(AudioSource& source) {
    const std::shared_ptr<AudioMixerGroup> group = source.OutputAudioMixerGroup();
    return group ? group->Path() : "(none)";
}

// Paths are compared as whole strings, so a source routed to "Master" alone, or to no group,
// fails.
TEST_F(RacePrefab, MusicPlaysThroughTheMusicGroupAndEveryCarThroughTheEffects) {
    // The spawned cars are examined further down, so the test stops here if the race never becomes
    // ready.
    ASSERT_TRUE(RunUntil([&] { return race->IsReady(); }, 20.0f));
    const auto music = FindObjectsOfType<MusicPlayer>();
    ASSERT_EQ(music.size(), 1u);
    AudioSource* musicSource = music.front()->GetComponent<AudioSource>();
    ASSERT_NE(musicSource, nullptr);
    EXPECT_EQ(GroupOf(*musicSource), "Master/Music") << "the music slider must reach the race's music";

    AudioSource* raceSource = race->GetComponent<AudioSource>();
    ASSERT_NE(raceSource, nullptr);
    EXPECT_EQ(GroupOf(*raceSource), "Master/Effects");
    // With no cars the loop would run zero times and the test would pass without checking a single
    // engine sound.
    ASSERT_FALSE(race->SpawnedCars().empty());
    for (const RaceManager::SpawnedCar& spawned : race->SpawnedCars()) {
        ASSERT_TRUE(spawned.Car);
        // A car may carry several sources, and one on the wrong group is enough to fail.
        const auto sources = spawned.Car->GetComponentsInChildren<AudioSource>(true);
        EXPECT_FALSE(sources.empty()) << spawned.Car->Name << " makes no sound";
        for (AudioSource* source : sources)
            EXPECT_EQ(GroupOf(*source), "Master/Effects") << spawned.Car->Name << "/" << source->GetGameObject()->Name;
    }
}

} // namespace
} // namespace podium
