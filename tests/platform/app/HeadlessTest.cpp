// The game binary itself, run headless as a player's machine would run it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int RunPodium(const std::string& arguments) {
    const std::string command = std::string(PODIUM_BINARY_DIR) + "/bin/podium " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Headless : public ::testing::Test {
protected:
    std::string m_DataDir = (std::filesystem::temp_directory_path() / ("podium-headless-" + std::to_string(::getpid()))).string();
    void TearDown() override { std::filesystem::remove_all(m_DataDir); }
};

TEST_F(Headless, RunsFramesAndExitsZero) {
    EXPECT_EQ(RunPodium("--headless --frames 100 --seed 3 --data-dir " + m_DataDir), 0);
    EXPECT_TRUE(std::filesystem::exists(m_DataDir + "/podium.db")) << "the store lives in the data folder";
}

TEST_F(Headless, BadStartSceneOrScriptFails) {
    EXPECT_NE(RunPodium("--headless --frames 5 --scene NoSuchScene --data-dir " + m_DataDir), 0);
    EXPECT_NE(RunPodium("--headless --frames 5 --input /nonexistent/script --data-dir " + m_DataDir), 0);
}

} // namespace
