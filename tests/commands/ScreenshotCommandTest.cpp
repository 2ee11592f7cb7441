// The game's --screenshot command, run as the player would run it: a picture of the start scene
// at the asked size, without a display and without touching the saved progress.
#include "platform/app/Window.h"
#include "platform/render/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace podium::testing {
namespace {

// Needs both the built game and a working GL context, and skips when either is absent, so a
// failure points at the command itself.
TEST(ScreenshotCommandTest, WritesAPictureOfTheAskedSize) {
    const std::filesystem::path game = std::filesystem::path(PODIUM_BINARY_DIR) / "bin" / "podium";
    if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game is not built: " << game;
    {
        WindowOptions options;
        options.Width = 16;
        options.Height = 16;
        options.Offscreen = true;
        std::string error;
        const bool open = Window::Open(options, error);
        // The small window only tests whether a context can be had. It is closed before the result
        // is looked at, so neither path leaves it open.
        Window::Close();
        if (!open) GTEST_SKIP() << "no GL context: " << error;
    }
    const std::filesystem::path folder = std::filesystem::path(PODIUM_BINARY_DIR) / "test_output" / "screenshot_command";
    // Clears any picture from an earlier run, which could otherwise pass for this one's.
    std::filesystem::remove_all(folder);
    const std::filesystem::path picture = folder / "shot.png";
    // Saved data is directed into the test folder, so anything the game stores would appear as
    // "data" there and fail the last check.
    const std::string command = "XDG_DATA_HOME='" + (folder / "data").string() + "' '" + game.string() +
                                "' --screenshot '" + picture.string() + "' --frames 2 --size 200x100 > '" +
                                (folder / "log.txt").string() + "' 2>&1";
    // The shell opens log.txt before the game starts, so the folder must already exist.
    std::filesystem::create_directories(folder);
    const int status = std::system(command.c_str());
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::string error;
    EXPECT_EQ(status, 0) << "see " << (folder / "log.txt");
    ASSERT_TRUE(ReadPng(picture.string(), rgba, width, height, error)) << error;
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    EXPECT_FALSE(std::filesystem::exists(folder / "data")) << "the screenshot run wrote saved data";
}

} // namespace
} // namespace podium::testing
