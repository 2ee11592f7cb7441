// Whole fixed scenes rendered and compared with stored pictures. Software rendering is
// reproducible, so small differences only come from changed rendering; the tolerance absorbs
// rounding. Set PODIUM_UPDATE_RENDER_REFS=1 to rewrite the pictures (and look at them).
#include "RenderFixture.h"

#include "platform/render/PostProcessing.h"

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
    ExpectMatchesPicture(c.Picture, 16, 0.002, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderReferenceTest, ::testing::ValuesIn(k_Cases),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) {
                             std::string name = info.param.Picture;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace podium::testing
