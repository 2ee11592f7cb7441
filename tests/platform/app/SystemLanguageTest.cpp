/*
 * Checks how the game picks its language, one layer at a time: the parsing of a single code, the
 * search through the environment variables, and GetSystemLanguage, where an override comes first
 * and English last. Variables and override belong to the whole process, so the tests that touch
 * them use a fixture that starts with the variables cleared and restores them afterwards.
 */
#include "platform/app/SystemLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace podium {
namespace {

// Clears the locale variables for one test and puts them back afterwards, with the override.
class SystemLanguageEnvironment : public ::testing::Test {
protected:
    // LANGUAGE is set by no test here, but it is cleared as well so that the machine's own value
    // cannot influence a result. The order matters for restoring: m_Saved is filled and read back
    // by the same index.
    static constexpr const char* k_Names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

    void SetUp() override {
        for (const char* name : k_Names) {
            const char* value = std::getenv(name);
            // nullopt records that a variable was not set, as distinct from set but empty. The
            // value is copied into a string because the pointer from getenv need not survive the
            // unsetenv that follows.
            m_Saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < m_Saved.size(); ++i) {
            // A variable that was unset before must be unset again, since the test may have given
            // it a value.
            if (m_Saved[i]) setenv(k_Names[i], m_Saved[i]->c_str(), 1);
            else unsetenv(k_Names[i]);
        }
        // The empty string clears the override; left in place, it would win over the variables in
        // the next test.
        SetSystemLanguageOverride("");
    }
    static void Set(const char* name, const char* value) { setenv(name, value, 1); }

private:
    std::vector<std::optional<std::string>> m_Saved;
};

TEST(SystemLanguage, ParsesLocalesAndCodes) {
    struct Case { const char* code; std::optional<SystemLanguage> language; };
    // Other and nullopt differ: "fil" has the form of a language code and gives Other, while
    // "german" or "C" gives no language, which lets a caller try the next source. A script
    // outranks a region, so "zh-Hant-CN" is Traditional despite its CN.
    const Case cases[] = {
        {"de_DE.UTF-8", SystemLanguage::German},
        {"de", SystemLanguage::German},
        {"DE-at", SystemLanguage::German},
        {"fr_CA@euro", SystemLanguage::French},
        {"pt_BR", SystemLanguage::Portuguese},
        {"cs_CZ.UTF-8", SystemLanguage::Czech},
        {"sk_SK", SystemLanguage::Slovak},
        {"uk_UA.UTF-8", SystemLanguage::Ukrainian},
        {"ru", SystemLanguage::Russian},
        {"es_MX", SystemLanguage::Spanish},
        {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"ko_KR", SystemLanguage::Korean},
        {"it_IT", SystemLanguage::Italian},
        {"en_GB.UTF-8", SystemLanguage::English},
        {"zh", SystemLanguage::Chinese},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh-Hans", SystemLanguage::ChineseSimplified},
        {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
        {"zh-Hant-CN", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh_CN@mod", SystemLanguage::ChineseSimplified},  // the modifier is not a region
        // The game's own text codes.
        {"esp", SystemLanguage::Spanish},
        {"jp", SystemLanguage::Japanese},
        {"kr", SystemLanguage::Korean},
        {"cn", SystemLanguage::Chinese},
        // Languages the game does not tell apart.
        {"nl_NL.UTF-8", SystemLanguage::Other},
        {"fil", SystemLanguage::Other},
        // Not languages.
        {"", std::nullopt},
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"german", std::nullopt},
        {"d1", std::nullopt},
        {"_DE", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLanguageCode(c.code), c.language) << '"' << c.code << '"';
}

// The variables pile up from step to step: each new one outranks those set before it, and the last
// steps take them out of play again in reverse order.
TEST_F(SystemLanguageEnvironment, EnvironmentFallbackTakesLcAllThenLcMessagesThenLang) {
    EXPECT_EQ(LanguageFromEnvironment(), std::nullopt);
    Set("LANG", "C.UTF-8");
    EXPECT_EQ(LanguageFromEnvironment(), std::nullopt);
    Set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(LanguageFromEnvironment(), SystemLanguage::German);
    Set("LC_MESSAGES", "it_IT.UTF-8");
    EXPECT_EQ(LanguageFromEnvironment(), SystemLanguage::Italian);
    Set("LC_ALL", "ja_JP.UTF-8");
    EXPECT_EQ(LanguageFromEnvironment(), SystemLanguage::Japanese);
    // A variable that names no language hands over to the next one.
    Set("LC_ALL", "C");
    EXPECT_EQ(LanguageFromEnvironment(), SystemLanguage::Italian);
    // An empty value counts as naming no language, so the German still held by LANG shows again.
    Set("LC_MESSAGES", "");
    EXPECT_EQ(LanguageFromEnvironment(), SystemLanguage::German);
}

TEST_F(SystemLanguageEnvironment, SystemLanguageFallsBackToTheEnvironmentThenEnglish) {
    EXPECT_EQ(GetSystemLanguage(), SystemLanguage::English);
    // The desktop's locale query reports nothing under C.UTF-8 and does not read LC_MESSAGES.
    Set("LANG", "C.UTF-8");
    Set("LC_MESSAGES", "fr_FR.UTF-8");
    EXPECT_EQ(GetSystemLanguage(), SystemLanguage::French);
    // Now neither variable names a language, which leaves only the English default.
    Set("LC_MESSAGES", "C");
    EXPECT_EQ(GetSystemLanguage(), SystemLanguage::English);
    // LC_MESSAGES is still "C" here, so Korean can only come from LANG.
    Set("LANG", "ko_KR.UTF-8");
    EXPECT_EQ(GetSystemLanguage(), SystemLanguage::Korean);
}

TEST_F(SystemLanguageEnvironment, OverrideWinsUntilCleared) {
    Set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(GetSystemLanguage(), SystemLanguage::German);
    EXPECT_TRUE(SetSystemLanguageOverride("esp"));
    EXPECT_EQ(GetSystemLanguage(), SystemLanguage::Spanish);
    // A code that names no language leaves the override as it was.
    EXPECT_FALSE(SetSystemLanguageOverride("klingon"));
    EXPECT_EQ(GetSystemLanguage(), SystemLanguage::Spanish);
    EXPECT_TRUE(SetSystemLanguageOverride("zh_TW"));
    EXPECT_EQ(GetSystemLanguage(), SystemLanguage::ChineseTraditional);
    // The empty string returns true although it parses to no language: it is the request to clear,
    // unlike "klingon", which is refused. German comes back because LANG was never changed.
    EXPECT_TRUE(SetSystemLanguageOverride(""));
    EXPECT_EQ(GetSystemLanguage(), SystemLanguage::German);
}

} // namespace
} // namespace podium
