// The sound and music generators, run as a developer runs them, write exactly the bytes that are
// in assets/: content rebuilt from its sources is the content the game ships.
#include "platform/core/Paths.h"
#include "support/GeneratedAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace podium::testing {
namespace {

namespace fs = std::filesystem;

TEST(GeneratedSoundTest, EverySoundIsWhatTheSynthesiserMakes) {
    const fs::path written = Generate("podium-sounds", "");
    ASSERT_FALSE(written.empty()) << "podium-sounds did not run";
    ExpectFolderSameAsShipped(written, "sounds");
}

// One piece a test, so that they render side by side.
class GeneratedMusicTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GeneratedMusicTest, ThePieceIsWhatTheComposerMakes) {
    const std::string key = GetParam();
    const fs::path written = Generate("podium-music", "--only " + key);
    ASSERT_FALSE(written.empty()) << "podium-music did not run";
    ExpectSameAsShipped(written, key);
}

INSTANTIATE_TEST_SUITE_P(Pieces, GeneratedMusicTest,
                         ::testing::Values("music/Showroom.ogg", "music/SundayDrive.ogg", "music/FullThrottle.ogg",
                                           "music/Coastline.ogg", "music/Redline.ogg"));

TEST(GeneratedMusicListTest, EveryShippedPieceIsComposed) {
    std::set<std::string> shipped;
    for (const auto& entry : fs::directory_iterator(fs::path(Paths::AssetsDir()) / "music"))
        shipped.insert("music/" + entry.path().filename().string());
    EXPECT_EQ(shipped, (std::set<std::string>{"music/Showroom.ogg", "music/SundayDrive.ogg", "music/FullThrottle.ogg",
                                              "music/Coastline.ogg", "music/Redline.ogg"}));
}

} // namespace
} // namespace podium::testing
