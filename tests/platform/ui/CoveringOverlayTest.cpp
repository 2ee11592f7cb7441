// A loading overlay hides the whole window: the scene behind it is not drawn (on a software
// renderer that took seconds a frame while a level loaded), and it is drawn again as soon as
// anything of it could show.
#include "platform/assets/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace podium::testing {
namespace {

// Puts a red cube before a camera in one scene and a blue cover on a canvas in another, so the
// colour of the middle pixel tells which of them is seen.
class CoveringOverlayTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip in the base set-up returns only from that function, so this one has to stop by
        // itself before it builds anything.
        if (IsSkipped()) return;
        Scene& scene = MakeScene("Level");
        GameObject* eye = scene.CreateObject("Camera");
        eye->GetTransform().LocalPosition = {0.0f, 0.0f, -5.0f};
        eye->AddComponent<Camera>()->ClearFlags = CameraClear::Color;
        GameObject* box = scene.CreateObject("Box");
        // Registered before the lookup by name on the next line.
        Primitives::Register();
        box->AddComponent<MeshFilter>()->SetMesh(MeshLibrary::Find("primitives/Cube"), "primitives/Cube");
        Material red;
        red.BaseColor = {1.0f, 0.0f, 0.0f, 1.0f};
        // Unlit, so the red does not depend on a light, and the scene has none.
        red.Unlit = true;
        box->AddComponent<MeshRenderer>()->Materials = {red};
        GameObject* canvas = MakeScene("Overlay").CreateObject("Canvas");
        canvas->AddComponent<Canvas>()->SortOrder = 1000;
        GameObject* cover = canvas->GetScene()->CreateObject("Cover", canvas);
        m_Rect = cover->AddComponent<RectTransform>();
        m_Rect->Stretch();
        m_Cover = cover->AddComponent<Image>();
        m_Cover->ImageColor = {0.0f, 0.0f, 1.0f, 1.0f};
    }
    // Both belong to the cover object; the test changes them between frames.
    RectTransform* m_Rect = nullptr;
    Image* m_Cover = nullptr;
};

TEST_F(CoveringOverlayTest, TheSceneBehindAnOpaqueWholeWindowImageIsNotDrawn) {
    struct Case {
        const char* Name;
        float Alpha;
        float CornerRadius;
        float Inset;  // canvas units cut from each side
        bool Covers;
    };
    const Case cases[] = {
        {"opaque, whole window", 1.0f, 0.0f, 0.0f, true},
        {"nearly opaque", 0.99f, 0.0f, 0.0f, false},
        {"rounded corners", 1.0f, 12.0f, 0.0f, false},
        {"a pixel short of the edges", 1.0f, 0.0f, 8.0f, false},
    };
    // Each case sets alpha, radius and size afresh, so nothing carries over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        m_Cover->ImageColor.a = c.Alpha;
        m_Cover->CornerRadius = c.CornerRadius;
        // On a stretched rectangle the size delta is the total change per axis, so an inset of 8
        // becomes -16, 8 from each side.
        m_Rect->SizeDelta = {-2.0f * c.Inset, -2.0f * c.Inset};
        Render();
        // The picture alone cannot prove the skip, since an opaque cover looks the same either
        // way; the count of cameras drawn can.
        EXPECT_EQ(Renderer::Get().LastFrameStats().Cameras, c.Covers ? 0 : 1);
        EXPECT_GT(Pixel(k_Width / 2, k_Height / 2).b, 200) << "the overlay is drawn either way";
    }
    m_Cover->GetGameObject()->SetActive(false);
    Render();
    EXPECT_EQ(Renderer::Get().LastFrameStats().Cameras, 1);
    EXPECT_GT(Pixel(k_Width / 2, k_Height / 2).r, 200) << "the box shows once the overlay is gone";
}

} // namespace
} // namespace podium::testing
