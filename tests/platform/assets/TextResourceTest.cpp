#include "platform/assets/TextResource.h"

#include "platform/core/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace podium {
namespace {

namespace fs = std::filesystem;

// Points the assets folder at <temp>/assets for the test; a file beside that folder is what a key
// climbing out of it would reach.
class TextResourceTest : public ::testing::Test {
protected:
    TextResourceTest() : m_PreviousAssets(Paths::AssetsDir()) {
        std::string pattern = (fs::temp_directory_path() / "podium-text-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_Root = pattern;
    }
    ~TextResourceTest() override {
        Paths::SetAssetsDir(m_PreviousAssets);
        std::error_code ec;
        if (!m_Root.empty()) fs::remove_all(m_Root, ec);
    }
    void SetUp() override {
        ASSERT_FALSE(m_Root.empty());
        ASSERT_TRUE(CreateDirectories(m_Root + "/assets/Texts"));
        Paths::SetAssetsDir(m_Root + "/assets");
    }

    std::string m_PreviousAssets;
    std::string m_Root;
};

TEST_F(TextResourceTest, ReadsTheTxtFileUnderTheAssetsFolderByteForByte) {
    const std::string contents = "140025\tRecord: {0}\r\n140026\tNew record! \xE2\x9C\x93\n\n";
    ASSERT_TRUE(WriteFileAtomic(m_Root + "/assets/Texts/en.txt", contents));
    ASSERT_TRUE(WriteFileAtomic(m_Root + "/assets/Texts/empty.txt", ""));

    EXPECT_EQ(LoadTextResource("Texts/en"), contents);
    EXPECT_EQ(LoadTextResource("Texts/empty"), std::string());
    EXPECT_EQ(LoadTextResource("Texts/de"), std::nullopt);
    // The extension is added, never expected from the caller.
    EXPECT_EQ(LoadTextResource("Texts/en.txt"), std::nullopt);
}

TEST_F(TextResourceTest, RefusesKeysThatLeaveTheAssetsFolder) {
    ASSERT_TRUE(WriteFileAtomic(m_Root + "/x.txt", "outside"));
    ASSERT_TRUE(WriteFileAtomic(m_Root + "/assets/Texts/en.txt", "inside"));
    EXPECT_EQ(LoadTextResource("Texts/en"), "inside");
    const std::string keys[] = {"../x", "Texts/../../x", "./../x", m_Root + "/x"};
    for (const std::string& key : keys) EXPECT_EQ(LoadTextResource(key), std::nullopt) << key;
    // ".." that stays inside is refused too: keys name assets, not paths to resolve.
    EXPECT_EQ(LoadTextResource("Texts/../Texts/en"), std::nullopt);
}

} // namespace
} // namespace podium
