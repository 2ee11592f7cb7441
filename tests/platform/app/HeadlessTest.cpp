// The game binary itself, run headless as a player's machine would run it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Runs the binary through the shell with its output thrown away. The status from std::system is
// encoded, so it has to be unpacked; a command that did not exit normally gives -1.
int RunPodium(const std::string& arguments) {
    const std::string command = std::string(PODIUM_BINARY_DIR) + "/bin/podium " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Headless : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's folders. Tests
    // within one process share the path, so each must leave it removed.
    std::string m_DataDir = (std::filesystem::temp_directory_path() / ("podium-headless-" + std::to_string(::getpid()))).string();
    // Removing a folder that was never made is not an error, so a test need not create it.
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

// Arguments that cannot mean what they say are refused before anything runs: the command fails
// with a message naming the argument and writes nothing (a negative frame count used to run for
// ever, a 0x0 size wrote a 1 x 1 picture).
TEST_F(Headless, BadArgumentsAreRefusedAndWriteNothing) {
    // The picture goes beside the data folder passed below, not into it, so the two can be checked
    // separately.
    const std::string shot = m_DataDir + "/shot.png";
    // Names is the argument that the error message has to mention.
    struct Case { const char* Arguments; const char* Names; };
    const Case cases[] = {
        {"--headless --frames -5", "--frames"},
        {"--screenshot SHOT --frames -1", "--frames"},
        {"--screenshot SHOT --size 0x0", "--size"},
        {"--screenshot SHOT --size 1280x720junk", "--size"},
        {"--screenshot SHOT --size x720", "--size"},
        {"--screenshot SHOT --size -1280x720", "--size"},
        {"--headless --frames 5 --input /tmp", "--input"},
        {"--headless --frames 5 --frame-time 0", "--frame-time"},
        {"--simulate --cars -1", "--cars"},
        {"--simulate --cars 0", "--cars"},
        {"--simulate --races 0", "--races"},
        {"--simulate --level -2", "--level"},
    };
    for (const Case& c : cases) {
        std::string arguments = c.Arguments;
        // SHOT stands for the real path, known only at run time: "--screenshot SHOT --size 0x0"
        // becomes "--screenshot <m_DataDir>/shot.png --size 0x0". Rows without it stay as they
        // are.
        if (const size_t at = arguments.find("SHOT"); at != std::string::npos) arguments.replace(at, 4, shot);
        const std::string output = m_DataDir + "/output.txt";
        // The shell opens the output file before it starts the game, so its folder must exist by
        // then. The game gets the subfolder data, which is left uncreated so that its absence
        // afterwards proves something.
        std::filesystem::create_directories(m_DataDir);
        const std::string command = std::string(PODIUM_BINARY_DIR) + "/bin/podium " + arguments + " --data-dir " +
                                    m_DataDir + "/data >" + output + " 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << arguments;
        std::ifstream in(output);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(c.Names), std::string::npos) << arguments << ": " << text;
        EXPECT_FALSE(std::filesystem::exists(shot)) << arguments;
        EXPECT_FALSE(std::filesystem::exists(m_DataDir + "/data")) << arguments << ": nothing ran";
    }
}

// A race that runs into its time limit is no result: the simulation says so and fails.
TEST_F(Headless, ASimulatedRaceCutOffFails) {
    // This file lies next to m_DataDir, not inside it, so TearDown does not reach it and the test
    // removes it itself.
    const std::string output = m_DataDir + "-cut.txt";
    const std::string command = std::string(PODIUM_BINARY_DIR) + "/bin/podium --simulate --cars 2 --max-race-seconds 20 >" +
                                output + " 2>&1";
    const int status = std::system(command.c_str());
    // The code must be exactly 1. A shell that cannot find the binary returns 127, which a mere
    // test for non-zero would accept.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    std::ifstream in(output);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("(cut off)"), std::string::npos) << text;
    EXPECT_NE(text.find("did not finish"), std::string::npos) << text;
    std::filesystem::remove(output);
}

TEST_F(Headless, ALanguageWithoutTextsIsReported) {
    const std::string output = m_DataDir + "-language.txt";
    const std::string command = std::string(PODIUM_BINARY_DIR) + "/bin/podium --headless --frames 2 --language xx --data-dir " +
                                m_DataDir + " >" + output + " 2>&1";
    // A raw status of 0 already means a normal exit with code 0, so it needs no unpacking. The run
    // has to succeed and still print the message checked below.
    EXPECT_EQ(std::system(command.c_str()), 0) << "English is shown instead";
    std::ifstream in(output);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("no texts in the language \"xx\""), std::string::npos) << text;
    std::filesystem::remove(output);
}

} // namespace
