/*
 * Checks the component that fills the text widget beside it, from lookup through unescaping,
 * formatting and upper-casing to the cached result. The fixture writes English and French files,
 * and MakeLabel builds a label that computes its text when its object becomes active. Enabling it
 * again computes the text anew, while a language change alone does not. The last test covers the
 * upper-casing function by itself.
 */
#include "localization/LocalizedText.h"

#include "localization/LocalizationManager.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "TempTexts.h"

#include <string>

namespace podium {
namespace {

class LocalizedTextTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Texts.Write("en",
                      "1 Lap {0}\n"
                      "2 first line\\nsecond line\n"
                      "3 English only\n"
                      "4 Ready\n"
                      "5 straße é ж ω 日本\n");
        m_Texts.Write("fr",
                      "1 Tour {0}\n"
                      "3 \n"       // empty: falls back to English
                      "4 Prêt\n");
        // Comes after the writes, so the manager created on next use reads these files.
        LocalizationManager::ResetInstance();
    }
    void TearDown() override {
        // Drops the shared manager with its texts and chosen language, or the next test would
        // inherit them.
        LocalizationManager::ResetInstance();
        EngineTest::TearDown();
    }

    struct Label {
        podium::Text* Widget = nullptr;
        LocalizedText* Localized = nullptr;
    };
    // A label whose fields are set before it comes to life, as a scene file would set them.
    Label MakeLabel(std::string labelText, int32_t id, std::string argument = {}, bool upper = false) {
        GameObject* object = MakeScene().CreateObject("Label");
        // Activation triggers the computation, so the fields are set while the object is off.
        object->SetActive(false);
        // Braces evaluate from left to right, so the widget exists before the component that fills
        // it.
        Label label{object->AddComponent<podium::Text>(), object->AddComponent<LocalizedText>()};
        label.Widget->Value = std::move(labelText);
        label.Localized->SetTextID(id);
        label.Localized->SetDisplayTextValue(std::move(argument));
        label.Localized->SetUpperCase(upper);
        object->SetActive(true);
        return label;
    }

    TempTexts m_Texts;
};

TEST_F(LocalizedTextTest, FillsTheLabelOnCreation) {
    struct Case {
        const char* Name;
        std::string LabelText;
        int32_t Id;
        std::string Argument;
        bool Upper;
        std::string Expected;
    };
    // The steps run in a fixed order. For id 1 with "x", "Lap {0}" becomes "Lap x" and then "LAP
    // X", so the argument is converted too. Id 0 starts from the label's own text instead of a
    // lookup.
    const Case cases[] = {
        {"text of the id", "old", 4, "", false, "Ready"},
        {"argument in the placeholder", "", 1, "5", false, "Lap 5"},
        {"escape becomes LF then CR", "", 2, "", false, "first line\n\rsecond line"},
        {"id missing from both tables empties the label", "old", 999, "", false, ""},
        {"upper case after formatting converts the argument too", "", 1, "x", true, "LAP X"},
        {"upper case of Latin, Cyrillic, Greek; sharp s and CJK stay", "", 5, "", true, "STRAßE É Ж Ω 日本"},
        {"id 0 unescapes the label's own text", "a\\n", 0, "", false, "a\n\r"},
        {"id 0 formats the label's own text", "Lap {0}", 0, "7", false, "Lap 7"},
        {"id 0 with an escape also converts case", "go\\nnow", 0, "", true, "GO\n\rNOW"},
        // Nothing to unescape or format: the label is left as it is, upper-case flag or not.
        {"id 0 without escape or argument leaves the label untouched", "abc", 0, "", true, "abc"},
        {"an argument without placeholder leaves the text", "", 4, "5", false, "Ready"},
    };
    for (const Case& c : cases) {
        const Label label = MakeLabel(c.LabelText, c.Id, c.Argument, c.Upper);
        EXPECT_EQ(label.Widget->GetText(), c.Expected) << c.Name;
    }
}

TEST_F(LocalizedTextTest, ShowsTheCurrentLanguageWhenEnabledAgainButNotWhileShown) {
    const Label label = MakeLabel("", 4);
    ASSERT_EQ(label.Widget->GetText(), "Ready");

    LocalizationManager::Instance().Load("fr");
    Frames(2);
    EXPECT_EQ(label.Widget->GetText(), "Ready") << "a shown label is not refreshed";

    label.Widget->GetGameObject()->SetActive(false);
    label.Widget->GetGameObject()->SetActive(true);
    EXPECT_EQ(label.Widget->GetText(), "Prêt");

    label.Localized->SetTextID(3);  // empty in French: the English text
    // Switching only the component off and on refreshes the text just as switching the whole
    // object does.
    label.Localized->SetEnabled(false);
    label.Localized->SetEnabled(true);
    EXPECT_EQ(label.Widget->GetText(), "English only");
}

TEST_F(LocalizedTextTest, KeepsTheComputedTextUntilMadeDirty) {
    const Label label = MakeLabel("", 1, "3");
    // Stops the test here if there is no text, since the next line dereferences the optional.
    ASSERT_TRUE(label.Localized->DisplayText().has_value());
    EXPECT_EQ(*label.Localized->DisplayText(), "Lap 3");

    label.Localized->SetTextDirty();
    EXPECT_FALSE(label.Localized->DisplayText().has_value());
    EXPECT_EQ(label.Widget->GetText(), "Lap 3") << "making it dirty does not touch the label";

    // Computes the text again at once, without the label being enabled anew.
    label.Localized->GetDisplayTextUpdate();
    EXPECT_EQ(label.Localized->DisplayText(), "Lap 3");
}

TEST_F(LocalizedTextTest, WorksWithoutALabel) {
    GameObject* object = MakeScene().CreateObject("Bare");
    object->SetActive(false);
    auto* localized = object->AddComponent<LocalizedText>();
    localized->SetTextID(2);
    object->SetActive(true);
    // The result is kept in the component, so it can be read with no widget to show it.
    EXPECT_EQ(localized->DisplayText(), "first line\n\rsecond line");
}

TEST_F(LocalizedTextTest, ReadsItsFieldsFromASceneFile) {
    std::string error;
    // The keys are the field names as the code spells them, "m_" included.
    auto roots = SceneFile::BuildFromText(R"({"objects": [{"name": "Label", "components": [
        {"type": "Text", "Value": "old"},
        {"type": "LocalizedText", "m_TextID": 1, "m_IsUpperCase": true, "m_DisplayTextValue": "2"}]}]})",
                                          error);
    // Must hold before roots[0] is touched; on failure the parser's message is printed.
    ASSERT_EQ(roots.size(), 1u) << error;
    GameObject* object = MakeScene().Adopt(std::move(roots[0]));
    // Id 1 gives "Lap {0}", the argument makes it "Lap 2", and the flag "LAP 2", replacing "old".
    EXPECT_EQ(object->GetComponent<Text>()->GetText(), "LAP 2");
}

TEST(ToUpperInvariant, MapsOneCodePointToOne) {
    EXPECT_EQ(ToUpperInvariant("abc xyz 09"), "ABC XYZ 09");
    EXPECT_EQ(ToUpperInvariant("àéîõüÿ çñ"), "ÀÉÎÕÜŸ ÇÑ");
    EXPECT_EQ(ToUpperInvariant("čřšžěůý łąę őű ș"), "ČŘŠŽĚŮÝ ŁĄĘ ŐŰ Ș");
    EXPECT_EQ(ToUpperInvariant("привет ёж їі"), "ПРИВЕТ ЁЖ ЇІ");
    // The final sigma has no capital of its own and becomes the ordinary one.
    EXPECT_EQ(ToUpperInvariant("αβγ άέήίόύώ ς"), "ΑΒΓ ΆΈΉΊΌΎΏ Σ");
    // Sharp s stays because its usual capital is two letters, SS. Dotless i becomes plain I, so
    // the result can be shorter in bytes than the input.
    EXPECT_EQ(ToUpperInvariant("ß ı"), "ß I");
    EXPECT_EQ(ToUpperInvariant("ｐｏｄｉｕｍ"), "ＰＯＤＩＵＭ");
    EXPECT_EQ(ToUpperInvariant("赛车 レース 경주"), "赛车 レース 경주");
    // FF never occurs in UTF-8, and C3 opens a two-byte character that is cut off. The literal is
    // split after FF because the b would otherwise count as a hex digit.
    EXPECT_EQ(ToUpperInvariant("a\xFF" "b\xC3"), "A\xFF" "B\xC3") << "bad bytes are kept";
}

} // namespace
} // namespace podium
