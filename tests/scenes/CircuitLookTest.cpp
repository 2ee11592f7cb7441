// Each circuit as the player first sees it, from the chase camera on the grid half a second into
// the count-down, at the lowest and the highest quality level, compared with stored small
// pictures (tests/render_refs/circuitN_Low.png and _High.png): the sky, light, fog, land, scenery,
// road and cars of every circuit, so that a change to any of them shows; and one with the
// settings' post-processing switched on. A change that alters them on purpose rewrites them with
// PODIUM_UPDATE_RENDER_REFS=1 (then look at each one).
#include "support/Catalogue.h"

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderFixture.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "race/RaceManager.h"
#include "settings/Preferences.h"

#include <string>

namespace podium::testing {
namespace {

struct CircuitCase {
    int Level;    // index in the level catalogue
    int Quality;  // 0 Low, 2 High
};

class CircuitLookTest : public RenderTest, public ::testing::WithParamInterface<CircuitCase> {
protected:
    // Starts the level with the player's settings as given and renders the grid half a second
    // into the count-down, when the first light is on and the cars stand in their slots.
    void RenderGrid(const std::string& scene, int quality, bool postProcessing) {
        // The race applies the stored settings as it starts, as it does for the player.
        Preferences::SetQuality(quality);
        Preferences::SetIsPostProcessingEnabled(postProcessing);
        Random::Seed(1);
        ASSERT_TRUE(SceneManager::LoadScene(scene));
        RaceManager* race = FindObjectOfType<RaceManager>();
        ASSERT_NE(race, nullptr);
        ASSERT_TRUE(FramesUntil([race] { return race->IsReady() || race->HasFailed(); })) << "the grid never filled";
        ASSERT_FALSE(race->HasFailed()) << race->FailureReason();
        Frames(29);
        Render();
        ASSERT_EQ(QualitySettings::GetQualityLevel(), quality);
    }

    ScopedMemoryStore store;
};

TEST_P(CircuitLookTest, MatchesTheStoredPicture) {
    const CircuitCase& c = GetParam();
    const std::string scene = CatalogueScenes()[static_cast<size_t>(c.Level)];
    RenderGrid(scene, c.Quality, false);
    if (HasFatalFailure()) return;
    // Looser than the fixed scenes: the picture holds more fine detail (cars, scenery, text).
    ExpectMatchesPicture(SceneStem(scene) + (c.Quality == 0 ? "_Low.png" : "_High.png"), 24, 0.01, 2.0);
}

// The settings' post-processing switch reaches the shipped race: the night circuit at High with
// it on (bloom on the lamps and lit windows, the tone curve, the grade, the vignette) no longer
// matches its picture once the switch, the race scene's wiring of it or the effect goes.
TEST_F(CircuitLookTest, ThePostProcessingSettingShowsInTheRace) {
    RenderGrid("levels/circuit5.json", 2, true);
    if (HasFatalFailure()) return;
    // Without the effect two thirds of the pixels differ.
    ExpectMatchesPicture("circuit5_High_Post.png", 24, 0.01, 2.0);
}

std::vector<CircuitCase> EveryCircuitAtLowAndHigh() {
    std::vector<CircuitCase> cases;
    for (int level = 0; level < static_cast<int>(CatalogueScenes().size()); ++level)
        for (const int quality : {0, 2}) cases.push_back({level, quality});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Circuits, CircuitLookTest, ::testing::ValuesIn(EveryCircuitAtLowAndHigh()),
                         [](const ::testing::TestParamInfo<CircuitCase>& info) {
                             return SceneStem(CatalogueScenes()[static_cast<size_t>(info.param.Level)]) +
                                    (info.param.Quality == 0 ? "_Low" : "_High");
                         });

} // namespace
} // namespace podium::testing
