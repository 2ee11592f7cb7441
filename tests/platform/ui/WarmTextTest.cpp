// Labels that race frames show later (a notice kept hidden, a count-down's texts) have their glyphs
// and their room made when their canvas is first laid out, so that showing them draws nothing new
// into the atlas and grows nothing.
#include "platform/core/GameObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "UiFixture.h"

#include <cstdint>
#include <string>

namespace podium {
namespace {

using testing::UiTest;

// Every glyph rasterised into the atlas bumps its page's version.
uint64_t AtlasVersion() {
    FontLibrary& fonts = FontLibrary::Get();
    uint64_t sum = static_cast<uint64_t>(fonts.PageCount()) << 32;
    for (int page = 0; page < fonts.PageCount(); ++page) sum += fonts.Page(page)->Version;
    return sum;
}

class WarmTextTest : public UiTest {
protected:
    Text* AddLabel(const std::string& name, Vector2 center, Vector2 size) {
        GameObject* object = m_Canvas->GetGameObject()->GetScene()->CreateObject(name, m_Canvas->GetGameObject());
        object->AddComponent<RectTransform>()->Place({0.0f, 0.0f}, center, size);
        Text* text = object->AddComponent<Text>();
        text->BestFit = true;
        text->MinFontSize = 20.0f;
        text->MaxFontSize = 90.0f;
        return text;
    }
    static void Draw(Vector2 window) {
        UiDrawList list;
        UiSystem::Get().BuildDrawList(list, window);
    }
};

TEST_F(WarmTextTest, HiddenLabelsAndWarmTextsShowWithoutRasterisingOrGrowing) {
    if (FontLibrary::Get().FontCount() == 0) GTEST_SKIP() << "no fonts on this machine";
    // Sizes nobody else draws at, so that the atlas cannot hold them already.
    Text* notice = AddLabel("Notice", {960, 300}, {713, 97});
    notice->Value = "FINAL LAP ÅÇ";
    notice->GetGameObject()->SetActive(false);
    Text* message = AddLabel("Message", {960, 600}, {517, 83});
    message->WarmTexts = {"3", "2", "1", "GO! ÉÑ"};
    Step();
    Draw({1777.0f, 999.0f});

    const uint64_t warmed = AtlasVersion();
    const TextQuad* messageRoom = message->LayoutFor(message->GetComponent<RectTransform>()->ScreenRect().Size(),
                                                     m_Canvas->ScaleFor({1777.0f, 999.0f}))
                                      .Quads.data();
    notice->GetGameObject()->SetActive(true);
    for (const char* shown : {"3", "2", "1", "GO! ÉÑ"}) {
        SCOPED_TRACE(shown);
        message->SetText(shown);
        Step();
        Draw({1777.0f, 999.0f});
        EXPECT_EQ(AtlasVersion(), warmed) << "nothing new rasterised";
        const TextLayoutResult& layout = message->LayoutFor(message->GetComponent<RectTransform>()->ScreenRect().Size(),
                                                            m_Canvas->ScaleFor({1777.0f, 999.0f}));
        EXPECT_FALSE(layout.Quads.empty());
        EXPECT_EQ(layout.Quads.data(), messageRoom) << "laid out in the room kept for it";
    }

    // Another window size is another set of glyph sizes: warmed again, once.
    Draw({1500.0f, 843.0f});
    const uint64_t resized = AtlasVersion();
    EXPECT_NE(resized, warmed);
    message->SetText("3");
    Draw({1500.0f, 843.0f});
    EXPECT_EQ(AtlasVersion(), resized);
}

} // namespace
} // namespace podium
