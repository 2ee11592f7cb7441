/*
 * Checks how text files are parsed into tables, how a language is chosen and how a lookup falls
 * back. Tests write small language files, build a manager and compare its tables, current code and
 * log reports. Construction reads English into the default table, Load fills a second table, and
 * lookups ask the second before the first, so the English file has to be written before the
 * manager is made. The enum and instance tests go through the shared manager and reset it before
 * and after.
 */
#include "localization/LocalizationManager.h"

#include "localization/LanguageCode.h"
#include "platform/app/SystemLanguage.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "TempTexts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace podium {
namespace {

class Localization : public ::testing::Test {
protected:
    // Runs even when an ASSERT ended the test early, so an override does not carry over to the
    // next test.
    void TearDown() override { SetSystemLanguageOverride(""); }
    TempTexts m_Texts;
};

TEST_F(Localization, ReadsEveryRuleOfTheTextFormat) {
    m_Texts.Write("en", "");
    // The id is everything up to the first space and must be a whole signed 32-bit number with at
    // most one sign. The rest of the line is the text, spaces included, so "2  word" gives "
    // word". In the tab line the first piece is "13", a tab and "no", which is not a number, so
    // the line is dropped.
    m_Texts.Write("fr",
                  "# 900 a comment: its first piece is not an id\n"
                  "1 word\n"
                  "2  word\n"                 // two spaces: the text keeps one
                  "3 trailing spaces  \n"
                  "4\n"                       // an id alone
                  "5 \n"                      // an id and a space: an empty text
                  "word 6\n"
                  " 7 leading space\n"
                  "+8 plus\n"
                  "-9 minus\n"
                  "2147483647 largest\n"
                  "-2147483648 smallest\n"
                  "2147483648 too large\n"
                  "10a x\n"
                  "0x10 hex\n"
                  "+ sign alone\n"
                  "+-11 two signs\n"
                  "--12 two signs\n"
                  "13\tno space, a tab\n"
                  "14 line\\nbreak escape {0}\n"
                  "15 Ça va – 日本語 한국어 русский\n"
                  "16 a b  c\n");
    LocalizationManager db;
    db.Load("fr");
    ASSERT_EQ(db.CurrentLanguage(), "fr");
    // The backslash and n of id 14 stay two characters, because loading does not unescape. The
    // smallest id is written as a subtraction because C++ reads -2147483648 as a minus applied to
    // 2147483648, which does not fit a 32-bit int.
    const LocalizationManager::TextTable expected = {
        {1, "word"},
        {2, " word"},
        {3, "trailing spaces  "},
        {5, ""},
        {8, "plus"},
        {-9, "minus"},
        {2147483647, "largest"},
        {-2147483647 - 1, "smallest"},
        {14, "line\\nbreak escape {0}"},
        {15, "Ça va – 日本語 한국어 русский"},
        {16, "a b  c"},
    };
    // Comparing the whole table also proves that no malformed line got in.
    EXPECT_EQ(db.Database(), expected);
    EXPECT_EQ(db.GetText(2), " word");
}

TEST_F(Localization, SplitsLinesAtAnyMixOfCrAndLf) {
    // The byte order mark is a literal of its own because a hex escape swallows all hex digits
    // after it, so "\xBF1" would be read as one escape. Blank lines between the breaks give no
    // entries, and the space after "five" is kept.
    m_Texts.Write("en", "\xEF\xBB\xBF" "1 one\r\n2 two\r3 three\n\n\r\r\n4 four\n\r5 five \r\n\r\n6 six");
    const LocalizationManager db;
    const LocalizationManager::TextTable expected = {
        {1, "one"}, {2, "two"}, {3, "three"}, {4, "four"}, {5, "five "}, {6, "six"},
    };
    EXPECT_EQ(db.DefaultDatabase(), expected);
    // Construction puts English in the default table only, so the code is "en" while the current
    // table is empty.
    EXPECT_EQ(db.CurrentLanguage(), "en");
    EXPECT_TRUE(db.Database().empty());
}

TEST_F(Localization, ARepeatedIdStopsTheLoadWithAnError) {
    m_Texts.Write("en", "1 one\n2 two\n3 three\n");
    m_Texts.Write("de", "1 eins\n2 zwei\n1 noch einmal eins\n3 drei\n");
    LocalizationManager db;
    // Made after the manager, so only messages from Load are counted.
    LogCapture log;
    db.Load("de");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Texts/de")) << "the report names the resource";
    EXPECT_TRUE(log.Contains("1 noch einmal eins")) << "the report names the line";
    // The texts before the repeated line stay; the language is not taken as loaded.
    const LocalizationManager::TextTable expected = {{1, "eins"}, {2, "zwei"}};
    EXPECT_EQ(db.Database(), expected);
    EXPECT_EQ(db.CurrentLanguage(), "en");
    // German id 3 stood after the repeated line and was never read, so English answers.
    EXPECT_EQ(db.GetText(3), "three");
}

TEST_F(Localization, ARepeatedIdInTheDefaultLanguageLeavesNoLanguageLoaded) {
    m_Texts.Write("en", "7 seven\n7 again\n");
    // Made before the manager this time, because the constructor does the loading.
    LogCapture log;
    const LocalizationManager db;
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(db.CurrentLanguage(), std::nullopt);
    // The line before the repeat stays in the default table and still answers, although no
    // language counts as loaded.
    EXPECT_EQ(db.GetText(7), "seven");
}

TEST_F(Localization, FallsBackToEnglishForMissingAndEmptyTexts) {
    m_Texts.Write("en", "1 One\n2 Two\n3 Three\n5 \n");
    m_Texts.Write("it", "1 Uno\n2 \n4 Quattro\n");
    LocalizationManager db;
    db.Load("it");
    // An entry answers only if its text is not empty; otherwise the English one is tried, and an
    // id that neither table can answer gives an empty string.
    EXPECT_EQ(db.GetText(1), "Uno");
    EXPECT_EQ(db.GetText(2), "Two");  // empty in Italian
    EXPECT_EQ(db.GetText(3), "Three");  // missing in Italian
    EXPECT_EQ(db.GetText(4), "Quattro");
    EXPECT_EQ(db.GetText(5), "");  // empty in both
    EXPECT_EQ(db.GetText(6), "");  // in neither
}

TEST_F(Localization, IdZeroIsNoTextEvenWhenAResourceDefinesIt) {
    m_Texts.Write("en", "0 zero\n1 one\n");
    m_Texts.Write("fr", "0 zéro\n");
    LocalizationManager db;
    db.Load("fr");
    // The loader stores id 0 like any other, so it is the lookup that refuses it.
    ASSERT_EQ(db.Database().count(0), 1u);
    EXPECT_EQ(db.GetText(0), "");
    EXPECT_EQ(db.GetText(1), "one");
}

TEST_F(Localization, LoadingTheSameLanguageAgainReadsNothing) {
    m_Texts.Write("en", "1 one\n");
    m_Texts.Write("fr", "1 un\n");
    m_Texts.Write("de", "1 eins\n");
    LocalizationManager db;
    db.Load("fr");
    // Changes the file behind the manager's back, so the new text shows up only if the file is
    // read again.
    m_Texts.Write("fr", "1 un, relu\n");
    db.Load("fr");
    EXPECT_EQ(db.GetText(1), "un");
    // Loading German replaces the current code, so the next request for French no longer matches
    // it and reads the changed file.
    db.Load("de");
    EXPECT_EQ(db.GetText(1), "eins");
    db.Load("fr");
    EXPECT_EQ(db.GetText(1), "un, relu");
    // The code comparison is exact.
    db.Load("FR");
    EXPECT_EQ(db.CurrentLanguage(), "fr");
}

TEST_F(Localization, AMissingResourceLeavesTheTablesAsTheyWere) {
    m_Texts.Write("en", "1 one\n2 two\n");
    m_Texts.Write("fr", "1 un\n");
    LocalizationManager db;
    db.Load("fr");
    // An unknown code, an empty one and two that are paths. "../Texts/fr" would lead back to the
    // French file if it were simply joined to the folder; it is turned down like the unknown code.
    for (const char* code : {"xx", "", "../Texts/fr", "/etc/passwd"}) {
        LogCapture log;
        db.Load(code);
        EXPECT_EQ(db.CurrentLanguage(), "fr") << code;
        EXPECT_EQ(db.GetText(1), "un") << code;
        // A missing resource is a warning, whereas a repeated id is an error.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << code << ": the player learns why the texts are not there";
        EXPECT_TRUE(log.Contains("Texts/" + std::string(code))) << code;
    }
}

// The texts the game was built with, as the shipped English file has them.
std::string ShippedEnglish(int32_t id) {
    // Reads the source tree's file, not the temporary one, so nothing a test writes changes the
    // result. A missing file and a missing id both give an empty string, which the caller has to
    // check.
    const std::optional<std::string> text = ReadFile(std::string(PODIUM_SOURCE_ASSETS) + "/Texts/en.txt");
    std::string found;
    if (text) {
        const std::string prefix = std::to_string(id) + " ";
        // A hit counts only at the start of a line. Looking for "10 " also finds the end of "110 "
        // or a number inside a text; those are passed over and the search resumes one character
        // on.
        for (size_t at = text->find(prefix); at != std::string::npos; at = text->find(prefix, at + 1))
            if (at == 0 || (*text)[at - 1] == '\n') {
                // If the last line has no break, find_first_of returns npos; the count is then far
                // too large, and substr stops at the end of the text.
                found = text->substr(at + prefix.size(), text->find_first_of("\r\n", at) - at - prefix.size());
                break;
            }
    }
    return found;
}

TEST_F(Localization, ABadTextFileIsReportedAndEnglishIsShownInstead) {
    const std::string go = ShippedEnglish(140010);
    ASSERT_FALSE(go.empty());
    struct Case { const char* Name; std::optional<std::string> Contents; const char* Problem; };
    // Contents without a value means the file is removed. The two byte strings state their lengths
    // because they hold zero bytes, where a C string would end: the UTF-16 one has 2 mark bytes
    // and 9 characters of 2 bytes, 20 in all. Its characters are separate literals because "\0"
    // followed by a digit such as 4 would be read as one octal escape.
    const Case cases[] = {
        {"missing", std::nullopt, "No such file"},
        {"random bytes", std::string("\x93\xfe\x01\x00\xc3\x28\x8a\xff\x10\x7f", 10), "not UTF-8 text"},
        {"UTF-16", std::string("\xff\xfe" "1\0" "4\0" "0\0" "0\0" "1\0" "0\0" " \0" "G\0" "o\0", 20), "UTF-16"},
        {"empty", std::string(), "holds no texts"},
        {"no line with an id", std::string("just words\nand more words\n"), "holds no texts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            // The English file itself: the texts built into the game stand in for it.
            if (c.Contents) m_Texts.Write("en", *c.Contents);
            else m_Texts.Remove("en");
            LogCapture log;
            const LocalizationManager db;
            EXPECT_TRUE(log.Contains("Texts/en")) << "the message names the file";
            EXPECT_TRUE(log.Contains(c.Problem));
            EXPECT_EQ(db.GetText(140010), go) << "never a blank button";
            EXPECT_EQ(db.CurrentLanguage(), "en");
        }
        {
            // Another language: its buttons show the English file's texts.
            m_Texts.Write("en", "140010 Start!\n");
            if (c.Contents) m_Texts.Write("de", *c.Contents);
            else m_Texts.Remove("de");
            LocalizationManager db;
            // Starts after the manager is built, so the messages searched come from loading German
            // alone.
            LogCapture log;
            db.Load("de");
            EXPECT_TRUE(log.Contains("Texts/de")) << "the message names the file";
            EXPECT_TRUE(log.Contains(c.Problem));
            EXPECT_EQ(db.GetText(140010), "Start!");
            EXPECT_EQ(db.CurrentLanguage(), "en");
        }
    }
}

TEST_F(Localization, SystemLanguageOnAnEnglishDeviceLeavesTheCurrentTableEmpty) {
    m_Texts.Write("en", "1 one\n");
    m_Texts.Write("de", "1 eins\n");
    LocalizationManager db;
    ASSERT_TRUE(SetSystemLanguageOverride("en_US"));
    // English is already current from construction, so this load has nothing to do.
    db.LoadSystemLanguage();
    EXPECT_TRUE(db.Database().empty());
    EXPECT_EQ(db.GetText(1), "one");
    // Reloading clears the shared code first, so English fills the current table as well.
    db.ReloadLanguage();
    EXPECT_EQ(db.Database().count(1), 1u);
    EXPECT_EQ(db.CurrentLanguage(), "en");

    ASSERT_TRUE(SetSystemLanguageOverride("de_AT"));
    db.LoadSystemLanguage();
    // Only the language part of "de_AT" matters; the region is dropped.
    EXPECT_EQ(db.GetText(1), "eins");
    EXPECT_EQ(db.CurrentLanguage(), "de");
    // A language without texts of its own reads English.
    ASSERT_TRUE(SetSystemLanguageOverride("nl"));
    // The reload also has to empty the German table, or id 1 would still read "eins".
    db.ReloadLanguage();
    EXPECT_EQ(db.CurrentLanguage(), "en");
    EXPECT_EQ(db.GetText(1), "one");
}

TEST(LanguageCode, MapsSystemLanguagesToTextCodes) {
    struct Case { SystemLanguage language; const char* code; };
    // These codes name the text resources and are not all ISO codes: cn, jp, kr and esp stand
    // where ISO has zh, ja, ko and es. Slovak shares the Czech texts and Ukrainian the Russian
    // ones.
    const Case cases[] = {
        {SystemLanguage::English, "en"}, {SystemLanguage::Chinese, "cn"},
        {SystemLanguage::ChineseSimplified, "cn"}, {SystemLanguage::ChineseTraditional, "cn"},
        {SystemLanguage::Czech, "cs"}, {SystemLanguage::Slovak, "cs"}, {SystemLanguage::French, "fr"},
        {SystemLanguage::German, "de"}, {SystemLanguage::Italian, "it"}, {SystemLanguage::Japanese, "jp"},
        {SystemLanguage::Korean, "kr"}, {SystemLanguage::Portuguese, "pt"}, {SystemLanguage::Russian, "ru"},
        {SystemLanguage::Ukrainian, "ru"}, {SystemLanguage::Spanish, "esp"}, {SystemLanguage::Other, "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageCodeFor(c.language), c.code) << SystemLanguageName(c.language);
}

TEST(TextColor, FormatsByColour) {
    struct Case { TextColor color; const char* format; };
    // A colour without a tag, or a value outside the enum, gives a bare placeholder, so the text
    // passes through unchanged.
    const Case cases[] = {
        {TextColor::Green, "<color=#00ff00ff>{0}</color>"},
        {TextColor::Red, "<color=#ff0000ff>{0}</color>"},
        {TextColor::White, "<color=#ffffffff>{0}</color>"},
        {TextColor::Yellow, "{0}"},
        {TextColor::Purple, "{0}"},
        {TextColor::Blue, "{0}"},
        {static_cast<TextColor>(6), "{0}"},
        {static_cast<TextColor>(-1), "{0}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextColorExt::GetTextColorFormat(c.color), c.format) << static_cast<int>(c.color);
}

TEST_F(Localization, ColoredTextsWrapTheText) {
    m_Texts.Write("en", "1 Go!\n");
    const LocalizationManager db;
    EXPECT_EQ(db.GetColoredText(1, TextColor::Red), "<color=#ff0000ff>Go!</color>");
    EXPECT_EQ(db.GetColoredText(1, TextColor::Blue), "Go!");
    // An id without a text still gets its tags, around nothing.
    EXPECT_EQ(db.GetColoredText(2, TextColor::Green), "<color=#00ff00ff></color>");
    // A text that looks like a placeholder is not expanded again.
    EXPECT_EQ(LocalizationManager::GetColoredText("lap {0}", TextColor::White), "<color=#ffffffff>lap {0}</color>");

    struct Case { Color color; const char* hex; };
    // Each channel is clamped, multiplied by 255 and rounded: 0.5 gives 127.5, so 128 or 80 in
    // hex; 0.25 gives 63.75, so 64 or 40; 0.999 gives 254.7, so 255 or FF.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f, 1.0f}, "FF0000"},
        {{1.0f, 0.0f, 0.0f, 0.0f}, "FF0000"},  // alpha is never written
        {{0.0f, 1.0f, 0.5f, 1.0f}, "00FF80"},
        {{0.2f, 0.25f, 0.8f, 0.5f}, "3340CC"},
        {{2.0f, -1.0f, 0.999f, 1.0f}, "FF00FF"},  // clamped to 0..1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db.GetColoredText(1, c.color), std::string("<color=#") + c.hex + ">Go!</color>") << c.hex;
        // This overload colours the given string itself, without a lookup.
        EXPECT_EQ(LocalizationManager::GetColoredText("x", c.color), std::string("<color=#") + c.hex + ">x</color>");
    }
}

// Ice is left out of the member list below and Unreflected has no list at all, which covers both
// ways for an enum value to be unknown.
enum class Surface { Asphalt, Gravel, Grass, Ice };
enum class Unreflected { First };

} // namespace

// A specialization cannot be declared inside the unnamed namespace when its template belongs to
// podium, so that namespace is closed here and reopened below. It has to come before the first use
// with Surface.
template <>
struct EnumReflection<Surface> {
    static constexpr EnumMember<Surface> k_Members[] = {
        {Surface::Asphalt, "Asphalt", LocalizedEnumValueAttribute{11}},
        {Surface::Gravel, "Gravel"},
        {Surface::Grass, "Grass", LocalizedEnumValueAttribute{12}},
    };
    // The array is static, so the span stays valid after the call.
    static std::span<const EnumMember<Surface>> Members() { return k_Members; }
};

namespace {

TEST_F(Localization, EnumTextsComeFromTheMembersTextIds) {
    m_Texts.Write("en", "11 Asphalt road\n12 Grass\n");
    // GetEnumText uses the shared instance, so an older one must go before the new file can be
    // read.
    LocalizationManager::ResetInstance();
    EXPECT_EQ(LocalizationManager::GetEnumText(Surface::Asphalt), "Asphalt road");
    EXPECT_EQ(LocalizationManager::GetEnumText(Surface::Grass), "Grass");
    EXPECT_EQ(LocalizationManager::GetEnumText(Surface::Gravel), "");  // no text id
    EXPECT_EQ(LocalizationManager::GetEnumText(Surface::Ice), "");  // not a member
    EXPECT_EQ(LocalizationManager::GetEnumText(static_cast<Surface>(40)), "");
    EXPECT_EQ(LocalizationManager::GetEnumText(Unreflected::First), "");
    // Names come from the member list alone, so Gravel has one even without a text id.
    EXPECT_EQ(EnumName(Surface::Gravel), "Gravel");
    EXPECT_EQ(EnumName(Surface::Ice), "");
    LocalizationManager::ResetInstance();
}

TEST_F(Localization, TheInstanceIsCreatedOnceOnFirstUse) {
    m_Texts.Write("en", "1 first\n");
    LocalizationManager::ResetInstance();
    LocalizationManager& instance = LocalizationManager::Instance();
    EXPECT_EQ(LocalizationManager::GetLocalizedText(1), "first");
    // The existing instance does not see this change: the next lookup still gives the old text.
    m_Texts.Write("en", "1 second\n");
    EXPECT_EQ(&LocalizationManager::Instance(), &instance);
    EXPECT_EQ(LocalizationManager::GetLocalizedText(1), "first");
    LocalizationManager::ResetInstance();
}

} // namespace
} // namespace podium
