// `podium --screenshot` with scripted input: the picture is of the moment the script has led to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so callers have to check for
// that before comparing.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScreenshotInput : public ::testing::Test {
protected:
    // The process id in the name keeps test runs that overlap from sharing files.
    fs::path m_Dir = fs::temp_directory_path() / ("podium-shot-input-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(m_Dir); }
    void TearDown() override { fs::remove_all(m_Dir); }

    // The race on the first circuit 7 s after the level opened, with or without a script.
    int Shoot(const std::string& name, const std::string& script) {
        std::string input;
        if (!script.empty()) {
            // The temporary stream closes at the end of this statement, so the script is
            // completely written before the game reads it.
            std::ofstream(m_Dir / (name + ".txt")) << script;
            input = " --input " + (m_Dir / (name + ".txt")).string();
        }
        const std::string command = "SDL_VIDEODRIVER=offscreen " + std::string(PODIUM_BINARY_DIR) +
                                    "/bin/podium --screenshot " + (m_Dir / (name + ".png")).string() +
                                    " --scene levels/circuit1.json --frames 420 --size 320x180" + input +
                                    " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // Unpacks the exit code from the status of std::system; -1 stands for a run that did not
        // exit normally, such as one ended by a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(ScreenshotInput, TheScriptDrivesThePictureAndABadScriptIsRefused) {
    // The first run doubles as the test for a GL context, so any failure here skips the rest.
    if (Shoot("still", "") != 0) GTEST_SKIP() << "no offscreen GL context here";
    ASSERT_EQ(Shoot("again", ""), 0);
    ASSERT_EQ(Shoot("driven", "1 key down up\n"), 0);
    const std::string still = ReadBytes(m_Dir / "still.png");
    // Without this, two missing pictures would both read as empty and count as equal.
    ASSERT_FALSE(still.empty());
    EXPECT_EQ(still, ReadBytes(m_Dir / "again.png")) << "the same run gives the same picture";
    EXPECT_NE(still, ReadBytes(m_Dir / "driven.png")) << "with the gas held from the first frame the car has moved";

    EXPECT_EQ(Shoot("bad", "1 key sideways up\n"), 2);
    EXPECT_FALSE(fs::exists(m_Dir / "bad.png")) << "no picture of a run that could not start";
}

} // namespace
