// Whole-file reads and the atomic write: a failure says which file and why, and leaves nothing
// behind.
#include "platform/core/Paths.h"
#include "platform/render/Screenshot.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace podium {
namespace {

namespace fs = std::filesystem;

// Names directly inside the folder, sorted because directory_iterator promises no order and the
// lists are compared with ==.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Files, AnAtomicWriteThatCannotRenameFailsAndLeavesNothing) {
    testing::TempAssets dir;
    const fs::path root = dir.Dir();
    // The child makes the target folder non-empty and shows afterwards that the failed rename left
    // its content alone.
    fs::create_directories(root / "folder" / "inside");
    struct Case { const char* Name; fs::path Target; const char* Reason; };
    const Case cases[] = {
        // The temporary is written, then the rename onto a folder fails.
        {"onto a folder", root / "folder", "Is a directory"},
        {"into a missing folder", root / "missing" / "file.json", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Listed before the write, so a leftover temporary would show up as an extra name whatever
        // it is called.
        const std::vector<std::string> before = Entries(root);
        std::string error;
        EXPECT_FALSE(WriteFileAtomic(c.Target.string(), "contents", error));
        EXPECT_NE(error.find(c.Target.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
        EXPECT_EQ(Entries(root), before) << "no temporary left beside it";
        EXPECT_EQ(Entries(root / "folder"), std::vector<std::string>{"inside"});
        // The overload without an error string must fail in the same way.
        EXPECT_FALSE(WriteFileAtomic(c.Target.string(), "contents"));
    }
    // The same folder accepts a plain file name, so the failures above come from their targets and
    // not from the folder.
    std::string error;
    ASSERT_TRUE(WriteFileAtomic((root / "file.json").string(), "new", error)) << error;
    EXPECT_EQ(ReadFile((root / "file.json").string()), "new");
}

TEST(Files, AScreenshotIntoAFolderIsRefused) {
    testing::TempAssets dir;
    fs::create_directories(fs::path(dir.Dir()) / "shot.png");
    std::string error;
    // Two by two pixels of four bytes each are the 16 bytes passed, so the picture fits its size
    // and only the target can cause the refusal.
    EXPECT_FALSE(WritePng(dir.Dir() + "/shot.png", std::vector<uint8_t>(16, 255), 2, 2, error));
    EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir.Dir() + "/shot.png"));
}

TEST(Files, ReadingAFolderOrAMissingFileSaysWhich) {
    testing::TempAssets dir;
    fs::create_directories(fs::path(dir.Dir()) / "levels" / "folder.json");
    struct Case { std::string Path; const char* Reason; };
    const Case cases[] = {
        {dir.Dir() + "/levels/folder.json", "is a folder, not a file"},
        {dir.Dir() + "/levels/missing.json", "No such file or directory"},
        {"/dev/null", "not a regular file"},
    };
    // The whole message is compared, path first and then the reason, so a change of wording in the
    // reader has to be made here too.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadFile(c.Path, error)) << c.Path;
        EXPECT_EQ(error, c.Path + ": " + c.Reason);
    }
    std::string error;
    // The key carries no folder, so this reaches the directory made above only because the
    // temporary folder serves as the asset root while dir lives.
    EXPECT_FALSE(ReadAsset("levels/folder.json", error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

} // namespace
} // namespace podium
