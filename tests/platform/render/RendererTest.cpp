// What the renderer shows for small scenes built in code, read back as pixels.
#include "RenderFixture.h"

#include "platform/assets/MeshFilter.h"
#include "platform/core/Time.h"
#include "platform/render/ContactShadow.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SkidMarks.h"
#include "platform/render/TextureLibrary.h"

#include <filesystem>

namespace podium::testing {
namespace {

class RendererTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        m_Scene = &MakeScene();
        // No fog, a flat ambient: colours stay easy to predict.
        GameObject& settings = *m_Scene->CreateObject("Settings");
        RenderSettings* rs = settings.AddComponent<RenderSettings>();
        rs->Fog = FogMode::Off;
    }

    Camera& AddCamera(const Vector3& position, const Vector3& euler, Color background = {0.0f, 0.0f, 0.0f, 1.0f}) {
        GameObject& object = *m_Scene->CreateObject("Camera");
        object.GetTransform().LocalPosition = position;
        object.GetTransform().SetLocalEulerAngles(euler);
        Camera* camera = object.AddComponent<Camera>();
        camera->ClearFlags = CameraClear::Color;
        camera->BackgroundColor = background;
        camera->FieldOfView = 40.0f;
        return *camera;
    }

    GameObject& AddMesh(const std::string& mesh, const Vector3& position, const Vector3& scale, Color color,
                        bool unlit = true) {
        GameObject& object = *m_Scene->CreateObject(mesh);
        object.GetTransform().LocalPosition = position;
        object.GetTransform().LocalScale = scale;
        MeshFilter* filter = object.AddComponent<MeshFilter>();
        Primitives::Register();
        filter->SetMesh(MeshLibrary::Find(mesh), mesh);
        MeshRenderer* renderer = object.AddComponent<MeshRenderer>();
        Material material;
        material.BaseColor = color;
        material.Unlit = unlit;
        renderer->Materials = {material};
        return object;
    }

    Light& AddSun(const Vector3& euler) {
        GameObject& object = *m_Scene->CreateObject("Sun");
        object.GetTransform().SetLocalEulerAngles(euler);
        return *object.AddComponent<Light>();
    }

    Scene* m_Scene = nullptr;
};

const Color k_Red{1.0f, 0.0f, 0.0f, 1.0f};
const Color k_Blue{0.0f, 0.0f, 1.0f, 1.0f};

TEST_F(RendererTest, CullingMaskHidesLayersTheCameraDoesNotSee) {
    Camera& camera = AddCamera({0, 0, -5}, {0, 0, 0});
    GameObject& cube = AddMesh("primitives/Cube", {0, 0, 0}, Vector3(1.0f), k_Red);
    cube.Layer = 8;
    Render();
    EXPECT_GT(Pixel(160, 90).r, 200);
    camera.CullingMask = Layers::k_Everything & ~Layers::Bit(8);
    Render();
    EXPECT_LT(Pixel(160, 90).r, 10);
}

TEST_F(RendererTest, LaterCameraDrawsIntoItsViewportOnly) {
    AddCamera({0, 0, -5}, {0, 0, 0}, {0.0f, 1.0f, 0.0f, 1.0f});
    Camera& inset = AddCamera({0, 0, -5}, {0, 0, 0}, k_Blue);
    inset.Depth = 1.0f;
    inset.Viewport = {0.75f, 0.0f, 0.25f, 0.25f};   // the top right corner
    Render();
    const Rgb corner = Pixel(310, 10), middle = Pixel(160, 90), bottomRight = Pixel(310, 170);
    EXPECT_GT(corner.b, 200);
    EXPECT_LT(corner.g, 10);
    EXPECT_GT(middle.g, 200);
    EXPECT_GT(bottomRight.g, 200);
    // Drawn first, the inset is covered by the full-screen camera.
    inset.Depth = -1.0f;
    Render();
    EXPECT_GT(Pixel(310, 10).g, 200);
}

TEST_F(RendererTest, SunShadowDarkensTheGroundOnlyAtShadowedQualityLevels) {
    // Looking straight down; the sun comes from -x at 45 degrees, so the block's shadow lies 2 m
    // to +x of it on the ground (screen right). The ground's middle lies under the camera, or
    // far beyond the distance that receives shadows while its near end is still under the block.
    AddCamera({0, 12, 0}, {90, 0, 0});
    AddSun({45, 90, 0});
    GameObject& ground = AddMesh("primitives/Plane", {0, 0, 0}, Vector3(40.0f), {0.8f, 0.8f, 0.8f, 1.0f}, false);
    AddMesh("primitives/Cube", {0, 2, 0}, Vector3(0.8f), k_Red, false);
    const Vector2 screen{k_Width, k_Height};
    const Vector3 shadowAt = Camera::Main()->WorldToScreenPoint({2, 0, 0}, screen);
    const Vector3 litAt = Camera::Main()->WorldToScreenPoint({-2, 0, 0}, screen);
    const struct { Vector3 Middle, Size; } grounds[] = {{{0, 0, 0}, Vector3(40.0f)}, {{0, 0, 140}, {40, 1, 300}}};
    for (const auto& g : grounds) {
        SCOPED_TRACE(g.Middle.z);
        ground.GetTransform().LocalPosition = g.Middle;
        ground.GetTransform().LocalScale = g.Size;
        for (int level : {1, 2}) {
            SCOPED_TRACE(level);
            QualitySettings::SetQualityLevel(level);
            Render();
            const int shadowed = Pixel(static_cast<int>(shadowAt.x), static_cast<int>(shadowAt.y)).Brightness();
            const int lit = Pixel(static_cast<int>(litAt.x), static_cast<int>(litAt.y)).Brightness();
            EXPECT_LT(shadowed, lit - 60);
        }
        QualitySettings::SetQualityLevel(0);
        Render();
        const int unshadowed = Pixel(static_cast<int>(shadowAt.x), static_cast<int>(shadowAt.y)).Brightness();
        const int lit = Pixel(static_cast<int>(litAt.x), static_cast<int>(litAt.y)).Brightness();
        EXPECT_NEAR(unshadowed, lit, 6);
    }
}

// A shadow-only stand-in casts the shadow of a mesh that casts none, and is never seen itself.
TEST_F(RendererTest, AShadowOnlyRendererDarkensTheGroundUnseen) {
    // As above: looking down, the block's shadow 2 m to +x of it.
    AddCamera({0, 12, 0}, {90, 0, 0});
    AddSun({45, 90, 0});
    AddMesh("primitives/Plane", {0, 0, 0}, Vector3(40.0f), {0.8f, 0.8f, 0.8f, 1.0f}, false);
    GameObject& block = AddMesh("primitives/Cube", {0, 2, 0}, Vector3(0.8f), k_Red, false);
    MeshRenderer& renderer = *block.GetComponent<MeshRenderer>();
    const Vector2 screen{k_Width, k_Height};
    const Vector3 shadowAt = Camera::Main()->WorldToScreenPoint({2, 0, 0}, screen);
    const Vector3 litAt = Camera::Main()->WorldToScreenPoint({-2, 0, 0}, screen);
    const Vector3 blockAt = Camera::Main()->WorldToScreenPoint({0, 2, 0}, screen);
    const struct {
        bool ShadowOnly, CastShadows, Seen, Shadow;
    } cases[] = {{false, true, true, true}, {true, true, false, true}, {false, false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "shadow only " << c.ShadowOnly << ", casts " << c.CastShadows);
        renderer.ShadowOnly = c.ShadowOnly;
        renderer.CastShadows = c.CastShadows;
        Render();
        const Rgb block = Pixel(static_cast<int>(blockAt.x), static_cast<int>(blockAt.y));
        EXPECT_EQ(block.r > block.g + 100, c.Seen) << "block pixel " << block.r << "," << block.g;
        const int shadowed = Pixel(static_cast<int>(shadowAt.x), static_cast<int>(shadowAt.y)).Brightness();
        const int lit = Pixel(static_cast<int>(litAt.x), static_cast<int>(litAt.y)).Brightness();
        if (c.Shadow) EXPECT_LT(shadowed, lit - 60);
        else EXPECT_NEAR(shadowed, lit, 6);
    }
}

// A level of detail shows from its near distance on and up to its far one, metres from the camera
// to the middle of its bounds; its shadow shows from everywhere.
TEST_F(RendererTest, ViewDistancesShowAMeshOnlyInItsBandButItsShadowAlways) {
    Camera& camera = AddCamera({0, 12, 0}, {90, 0, 0});
    AddSun({45, 90, 0});
    AddMesh("primitives/Plane", {0, 0, 0}, Vector3(40.0f), {0.8f, 0.8f, 0.8f, 1.0f}, false);
    MeshRenderer& renderer = *AddMesh("primitives/Cube", {0, 2, 0}, Vector3(0.8f), k_Red, false).GetComponent<MeshRenderer>();
    const struct {
        float Min, Max, CameraHeight;
        bool Seen;
    } cases[] = {
        {0.0f, 0.0f, 7.0f, true},    {0.0f, 0.0f, 12.0f, true},  // no limits
        {9.8f, 0.0f, 12.0f, true},   {10.2f, 0.0f, 12.0f, false}, {9.8f, 0.0f, 7.0f, false},  // 10 m, 5 m away
        {0.0f, 10.2f, 12.0f, true},  {0.0f, 9.8f, 12.0f, false},  {0.0f, 9.8f, 7.0f, true},
        {4.0f, 9.8f, 7.0f, true},    {4.0f, 9.8f, 12.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Min << " to " << c.Max << " m, seen from " << c.CameraHeight - 2.0f << " m");
        renderer.MinViewDistance = c.Min;
        renderer.MaxViewDistance = c.Max;
        camera.GetTransform().LocalPosition = {0, c.CameraHeight, 0};
        Render();
        const Vector2 screen{k_Width, k_Height};
        const Vector3 blockAt = camera.WorldToScreenPoint({0, 2, 0}, screen);
        const Vector3 shadowAt = camera.WorldToScreenPoint({2, 0, 0}, screen);
        const Vector3 litAt = camera.WorldToScreenPoint({-2, 0, 0}, screen);
        const Rgb block = Pixel(static_cast<int>(blockAt.x), static_cast<int>(blockAt.y));
        EXPECT_EQ(block.r > block.g + 100, c.Seen) << "block pixel " << block.r << "," << block.g;
        const int shadowed = Pixel(static_cast<int>(shadowAt.x), static_cast<int>(shadowAt.y)).Brightness();
        const int lit = Pixel(static_cast<int>(litAt.x), static_cast<int>(litAt.y)).Brightness();
        EXPECT_LT(shadowed, lit - 60);
    }
}

TEST_F(RendererTest, AMovingSheetShadowsTheGroundWithTheSideItShowsTheSun) {
    // As in the test above; a sheet 2 m up instead of the block. Turned over, its one side faces
    // away from the sun: it casts as it is seen, so only a double-sided sheet still shadows.
    AddCamera({0, 12, 0}, {90, 0, 0});
    AddSun({45, 90, 0});
    AddMesh("primitives/Plane", {0, 0, 0}, Vector3(40.0f), {0.8f, 0.8f, 0.8f, 1.0f}, false);
    GameObject& sheet = AddMesh("primitives/Plane", {0, 2, 0}, Vector3(1.2f), k_Red, false);
    const Vector2 screen{k_Width, k_Height};
    const Vector3 shadowAt = Camera::Main()->WorldToScreenPoint({2, 0, 0}, screen);
    const Vector3 litAt = Camera::Main()->WorldToScreenPoint({-2.5f, 0, 0}, screen);
    const int level = QualitySettings::GetQualityLevel();
    QualitySettings::SetQualityLevel(1);
    const struct { bool TurnedOver, DoubleSided, Shadows; } cases[] = {{false, false, true}, {true, true, true}, {true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.TurnedOver ? (c.DoubleSided ? "turned over, double-sided" : "turned over") : "facing the sun");
        sheet.GetTransform().SetLocalEulerAngles({c.TurnedOver ? 180.0f : 0.0f, 0, 0});
        sheet.GetComponent<MeshRenderer>()->Materials[0].DoubleSided = c.DoubleSided;
        Render();
        const int shadowed = Pixel(static_cast<int>(shadowAt.x), static_cast<int>(shadowAt.y)).Brightness();
        const int lit = Pixel(static_cast<int>(litAt.x), static_cast<int>(litAt.y)).Brightness();
        if (c.Shadows) EXPECT_LT(shadowed, lit - 60);
        else EXPECT_NEAR(shadowed, lit, 6);
    }
    QualitySettings::SetQualityLevel(level);
}

TEST_F(RendererTest, StaticRenderersDrawMergedAsTheyWouldAloneAndLeaveWhenDisabled) {
    // Turned, scaled and lit blocks that cast shadows on lit ground, in two materials, on one
    // patch of ground; the ground is larger than a patch, so it is cut.
    AddCamera({7, 14, -6}, {60, 0, 0});
    AddSun({50, 60, 0});
    std::vector<MeshRenderer*> statics;
    statics.push_back(AddMesh("primitives/Plane", {7, 0, 10}, Vector3(300.0f), {0.8f, 0.8f, 0.8f, 1.0f}, false).GetComponent<MeshRenderer>());
    std::vector<GameObject*> blocks;
    for (int i = 0; i < 6; ++i) {
        GameObject& block = AddMesh("primitives/Cube", {2.0f + 2.0f * static_cast<float>(i), 0.6f, 1.0f + static_cast<float>(i % 2) * 2.0f},
                                    Vector3(0.6f + 0.1f * static_cast<float>(i), 1.2f, 0.8f), i % 2 ? k_Red : k_Blue, false);
        block.GetTransform().SetLocalEulerAngles({0.0f, 25.0f * static_cast<float>(i), 0.0f});
        blocks.push_back(&block);
        statics.push_back(block.GetComponent<MeshRenderer>());
    }
    Render();
    const std::vector<uint8_t> alone = m_Pixels;
    const int aloneDraws = Renderer::Get().LastFrameStats().DrawCalls;

    const int aloneCasters = Renderer::Get().LastFrameStats().ShadowCasters;

    for (MeshRenderer* renderer : statics) renderer->Static = true;
    // Still frames are not drawn again; the static shadow map is drawn over a few drawn ones.
    Renderer::Get().SetReuseUnchangedFrames(false);
    for (int i = 0; i < 12; ++i) Render();
    Renderer::Get().SetReuseUnchangedFrames(true);
    // In the colour pass the six blocks become two draws, and the cut ground two; the shadow pass
    // copies them all from the static shadow map in one.
    EXPECT_EQ(Renderer::Get().LastFrameStats().DrawCalls, aloneDraws - aloneCasters - 3 + 1);
    size_t differing = 0;
    for (size_t i = 0; i < alone.size(); ++i)
        if (std::abs(static_cast<int>(alone[i]) - static_cast<int>(m_Pixels[i])) > 3) ++differing;
    EXPECT_LT(differing, alone.size() / 2000) << differing << " channels differ";

    const Vector2 screen{k_Width, k_Height};
    const Vector3 at = Camera::Main()->WorldToScreenPoint(blocks[1]->GetTransform().Position() + Vector3(0.0f, 1.2f, 0.0f), screen);
    EXPECT_GT(Pixel(static_cast<int>(at.x), static_cast<int>(at.y)).r, 100);
    blocks[1]->SetActive(false);
    Render();
    const Rgb ground = Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_LT(std::abs(ground.r - ground.b), 20) << "the red block is still drawn";
}

// A static prop with a far version shows as itself up to that version's distance and as it
// beyond, never both nor neither; a batch behind the camera whose bounding sphere reaches round
// the camera is not drawn.
TEST_F(RendererTest, StaticPropsShowTheirFarVersionFromItsDistanceAndNothingBehindTheCamera) {
    Camera& camera = AddCamera({0, 2, 0}, {0, 0, 0});
    Primitives::Register();
    auto prop = std::make_shared<MeshData>(*MeshLibrary::Find("primitives/Cube"));
    auto far = std::make_shared<MeshData>(*prop);
    far->Indices.resize(12);   // two of its faces
    prop->Far = far;
    prop->FarFromMetres = 100.0f;
    GameObject& object = AddMesh("primitives/Cube", {10, 2, 10}, Vector3(2.0f), k_Red);
    object.GetComponent<MeshFilter>()->SetMesh(prop, "test/prop");
    object.GetComponent<MeshRenderer>()->Static = true;
    // Behind the camera at every place below, in a colour of its own so that it is a batch apart.
    GameObject& behind = AddMesh("primitives/Cube", {0, 2, -400}, Vector3(70.0f), k_Blue);
    behind.GetComponent<MeshRenderer>()->Static = true;
    const int whole = static_cast<int>(prop->TriangleCount()), coarse = static_cast<int>(far->TriangleCount());
    // Distances from the prop's patch of ground, which starts at the origin.
    const struct {
        float Back;
        int Triangles;
    } cases[] = {{20.0f, whole}, {99.0f, whole}, {101.0f, coarse}, {250.0f, coarse}};
    Renderer::Get().SetReuseUnchangedFrames(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Back);
        camera.GetTransform().LocalPosition = {10.0f, 2.0f, -c.Back};
        behind.GetTransform().LocalPosition = {10.0f, 2.0f, -c.Back - 40.0f};
        Render();
        EXPECT_EQ(Renderer::Get().LastFrameStats().Triangles, c.Triangles);
        const Vector3 at = camera.WorldToScreenPoint(object.GetTransform().Position(), {k_Width, k_Height});
        EXPECT_GT(Pixel(static_cast<int>(at.x), static_cast<int>(at.y)).r, 100) << "the prop is not shown";
    }
    Renderer::Get().SetReuseUnchangedFrames(true);
}

TEST_F(RendererTest, StaticShadowsFollowADrivingCameraAsIfDrawnEveryFrame) {
    // A camera driving past a row of posts, with a block that moves along with it (a car), over
    // several widths of the sun's shadow box, then cut far ahead: the static scenery's shadow is
    // drawn now and then into a wider map and copied from it, and must look as when everything is
    // drawn each frame.
    Camera& camera = AddCamera({0, 6, -8}, {35, 20, 0});
    AddSun({50, 60, 0});
    std::vector<MeshRenderer*> statics;
    statics.push_back(AddMesh("primitives/Plane", {200, 0, 0}, Vector3(1200.0f), {0.8f, 0.8f, 0.8f, 1.0f}, false).GetComponent<MeshRenderer>());
    for (int i = 0; i < 120; ++i)
        statics.push_back(AddMesh("primitives/Cube", {7.0f * static_cast<float>(i), 2.0f, 4.0f + static_cast<float>(i % 3) * 3.0f},
                                  Vector3(0.5f, 4.0f, 0.5f), i % 2 ? k_Red : k_Blue, false)
                              .GetComponent<MeshRenderer>());
    GameObject& car = AddMesh("primitives/Cube", {0, 0.6f, 0}, Vector3(1.8f, 1.2f, 4.0f), {0.9f, 0.9f, 0.2f, 1.0f}, false);
    Renderer::Get().SetReuseUnchangedFrames(false);
    constexpr int k_Frames = 90;
    auto drive = [&](int frame) {
        // Then a cut (a respawn, a replay camera) far past the map being drawn.
        const float x = 1.5f * static_cast<float>(frame) + (frame >= 60 ? 300.0f : 0.0f);
        camera.GetTransform().LocalPosition = {x, 6.0f, -8.0f};
        car.GetTransform().LocalPosition = {x + 3.0f, 0.6f, 1.0f + 0.05f * static_cast<float>(frame)};
        Render();
    };
    std::vector<std::vector<uint8_t>> everyFrame;
    for (int frame = 0; frame < k_Frames; ++frame) {
        drive(frame);
        everyFrame.push_back(m_Pixels);
    }
    for (MeshRenderer* renderer : statics) renderer->Static = true;
    int carOnly = 0;
    size_t worst = 0;
    for (int frame = 0; frame < k_Frames; ++frame) {
        drive(frame);
        // The block's twelve triangles alone.
        if (Renderer::Get().LastFrameStats().ShadowTriangles == 12) ++carOnly;
        size_t differing = 0;
        for (size_t i = 0; i < m_Pixels.size(); ++i)
            if (std::abs(static_cast<int>(everyFrame[static_cast<size_t>(frame)][i]) - static_cast<int>(m_Pixels[i])) > 3) ++differing;
        worst = std::max(worst, differing);
    }
    Renderer::Get().SetReuseUnchangedFrames(true);
    EXPECT_LT(worst, m_Pixels.size() / 2000) << worst << " channels differ in the worst frame";
    // The posts went into the shadow map now and then, not once a frame.
    EXPECT_GT(carOnly, k_Frames / 2) << carOnly << " frames drew only what moves";
}

TEST_F(RendererTest, MaterialsTakeTextureTransparencyAndEmission) {
    AddCamera({0, 0, -10}, {0, 0, 0});
    // A 2x1 texture, green on the left and blue on the right, on an unlit cube facing the camera.
    auto image = std::make_shared<UiImage>();
    image->Width = 2;
    image->Height = 1;
    image->Rgba = {0, 255, 0, 255, 0, 0, 255, 255};
    TextureLibrary::Add("test/stripes", image);
    GameObject& textured = AddMesh("primitives/Cube", {-2, 0, 0}, Vector3(2.0f), {1, 1, 1, 1});
    textured.GetComponent<MeshRenderer>()->Materials[0].Texture = "test/stripes";
    // Half-transparent blue over a red cube behind it.
    AddMesh("primitives/Cube", {2.5f, 0, 3}, Vector3(2.0f), k_Red);
    GameObject& glass = AddMesh("primitives/Cube", {2.5f, 0, 0}, Vector3(1.5f), {0, 0, 1, 0.5f});
    glass.GetComponent<MeshRenderer>()->Materials[0].Transparent = true;
    // A dark lit cube that glows.
    GameObject& lamp = AddMesh("primitives/Cube", {0, 2.5f, 0}, Vector3(1.0f), {0, 0, 0, 1}, false);
    lamp.GetComponent<MeshRenderer>()->Materials[0].Emission = {1.0f, 0.8f, 0.0f, 1.0f};
    Render();
    TextureLibrary::Clear();
    const Vector2 screen{k_Width, k_Height};
    auto at = [&](const Vector3& world) {
        const Vector3 p = Camera::Main()->WorldToScreenPoint(world, screen);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const Rgb left = at({-2.5f, 0, -1}), right = at({-1.5f, 0, -1});
    EXPECT_GT(left.g, 200);
    EXPECT_LT(left.b, 60);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.g, 60);
    const Rgb mixed = at({2.5f, 0, -0.75f});
    EXPECT_GT(mixed.r, 90);
    EXPECT_GT(mixed.b, 90);
    const Rgb glow = at({0, 2.5f, -0.5f});
    EXPECT_GT(glow.r, 230);
    EXPECT_GT(glow.g, 180);
}

TEST_F(RendererTest, CornersThatAreTheSameVertexAreShadedOnce) {
    AddCamera({0, 0, -10}, {0, 0, 0});
    // Two quads given as a vertex per triangle corner. The left one's triangles differ in colour
    // alone, so the corners on its diagonal must stay apart; the right one is one colour, so its
    // diagonal's corners are the same two vertices twice.
    auto mesh = std::make_shared<MeshData>();
    auto quad = [&](float left, const Vector4& upper, const Vector4& lower) {
        const Vector3 a{left, -1, 0}, b{left, 1, 0}, c{left + 2, 1, 0}, d{left + 2, -1, 0};
        for (const auto& [position, color] : {std::pair{a, upper}, {b, upper}, {c, upper}, {a, lower}, {c, lower}, {d, lower}}) {
            mesh->Indices.push_back(static_cast<uint32_t>(mesh->Positions.size()));
            mesh->Positions.push_back(position);
            mesh->Normals.push_back({0, 0, -1});
            mesh->Colors.push_back(color);
        }
    };
    const Vector4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    quad(-3, red, green);
    quad(1, blue, blue);
    GameObject& object = *m_Scene->CreateObject("Corners");
    object.AddComponent<MeshFilter>()->SetMesh(mesh, "test/corners");
    Material material;
    material.Unlit = true;
    material.VertexColors = true;
    material.DoubleSided = true;
    object.AddComponent<MeshRenderer>()->Materials = {material};
    Render();
    EXPECT_EQ(Renderer::Get().LastFrameStats().Vertices, 6 + 4);
    const Vector2 screen{k_Width, k_Height};
    auto at = [&](const Vector3& world) {
        const Vector3 p = Camera::Main()->WorldToScreenPoint(world, screen);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const Rgb upper = at({-2.5f, 0.5f, 0}), lower = at({-1.5f, -0.5f, 0}), right = at({2, 0, 0});
    EXPECT_GT(upper.r, 200);
    EXPECT_LT(upper.g, 30);
    EXPECT_GT(lower.g, 200);
    EXPECT_LT(lower.r, 30);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r + right.g, 30);
}

TEST_F(RendererTest, TheDriverCountsEachDrawnVertexOnceAFrameLate) {
    AddCamera({0, 0, -10}, {0, 0, 0});
    Renderer::Get().SetReuseUnchangedFrames(false);
    Renderer::Get().SetCountVertexShaderRuns(true);
    auto runs = [this] {
        Render();
        Render();
        return Renderer::Get().LastFrameStats().VertexShaderRuns;
    };
    const int64_t bare = runs();   // full-screen passes
    if (bare < 0) {
        Renderer::Get().SetCountVertexShaderRuns(false);
        Renderer::Get().SetReuseUnchangedFrames(true);
        GTEST_SKIP() << "the driver cannot count vertex shader runs";
    }
    // A cube's faces are flat: four corners each, none shared.
    GameObject& first = AddMesh("primitives/Cube", {-1.5f, 0, 0}, Vector3(1.0f), k_Red);
    EXPECT_EQ(runs(), bare + 24);
    AddMesh("primitives/Cube", {1.5f, 0, 0}, Vector3(1.0f), k_Blue);
    Render();
    EXPECT_EQ(Renderer::Get().LastFrameStats().VertexShaderRuns, bare + 24);   // the frame before the second cube's
    Render();
    EXPECT_EQ(Renderer::Get().LastFrameStats().VertexShaderRuns, bare + 48);
    first.GetComponent<MeshRenderer>()->SetEnabled(false);
    EXPECT_EQ(runs(), bare + 24);
    Renderer::Get().SetCountVertexShaderRuns(false);
    EXPECT_EQ(runs(), -1);
    Renderer::Get().SetReuseUnchangedFrames(true);
}

TEST_F(RendererTest, LinesAndParticlesAreDrawn) {
    AddCamera({0, 0, -10}, {0, 0, 0});
    GameObject& lineObject = *m_Scene->CreateObject("Line");
    LineRenderer* line = lineObject.AddComponent<LineRenderer>();
    line->Positions = {{-10, 2, 0}, {10, 2, 0}};
    line->Width = 0.3f;
    line->LineColor = {0.0f, 1.0f, 0.0f, 1.0f};
    GameObject& effectObject = *m_Scene->CreateObject("Effect");
    effectObject.GetTransform().LocalPosition = {0, -2, 0};
    ParticleSystem* effect = effectObject.AddComponent<ParticleSystem>();
    effect->Looping = false;
    effect->StartSpeed = 0.0f;
    effect->StartSize = effect->EndSize = 1.0f;
    effect->StartColor = effect->EndColor = {1.0f, 1.0f, 1.0f, 1.0f};
    effect->Lifetime = 10.0f;
    effect->Emit(5);
    Render();
    const Vector2 screen{k_Width, k_Height};
    const Vector3 onLine = Camera::Main()->WorldToScreenPoint({4, 2, 0}, screen);
    const Vector3 atEffect = Camera::Main()->WorldToScreenPoint({0, -2, 0}, screen);
    EXPECT_GT(Pixel(static_cast<int>(onLine.x), static_cast<int>(onLine.y)).g, 200);
    EXPECT_LT(Pixel(static_cast<int>(onLine.x), static_cast<int>(onLine.y) + 12).g, 10);
    EXPECT_GT(Pixel(static_cast<int>(atEffect.x), static_cast<int>(atEffect.y)).Brightness(), 600);
}

// Sparks and rain are drawn out along their motion; smoke stays round.
TEST_F(RendererTest, StretchedParticlesDrawStreaksAlongTheirMotion) {
    AddCamera({0, 0, -10}, {0, 0, 0});
    GameObject& effectObject = *m_Scene->CreateObject("Effect");
    ParticleSystem* effect = effectObject.AddComponent<ParticleSystem>();
    effect->Looping = false;
    effect->PlayOnAwake = false;
    effect->StartSize = effect->EndSize = 0.3f;
    effect->StartColor = effect->EndColor = {1.0f, 1.0f, 1.0f, 1.0f};
    effect->Lifetime = 10.0f;
    effect->StartSpeed = 0.0f;
    effect->ShapeRadius = 0.0f;
    effect->EmitAt({0, 0, 0}, {20, 0, 0}, 1.0f);
    // Held still where it was emitted, whatever its speed.
    Time::SetTimeScale(0.0f);
    const Vector2 screen{k_Width, k_Height};
    auto brightness = [&](const Vector3& at) {
        const Vector3 p = Camera::Main()->WorldToScreenPoint(at, screen);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y)).Brightness();
    };
    const struct { float Stretch; bool Along; } cases[] = {{0.1f, true}, {0.0f, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.Stretch);
        effect->Stretch = c.Stretch;
        Render();
        EXPECT_GT(brightness({0, 0, 0}), 400);
        EXPECT_EQ(brightness({0.8f, 0, 0}) > 200, c.Along);
        EXPECT_LT(brightness({0, 0.8f, 0}), 30) << "no wider than the particle";
    }
    Time::SetTimeScale(1.0f);
}

// At night the road is lit by lamps and headlights: a point light all round within its range, a
// spot light only inside its cone; Low takes fewer of them, the nearest to the camera first.
TEST_F(RendererTest, LocalLightsLightWhatIsWithinTheirReach) {
    FindObjectOfType<RenderSettings>()->AmbientIntensity = 0.0f;
    AddCamera({0, 30, 0}, {90, 0, 0});
    AddMesh("primitives/Plane", {0, 0, 0}, Vector3(80.0f), {0.8f, 0.8f, 0.8f, 1.0f}, false);
    const Vector2 screen{k_Width, k_Height};
    auto brightness = [&](const Vector3& at) {
        const Vector3 p = Camera::Main()->WorldToScreenPoint(at, screen);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y)).Brightness();
    };
    GameObject& lamp = *m_Scene->CreateObject("Lamp");
    lamp.GetTransform().LocalPosition = {0, 3, 0};
    lamp.GetTransform().SetLocalEulerAngles({90, 0, 0});
    Light* light = lamp.AddComponent<Light>();
    light->Range = 8.0f;
    light->Intensity = 2.0f;
    light->SpotAngle = 40.0f;
    const struct { LightType Type; float Lit, Dark; } cases[] = {{LightType::Point, 4.0f, 9.0f}, {LightType::Spot, 0.5f, 4.0f}};
    for (auto c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        light->Type = c.Type;
        Render();
        EXPECT_GT(brightness({0, 0, 0}), 150) << "under the light";
        EXPECT_GT(brightness({c.Lit, 0, 0}), 20);
        EXPECT_LT(brightness({c.Dark, 0, 0}), 6);
        EXPECT_LT(brightness({-c.Dark, 0, c.Dark}), 6);
    }
    light->SetEnabled(false);
    Render();
    EXPECT_LT(brightness({0, 0, 0}), 6) << "a disabled light lights nothing";

    // A row of lamps running away from a camera at one end.
    lamp.SetActive(false);
    for (int i = 0; i < 6; ++i) {
        GameObject& row = *m_Scene->CreateObject("Row Lamp");
        row.GetTransform().LocalPosition = {-10.0f + 6.0f * static_cast<float>(i), 2, 6};
        Light* l = row.AddComponent<Light>();
        l->Type = LightType::Point;
        l->Range = 4.0f;
        l->Intensity = 2.0f;
    }
    Camera::Main()->GetTransform().LocalPosition = {-40, 20, 6};
    Camera::Main()->GetTransform().SetLocalEulerAngles({25, 90, 0});
    const struct { int Quality; bool FarLit; } levels[] = {{1, true}, {0, false}};
    for (auto level : levels) {
        SCOPED_TRACE(level.Quality);
        QualitySettings::SetQualityLevel(level.Quality);
        Render();
        EXPECT_GT(brightness({-10, 0, 6}), 100) << "the nearest lamp";
        EXPECT_EQ(brightness({20, 0, 6}) > 60, level.FarLit) << "the farthest lamp";
    }
}

TEST_F(RendererTest, LocalLightsReachTheFarEndOfATurnedMesh) {
    // A long strip of ground laid along z by turning a strip along x, and a lamp over its far
    // end: well inside its reach, however far from the strip's middle.
    FindObjectOfType<RenderSettings>()->AmbientIntensity = 0.0f;
    AddCamera({0, 30, 30}, {90, 0, 0});
    GameObject& strip = AddMesh("primitives/Plane", {0, 0, 0}, {80, 1, 8}, {0.8f, 0.8f, 0.8f, 1.0f}, false);
    strip.GetTransform().SetLocalEulerAngles({0, 90, 0});
    GameObject& lamp = *m_Scene->CreateObject("Lamp");
    lamp.GetTransform().LocalPosition = {0, 2, 36};
    Light* light = lamp.AddComponent<Light>();
    light->Type = LightType::Point;
    light->Range = 4.0f;
    light->Intensity = 2.0f;
    Render();
    const Vector3 under = Camera::Main()->WorldToScreenPoint({0, 0, 36}, {k_Width, k_Height});
    EXPECT_GT(Pixel(static_cast<int>(under.x), static_cast<int>(under.y)).Brightness(), 100);
}

TEST_F(RendererTest, SkidMarksDarkenTheRoadAtEveryLevel) {
    AddCamera({0, 12, 0}, {90, 0, 0});
    AddSun({60, 30, 0});
    AddMesh("primitives/Plane", {0, 0, 0}, Vector3(40.0f), {0.7f, 0.7f, 0.7f, 1.0f}, false);
    SkidMarks* marks = m_Scene->CreateObject("Marks")->AddComponent<SkidMarks>();
    marks->Width = 0.6f;
    for (float z = -2.0f; z <= 2.0f; z += 0.5f) marks->AddPoint(0, {0, 0, z}, math::k_Up, {0, 0, 1}, 1.0f);
    const Vector2 screen{k_Width, k_Height};
    auto brightness = [&](const Vector3& at) {
        const Vector3 p = Camera::Main()->WorldToScreenPoint(at, screen);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y)).Brightness();
    };
    for (int level = 0; level < QualitySettings::Count(); ++level) {
        SCOPED_TRACE(QualitySettings::Level(level).Name);
        QualitySettings::SetQualityLevel(level);
        Render();
        EXPECT_LT(brightness({0, 0, 0}), brightness({2, 0, 0}) * 2 / 3);
        EXPECT_NEAR(brightness({2, 0, 0}), brightness({0, 0, 3.5f}), 8) << "nothing beyond the strip";
    }
    marks->Clear();
    Render();
    EXPECT_NEAR(brightness({0, 0, 0}), brightness({2, 0, 0}), 8);
}

TEST_F(RendererTest, PostProcessingAppliesOnlyWhileEnabled) {
    Camera& camera = AddCamera({0, 0, -5}, {0, 0, 0}, {0.6f, 0.6f, 0.6f, 1.0f});
    PostProcessing* post = camera.GetGameObject()->AddComponent<PostProcessing>();
    post->Vignette = 1.0f;
    post->Bloom = 0.0f;
    post->Contrast = 1.0f;
    post->Saturation = 1.0f;
    post->Tint = {1, 1, 1, 1};
    Render();
    const int corner = Pixel(2, 2).Brightness(), middle = Pixel(160, 90).Brightness();
    EXPECT_LT(corner, middle - 100);
    post->SetEnabled(false);
    Render();
    EXPECT_NEAR(Pixel(2, 2).Brightness(), Pixel(160, 90).Brightness(), 3);
}

TEST_F(RendererTest, ContactShadowDarkensTheGroundUnderItsObjectAtEveryLevel) {
    // Looking straight down at lit ground; the patch lies 0.5 m below its object's origin.
    AddCamera({0, 12, 0}, {90, 0, 0});
    AddSun({60, 30, 0});
    AddMesh("primitives/Plane", {0, 0, 0}, Vector3(40.0f), {0.8f, 0.8f, 0.8f, 1.0f}, false);
    GameObject& car = *m_Scene->CreateObject("Car");
    car.GetTransform().LocalPosition = {0, 0.5f, 0};
    ContactShadow* shade = car.AddComponent<ContactShadow>();
    shade->Size = {2.0f, 4.0f};
    shade->Center = {0, -0.5f, 0};
    const Vector2 screen{k_Width, k_Height};
    const Vector3 under = Camera::Main()->WorldToScreenPoint({0, 0, 0}, screen);
    const Vector3 edge = Camera::Main()->WorldToScreenPoint({0, 0, 1.9f}, screen);
    const Vector3 away = Camera::Main()->WorldToScreenPoint({4, 0, 0}, screen);
    auto brightness = [&](const Vector3& p) { return Pixel(static_cast<int>(p.x), static_cast<int>(p.y)).Brightness(); };
    for (int level = 0; level < QualitySettings::Count(); ++level) {
        SCOPED_TRACE(QualitySettings::Level(level).Name);
        QualitySettings::SetQualityLevel(level);
        Render();
        const int lit = brightness(away);
        EXPECT_LT(brightness(under), lit * 2 / 3);
        // Soft: the patch fades out towards its edge rather than stopping there.
        EXPECT_GT(brightness(edge), brightness(under) + 20);
        EXPECT_LT(brightness(edge), lit);
    }
    shade->SetEnabled(false);
    Render();
    EXPECT_NEAR(brightness(under), brightness(away), 6);
}

TEST_F(RendererTest, BloomGlowsAroundWhatIsBrighterThanWhite) {
    Camera& camera = AddCamera({0, 0, -10}, {0, 0, 0});
    GameObject& lamp = AddMesh("primitives/Cube", {0, 0, 0}, Vector3(1.0f), {0, 0, 0, 1}, false);
    Material& glow = lamp.GetComponent<MeshRenderer>()->Materials[0];
    glow.Emission = {1.0f, 0.9f, 0.7f, 1.0f};
    glow.EmissionIntensity = 3.0f;
    // A dim lamp beside it stays below the glow's threshold.
    GameObject& dim = AddMesh("primitives/Cube", {-3, 0, 0}, Vector3(1.0f), {0, 0, 0, 1}, false);
    dim.GetComponent<MeshRenderer>()->Materials[0].Emission = {0.5f, 0.5f, 0.5f, 1.0f};
    PostProcessing* post = camera.GetGameObject()->AddComponent<PostProcessing>();
    post->Vignette = 0.0f;
    const Vector2 screen{k_Width, k_Height};
    const Vector3 beside = Camera::Main()->WorldToScreenPoint({0.9f, 0, -0.5f}, screen);
    const Vector3 besideDim = Camera::Main()->WorldToScreenPoint({-3.0f + 0.9f, 0, -0.5f}, screen);
    auto brightness = [&](const Vector3& p) { return Pixel(static_cast<int>(p.x), static_cast<int>(p.y)).Brightness(); };
    Render();
    const int halo = brightness(beside), dimHalo = brightness(besideDim);
    post->SetEnabled(false);
    Render();
    EXPECT_LT(brightness(beside), 10);
    EXPECT_GT(halo, brightness(beside) + 40);
    EXPECT_LT(dimHalo, 20);
}

TEST_F(RendererTest, AFrameInWhichNothingChangedShowsTheLastPictureAgain) {
    AddCamera({0, 0, -5}, {0, 0, 0});
    GameObject& cube = AddMesh("primitives/Cube", {0, 0, 0}, Vector3(1.0f), k_Red);
    Render();
    EXPECT_FALSE(Renderer::Get().LastFrameStats().Reused);
    Render();
    EXPECT_TRUE(Renderer::Get().LastFrameStats().Reused);
    EXPECT_GT(Pixel(160, 90).r, 200);
    // Each of these changes what shows, so the frame is drawn anew.
    cube.GetComponent<MeshRenderer>()->Materials[0].BaseColor = k_Blue;
    Render();
    EXPECT_FALSE(Renderer::Get().LastFrameStats().Reused);
    EXPECT_GT(Pixel(160, 90).b, 200);
    cube.GetTransform().LocalPosition = {5, 0, 0};
    Render();
    EXPECT_FALSE(Renderer::Get().LastFrameStats().Reused);
    EXPECT_LT(Pixel(160, 90).b, 10);
    QualitySettings::SetQualityLevel(2);
    Render();
    EXPECT_FALSE(Renderer::Get().LastFrameStats().Reused);
}

TEST_F(RendererTest, RenderScaleKeepsTheFrameAtWindowSize) {
    AddCamera({0, 0, -5}, {0, 0, 0});
    AddMesh("primitives/Cube", {0, 0, 0}, Vector3(1.0f), k_Red);
    // The player's scale and the quality level's multiply; the frame stays at the window's size.
    struct Case {
        int Level;
        float PlayerScale;
        int SceneWidth, SceneHeight;
    };
    for (const Case& c : {Case{0, 1.0f, 160, 90}, Case{1, 1.0f, 272, 153}, Case{2, 1.0f, 320, 180}, Case{2, 0.5f, 160, 90},
                          Case{0, 0.75f, 120, 68}}) {
        QualitySettings::SetQualityLevel(c.Level);
        Renderer::SetRenderScale(c.PlayerScale);
        Render();
        EXPECT_EQ(Renderer::Get().LastFrameStats().SceneWidth, c.SceneWidth) << "level " << c.Level;
        EXPECT_EQ(Renderer::Get().LastFrameStats().SceneHeight, c.SceneHeight) << "level " << c.Level;
        EXPECT_EQ(m_FrameWidth, k_Width);
        EXPECT_EQ(m_FrameHeight, k_Height);
        EXPECT_GT(Pixel(160, 90).r, 200);
    }
    EXPECT_EQ(Renderer::RenderScale(), 0.75f);
    Renderer::SetRenderScale(100.0f);
    EXPECT_EQ(Renderer::RenderScale(), 2.0f);
}

// The interface's draw list: one textured quad from a CPU image, clipped to its left half.
std::shared_ptr<UiImage> s_Image;
void BuildTestUi(UiDrawList& out, Vector2) {
    out.Vertices = {{{100, 50}, {0, 0}, {1, 1, 1, 1}}, {{200, 50}, {1, 0}, {1, 1, 1, 1}},
                    {{200, 150}, {1, 1}, {1, 1, 1, 1}}, {{100, 150}, {0, 1}, {1, 1, 1, 1}},
                    {{0, 0}, {0, 0}, {1, 1, 0, 1}}, {{20, 0}, {0, 0}, {1, 1, 0, 1}}, {{20, 20}, {0, 0}, {1, 1, 0, 1}}};
    out.Indices = {0, 1, 2, 0, 2, 3, 4, 5, 6};
    out.Batches = {{s_Image, 0, 6, {100, 50, 50, 100}}, {nullptr, 6, 3, {0, 0, -1, -1}}};
}

TEST_F(RendererTest, InterfaceDrawListIsDrawnOnTopInWindowPixels) {
    AddCamera({0, 0, -5}, {0, 0, 0});
    s_Image = std::make_shared<UiImage>();
    s_Image->Width = 1;
    s_Image->Height = 1;
    s_Image->Rgba = {0, 0, 255, 255};
    SetUiDrawListBuilder(&BuildTestUi);
    Render();
    EXPECT_GT(Pixel(120, 100).b, 200);   // inside the clip rectangle
    EXPECT_LT(Pixel(180, 100).b, 10);    // clipped away
    EXPECT_GT(Pixel(15, 3).r, 200);      // the plain-colour triangle
    // A changed image is uploaded again.
    s_Image->Rgba = {255, 0, 0, 255};
    ++s_Image->Version;
    Render();
    SetUiDrawListBuilder(nullptr);
    s_Image.reset();
    EXPECT_GT(Pixel(120, 100).r, 200);
    EXPECT_LT(Pixel(120, 100).b, 10);
}

TEST_F(RendererTest, ScreenshotWritesTheShownFrame) {
    AddCamera({0, 0, -5}, {0, 0, 0});
    AddMesh("primitives/Sphere", {0, 0, 0}, Vector3(2.0f), k_Blue);
    Render();
    const std::string path = std::string(PODIUM_BINARY_DIR) + "/test_output/screenshot.png";
    std::string error;
    ASSERT_TRUE(Renderer::Get().SaveScreenshot(path, error)) << error;
    std::vector<uint8_t> read;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPng(path, read, width, height, error)) << error;
    EXPECT_EQ(width, k_Width);
    EXPECT_EQ(height, k_Height);
    EXPECT_EQ(read, m_Pixels);
    std::filesystem::remove(path);
}

} // namespace
} // namespace podium::testing
