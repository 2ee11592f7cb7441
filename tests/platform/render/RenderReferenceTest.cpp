// Whole fixed scenes rendered and compared with stored pictures. Software rendering is
// reproducible, so small differences only come from changed rendering; the tolerance absorbs
// rounding. Set PODIUM_UPDATE_RENDER_REFS=1 to rewrite the pictures (and look at them).
#include "RenderFixture.h"

#include "platform/render/PostProcessing.h"
#include "platform/render/Screenshot.h"

#include <cmath>
#include <cstdlib>

namespace podium::testing {
namespace {

struct ReferenceCase {
    const char* Scene;
    int Quality;
    int Frames;
    const char* Picture;
    bool PostProcessing = false;   // the main camera's effect on, with its defaults
};

void PrintTo(const ReferenceCase& c, std::ostream* out) { *out << c.Scene << " -> " << c.Picture; }

const ReferenceCase k_Cases[] = {
    {"Basic.json", 0, 1, "Basic_Low.png"},
    {"Basic.json", 2, 1, "Basic_High.png"},
    // Cars on a road with kerbs and barriers, from behind and above the nearest one, which burns
    // nitro; a minimap camera in the corner shows the road line and the car markers.
    {"SixCars.json", 1, 20, "SixCars_Medium.png"},
    // The same race at both ends of the quality range: clouds and mountains in the sky, contact
    // shadows under the cars even without the sun's shadow map at Low; at High with the
    // post-processing (bloom on the sun and lamps, tone curve, grade, vignette, smoothed edges),
    // so this picture stops matching when post-processing is switched off.
    {"SixCars.json", 0, 20, "SixCars_Low.png"},
    {"SixCars.json", 2, 20, "SixCars_High_Post.png", true},
};

class RenderReferenceTest : public RenderTest, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(RenderReferenceTest, MatchesTheStoredPicture) {
    const ReferenceCase& c = GetParam();
    QualitySettings::SetQualityLevel(c.Quality);
    LoadFixture(c.Scene);
    if (c.PostProcessing) {
        ASSERT_NE(Camera::Main(), nullptr);
        Camera::Main()->GetGameObject()->AddComponent<PostProcessing>();
    }
    Frames(c.Frames - 1);
    Render();
    const std::string path = RenderRefsDir() + "/" + c.Picture;
    if (std::getenv("PODIUM_UPDATE_RENDER_REFS")) {
        std::string error;
        ASSERT_TRUE(WritePng(path, m_Pixels, m_FrameWidth, m_FrameHeight, error)) << error;
        GTEST_SKIP() << "reference written: " << path;
    }
    std::vector<uint8_t> expected;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(ReadPng(path, expected, width, height, error)) << error;
    ASSERT_EQ(width, m_FrameWidth);
    ASSERT_EQ(height, m_FrameHeight);
    size_t differing = 0;
    double total = 0.0;
    for (size_t i = 0; i < expected.size(); i += 4) {
        int worst = 0;
        for (size_t k = 0; k < 3; ++k) {
            const int d = std::abs(static_cast<int>(expected[i + k]) - static_cast<int>(m_Pixels[i + k]));
            worst = std::max(worst, d);
            total += d;
        }
        if (worst > 16) ++differing;
    }
    const size_t pixels = expected.size() / 4;
    EXPECT_LT(static_cast<double>(differing) / static_cast<double>(pixels), 0.002) << differing << " pixels differ";
    EXPECT_LT(total / static_cast<double>(pixels * 3), 1.0);
    if (HasFailure()) {
        std::string ignored;
        WritePng(std::string(PODIUM_BINARY_DIR) + "/render_failures/" + c.Picture, m_Pixels, m_FrameWidth, m_FrameHeight, ignored);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderReferenceTest, ::testing::ValuesIn(k_Cases),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) {
                             std::string name = info.param.Picture;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace podium::testing
