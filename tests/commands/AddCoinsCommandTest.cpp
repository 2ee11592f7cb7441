// "Add Coins" as the authoring tools offer it: podium-author lists it and runs it on a player's
// data folder, and each run leaves the car selection's gift more coins in the saved progress.
#include "platform/core/Paths.h"
#include "platform/storage/Store.h"
#include "progress/Shop.h"
#include "ui/garage/CarSelection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace podium::testing {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AddCoinsCommandTest, PodiumAuthorOffersItAndEachRunAddsTheGiftToTheSavedCoins) {
    const std::filesystem::path author = std::filesystem::path(PODIUM_BINARY_DIR) / "bin" / "podium-author";
    if (!std::filesystem::exists(author)) GTEST_SKIP() << "podium-author is not built: " << author;
    const std::filesystem::path folder = std::filesystem::path(PODIUM_BINARY_DIR) / "test_output" / "add_coins";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string quoted = "'" + author.string() + "'";
    ASSERT_EQ(std::system((quoted + " --list > '" + (folder / "list.txt").string() + "'").c_str()), 0);
    EXPECT_NE(ReadAll(folder / "list.txt").find("\"Add Coins\""), std::string::npos);

    const std::filesystem::path data = folder / "data";
    const std::string run = quoted + " \"Add Coins\" --data-dir '" + data.string() + "' >> '" + (folder / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << ReadAll(folder / "log.txt");
    ASSERT_EQ(std::system(run.c_str()), 0) << ReadAll(folder / "log.txt");

    ASSERT_TRUE(Store::Open((data / Store::k_DefaultFileName).string()));
    EXPECT_EQ(Shop::Coins(), Shop::k_StartingCoins + 2 * CarSelection::k_AddCoinsAmount);
    Store::Close();
}

} // namespace
} // namespace podium::testing
