// Camera projection, viewport and ordering maths, layers and quality levels (no GL needed).
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/QualitySettings.h"
#include "support/EngineFixture.h"

namespace podium::testing {
namespace {

// Cameras are added to a fresh scene and asked for projected points, pixel rectangles, draw order,
// visible layers and clip distance, with the screen size passed in by hand so that no window is
// needed. The expected values are worked out from a 60 degree field of view and a 200 x 100 screen
// in most of the projection and viewport checks. The quality level is global state that outlives a
// scene, so whatever changes it here puts the default back afterwards. Layer names and quality
// levels are checked on their own, without a scene.
class CameraTest : public EngineTest {
protected:
    Camera& Add(const std::string& name, float depth, Vector4 viewport = {0, 0, 1, 1}) {
        Camera* camera = m_Scene->CreateObject(name)->AddComponent<Camera>();
        camera->Depth = depth;
        camera->Viewport = viewport;
        return *camera;
    }
    void SetUp() override {
        EngineTest::SetUp();
        m_Scene = &MakeScene();
    }
    void TearDown() override {
        QualitySettings::SetQualityLevel(QualitySettings::k_DefaultLevel);
        EngineTest::TearDown();
    }
    Scene* m_Scene = nullptr;
};

TEST_F(CameraTest, WorldToScreenPointFollowsTheLeftHandedFrame) {
    Camera& camera = Add("Main", 0);
    const Vector2 screen{200, 100};
    struct Case {
        Vector3 World;
        Vector3 Expected;   // x, y in pixels from the top left, z = distance in front
    };
    // This is about 5.77, the half height of the view at distance 10. With aspect 2 the half width
    // is about 11.55, so x = 5.77 lies halfway to the right edge, at 100 + 50 = 150 pixels.
    const float halfHeightAt10 = 10.0f * std::tan(30.0f * math::k_Deg2Rad);   // 60 degree field of view
    const Case cases[] = {
        {{0, 0, 10}, {100, 50, 10}},
        {{halfHeightAt10, 0, 10}, {150, 50, 10}},      // right is +x (aspect 2: half the half-width)
        {{0, halfHeightAt10, 10}, {100, 0, 10}},       // up is +y, which is the top of the screen
        {{0, 0, -5}, {0, 0, -5}},                      // behind: only z is checked
    };
    for (const Case& c : cases) {
        const Vector3 p = camera.WorldToScreenPoint(c.World, screen);
        EXPECT_NEAR(p.z, c.Expected.z, 1e-3f);
        // A point behind the camera has no useful place on the screen, so its x and y are not
        // compared.
        if (c.Expected.z < 0.0f) continue;
        EXPECT_NEAR(p.x, c.Expected.x, 0.05f) << c.World.x << "," << c.World.y;
        EXPECT_NEAR(p.y, c.Expected.y, 0.05f) << c.World.x << "," << c.World.y;
    }
    // Turning the camera to face +x brings a point on the +x axis to the centre.
    camera.GetTransform().SetLocalEulerAngles({0, 90, 0});
    const Vector3 p = camera.WorldToScreenPoint({10, 0, 0}, screen);
    EXPECT_NEAR(p.x, 100.0f, 0.05f);
    EXPECT_NEAR(p.z, 10.0f, 1e-3f);
}

TEST_F(CameraTest, ViewportRectsAreClampedToTheScreen) {
    Camera& camera = Add("Inset", 0, {0.5f, 0.75f, 1.0f, 1.0f});
    // The rectangle starts at 0.5 * 200 = 100 and 0.75 * 100 = 75. Its full-screen size is cut to
    // what is left, 100 x 25 pixels, and the aspect of 4 comes from that cut size.
    EXPECT_EQ(camera.PixelRect({200, 100}), Vector4(100, 75, 100, 25));
    EXPECT_FLOAT_EQ(camera.Aspect({200, 100}), 4.0f);
    camera.Viewport = {0.2f, 0.2f, -1.0f, 0.5f};
    // A negative width ends up as zero rather than as a negative rectangle.
    EXPECT_EQ(camera.PixelRect({100, 100}).z, 0.0f);
}

TEST_F(CameraTest, CamerasDrawByDepthAndTheMainOneCoversTheScreen) {
    Camera& minimap = Add("Minimap", 5, {0.75f, 0.0f, 0.25f, 0.25f});
    Camera& race = Add("Race", 1);
    Camera& background = Add("Background", -2, {0, 0, 0.5f, 1});
    // The cameras were created in another order, so the list has to be sorted by depth: -2, 1, 5.
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{&background, &race, &minimap}));
    // The background camera is drawn first but covers only half the width, so the full-screen one
    // is preferred.
    EXPECT_EQ(Camera::Main(), &race);
    race.GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{&background, &minimap}));
    EXPECT_EQ(Camera::Main(), &background);   // no full-screen camera: the first drawn
}

TEST_F(CameraTest, CullingMaskAndFarClip) {
    Camera& camera = Add("Main", 0);
    camera.CullingMask = Layers::Mask({"Default", "Minimap"});
    EXPECT_TRUE(camera.SeesLayer(Layers::k_Default));
    EXPECT_TRUE(camera.SeesLayer(Layers::k_Minimap));
    EXPECT_FALSE(camera.SeesLayer(Layers::k_UI));
    // Layer 40 has no bit in a 32-bit mask, and the answer must be false instead of wrapping round
    // to some lower layer.
    EXPECT_FALSE(camera.SeesLayer(40));
    camera.FarClip = 5000.0f;
    QualitySettings::SetQualityLevel(0);
    // The level's draw distance caps the 5000 asked for. An orthographic camera is exempt and
    // keeps its own value.
    EXPECT_FLOAT_EQ(camera.EffectiveFarClip(), QualitySettings::Level(0).DrawDistance);
    camera.Orthographic = true;
    EXPECT_FLOAT_EQ(camera.EffectiveFarClip(), 5000.0f);
}

TEST(LayersTest, NamesAndMasks) {
    EXPECT_EQ(Layers::NameToLayer("UI"), Layers::k_UI);
    EXPECT_EQ(Layers::NameToLayer("Minimap"), Layers::k_Minimap);
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(5), "UI");
    EXPECT_EQ(Layers::LayerToName(32), "");
    // The unknown name adds no bit, although its lookup gives -1: the mask is 32 + 1 = 33.
    EXPECT_EQ(Layers::Mask({"UI", "Nope", "Default"}), (1u << 5) | 1u);
}

TEST(QualitySettingsTest, ThreeNamedLevelsWithShadowsAboveTheLowest) {
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_FALSE(QualitySettings::Level(0).Shadows);
    EXPECT_TRUE(QualitySettings::Level(1).Shadows);
    EXPECT_TRUE(QualitySettings::Level(2).Shadows);
    // Levels out of range are clamped to the nearest end, so -3 gives 0 and 9 gives 2.
    const struct { int Asked, Got; } cases[] = {{-3, 0}, {0, 0}, {2, 2}, {9, 2}};
    for (auto c : cases) {
        QualitySettings::SetQualityLevel(c.Asked);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.Got) << c.Asked;
    }
    // There is no fixture to restore the level here, and later tests would otherwise run at the
    // last one set.
    QualitySettings::SetQualityLevel(QualitySettings::k_DefaultLevel);
}

} // namespace
} // namespace podium::testing
