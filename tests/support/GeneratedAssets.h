#pragma once
// Runs a content generator as a developer runs it, into a fresh folder, and holds what it wrote
// to the bytes in assets/: content rebuilt from its sources is the content the game ships.
#include "platform/core/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace podium::testing {

// Runs `tool` with `arguments` writing under a fresh folder; the folder, or empty on failure.
inline std::filesystem::path Generate(const std::string& tool, const std::string& arguments) {
    namespace fs = std::filesystem;
    const fs::path program = fs::path(PODIUM_BINARY_DIR) / "bin" / tool;
    if (!fs::exists(program)) return {};
    const fs::path folder = fs::path(PODIUM_BINARY_DIR) / "test_output" / (tool + arguments.substr(arguments.rfind('/') + 1));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string command = "'" + program.string() + "' --out '" + folder.string() + "' " + arguments + " > '" +
                                (folder / "log.txt").string() + "' 2>&1";
    return std::system(command.c_str()) == 0 ? folder : fs::path();
}

inline void ExpectSameAsShipped(const std::filesystem::path& written, const std::string& key) {
    SCOPED_TRACE(key);
    std::string error;
    const auto shipped = ReadAsset(key, error);
    ASSERT_TRUE(shipped) << error;
    const auto made = ReadFile((written / key).string());
    ASSERT_TRUE(made) << "not written";
    EXPECT_TRUE(*made == *shipped) << "assets/" << key << " is not what the generator makes: run it and commit";
}

// Every file of a folder (a key under assets/) as the generator wrote it: the same names, the
// same bytes.
inline void ExpectFolderSameAsShipped(const std::filesystem::path& written, const std::string& folder) {
    namespace fs = std::filesystem;
    std::set<std::string> made, shipped;
    for (const auto& entry : fs::directory_iterator(written / folder)) made.insert(entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(fs::path(Paths::AssetsDir()) / folder))
        shipped.insert(entry.path().filename().string());
    EXPECT_EQ(made, shipped) << "every shipped file in " << folder << " is generated and nothing generated is missing";
    for (const std::string& name : made) ExpectSameAsShipped(written, folder + "/" + name);
}

} // namespace podium::testing
