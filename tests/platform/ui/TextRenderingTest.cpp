// Renders a canvas with text in five scripts and a colour tag offscreen and compares the picture
// with a stored reference (llvmpipe output is reproducible; a small tolerance absorbs driver
// rounding). Set PODIUM_UPDATE_RENDER_REFS=1 to rewrite the reference, then look at it.
#include "platform/app/Window.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Text.h"
#include "UiFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace podium {
namespace {

using testing::UiTest;

const std::string k_ReferenceDir = std::filesystem::path(__FILE__).parent_path() / "reference";

class TextRenderingTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        WindowOptions options;
        options.Width = 960;
        options.Height = 540;
        options.Offscreen = true;
        options.Resizable = false;
        std::string error;
        if (!Window::Open(options, error)) GTEST_SKIP() << "no GL context: " << error;
        Input::SetScreenSize(Window::ScreenSize());
    }
    void TearDown() override {
        Window::Close();
        UiTest::TearDown();
    }

    void AddLabel(const std::string& value, float y, TextAlignment alignment) {
        GameObject* object = m_Canvas->GetGameObject()->GetScene()->CreateObject("Label", m_Canvas->GetGameObject());
        object->AddComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.0f, y}, {1700.0f, 150.0f});
        auto* text = object->AddComponent<Text>();
        text->Value = value;
        text->FontSize = 96.0f;
        text->Alignment = alignment;
    }

    // Compares with the reference; writes the picture next to the build on a mismatch.
    static void ExpectMatchesReference(const std::string& name, const std::vector<uint8_t>& rgba, int width, int height) {
        const std::string reference = k_ReferenceDir + "/" + name + ".png";
        std::string error;
        if (std::getenv("PODIUM_UPDATE_RENDER_REFS")) {
            ASSERT_TRUE(WritePng(reference, rgba, width, height, error)) << error;
            GTEST_SKIP() << "reference written: " << reference;
        }
        std::vector<uint8_t> expected;
        int expectedWidth = 0, expectedHeight = 0;
        ASSERT_TRUE(ReadPng(reference, expected, expectedWidth, expectedHeight, error)) << error;
        ASSERT_EQ(expectedWidth, width);
        ASSERT_EQ(expectedHeight, height);
        size_t differing = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            int worst = 0;
            for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(rgba[i + c]) - int(expected[i + c])));
            differing += worst > 40;
        }
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        // A glyph drawn wrongly, in the wrong colour or in the wrong place changes far more.
        if (differing * 1000 > pixels) {
            const std::string actual = std::string(PODIUM_BINARY_DIR) + "/" + name + ".actual.png";
            WritePng(actual, rgba, width, height, error);
            ADD_FAILURE() << differing << " of " << pixels << " pixels differ from " << reference << "; see " << actual;
        }
    }
};

TEST_F(TextRenderingTest, ShowsEveryScriptWithAColourTag) {
    GameObject* background = m_Canvas->GetGameObject()->GetScene()->CreateObject("Background", m_Canvas->GetGameObject());
    background->AddComponent<RectTransform>()->Stretch();
    background->AddComponent<Image>()->ImageColor = {0.10f, 0.12f, 0.18f, 1.0f};
    AddLabel("Podium <color=#ffcc00ff>Grand Prix</color> 1:23.456", 120.0f, TextAlignment::Left);
    AddLabel("Гонка <color=#ff3333ff>начинается</color>!", 320.0f, TextAlignment::Left);
    AddLabel("赛车比赛 <color=#33ff66ff>开始</color>", 520.0f, TextAlignment::Center);
    AddLabel("レース<color=#66aaffff>スタート</color>", 720.0f, TextAlignment::Center);
    AddLabel("경주 <color=#ff66ccff>시작</color> 합니다", 920.0f, TextAlignment::Right);

    Frames(1);
    Renderer::Get().RenderFrame();
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(Renderer::Get().ReadFrame(rgba, width, height));
    ASSERT_EQ(width, 960);
    ASSERT_EQ(height, 540);

    // The coloured word of the first line is there in its colour (yellow: red and green, no blue).
    size_t yellow = 0;
    for (int y = 30; y < 90; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            yellow += p[0] > 200 && p[1] > 160 && p[2] < 80;
        }
    EXPECT_GT(yellow, 500u);
    ExpectMatchesReference("text_scripts", rgba, width, height);
}

} // namespace
} // namespace podium
