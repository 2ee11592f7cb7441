// The shared scene tells the player at the start when settings and progress cannot be saved, and
// says nothing when they can.
#include "scenes/SaveNotice.h"

#include "localization/LocalizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/storage/Store.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace podium {
namespace {

constexpr int32_t k_NoticeTextId = 140090;

class SaveNoticeTest : public testing::EngineTest {
protected:
    // The shipped shared scene, its first frame run.
    GameObject* LoadShared() {
        if (!SceneManager::LoadScene("Common", LoadSceneMode::Additive)) return nullptr;
        Frames(1);
        GameObject* notice = FindGameObject("Save Notice");
        return notice ? notice->Find("Save Notice Canvas") : nullptr;
    }
    ScopedMemoryStore m_Store;
};

TEST_F(SaveNoticeTest, ShowsForAFewSecondsWhenTheStoreCannotBeSaved) {
    // A store whose folder is gone stays in memory: nothing this run does reaches a file.
    const std::string missing = (std::filesystem::temp_directory_path() / "podium-no-such-folder/x/podium.db").string();
    {
        LogCapture quiet;
        ASSERT_FALSE(Store::Open(missing));
    }
    ASSERT_FALSE(Store::SaveProblem().empty());
    GameObject* canvas = LoadShared();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->ActiveInHierarchy());
    const Text* text = canvas->GetComponentInChildren<Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->GetText().empty());
    EXPECT_EQ(text->GetText(), LocalizationManager::GetLocalizedText(k_NoticeTextId));
    const SaveNotice* notice = FindObjectOfType<SaveNotice>();
    ASSERT_NE(notice, nullptr);
    Frames(static_cast<int>((notice->ShowSeconds + 0.5f) * 60.0f));
    EXPECT_FALSE(canvas->ActiveInHierarchy()) << "the notice goes after its time";
}

TEST_F(SaveNoticeTest, StaysHiddenWhenSavesWork) {
    ASSERT_TRUE(Store::SaveProblem().empty());
    GameObject* canvas = LoadShared();
    ASSERT_NE(canvas, nullptr);
    Frames(10);
    EXPECT_FALSE(canvas->ActiveInHierarchy());
}

} // namespace
} // namespace podium
