/*
 * Compares each shipped language with English. The fixture points Paths at the source assets
 * before the test body builds a LocalizationManager, which has English ready at once; the test
 * then loads the other languages one by one into the same manager and checks them against its
 * default table.
 */
#include "localization/LanguageCode.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace podium {
namespace {

// The game's own texts in assets/Texts, one resource per language.
class TextAssets : public ::testing::Test {
protected:
    void SetUp() override { Paths::SetAssetsDir(PODIUM_SOURCE_ASSETS); }
    void TearDown() override { Paths::SetAssetsDir(m_PreviousAssets); }

private:
    // Initialised while the fixture is constructed, so before SetUp changes the folder.
    std::string m_PreviousAssets = Paths::AssetsDir();
};

TEST_F(TextAssets, EveryLanguageLoadsCleanlyWithEveryEnglishText) {
    // Capturing starts before the manager exists, so errors logged while it loads English count
    // too.
    LogCapture log;
    LocalizationManager db;
    ASSERT_EQ(db.CurrentLanguage(), "en");
    const LocalizationManager::TextTable& english = db.DefaultDatabase();
    // The texts the code looks up itself.
    for (const int32_t id : {140010, 140015, 140019, 140020, 140021, 140024, 140025, 140026, 140027, 140028, 140029})
        EXPECT_FALSE(db.GetText(id).empty()) << id;

    for (const std::string_view code : k_LanguageCodes) {
        if (code == LocalizationManager::DEFAULT_LANGUAGE) continue;
        db.Load(code);
        ASSERT_EQ(db.CurrentLanguage(), std::string(code)) << "Texts/" << code << " did not load";
        const LocalizationManager::TextTable& texts = db.Database();
        for (const auto& [id, englishText] : english) {
            const auto found = texts.find(id);
            // Without an entry there is nothing to dereference below, so the loop moves on and can
            // report further gaps.
            if (found == texts.end()) {
                ADD_FAILURE() << code << " lacks " << id;
                continue;
            }
            EXPECT_FALSE(found->second.empty()) << code << ' ' << id;
            // A text used as a format must keep its placeholder, or the number vanishes.
            EXPECT_EQ(found->second.find("{0}") != std::string::npos, englishText.find("{0}") != std::string::npos)
                << code << ' ' << id << ": " << found->second;
        }
        // The loop above finds missing ids, this one surplus ids; together they require equal id
        // sets.
        for (const auto& [id, text] : texts) EXPECT_EQ(english.count(id), 1u) << code << " has " << id << " that English lacks";
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

} // namespace
} // namespace podium
