/*
 * Swaps the assets folder that Paths reports for a fresh temporary one, so a test can supply its
 * own language files, and puts the former folder back on destruction.
 */
#pragma once
// A throw-away assets folder with a Texts/ folder, in force for the lifetime of the object.
#include "platform/core/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace podium {

class TempTexts {
public:
    TempTexts() : m_PreviousAssets(Paths::AssetsDir()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "podium-texts-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the name of
        // the folder it made.
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
        m_Dir = pattern;
        std::filesystem::create_directories(m_Dir / "Texts");
        Paths::SetAssetsDir(m_Dir.string());
    }
    ~TempTexts() {
        Paths::SetAssetsDir(m_PreviousAssets);
        // With an error_code remove_all reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
    }
    // A copy would delete the same folder and reset the path a second time.
    TempTexts(const TempTexts&) = delete;
    TempTexts& operator=(const TempTexts&) = delete;

    // Writes Texts/<code>.txt byte for byte.
    void Write(std::string_view code, std::string_view contents) const {
        const std::string path = (m_Dir / "Texts" / (std::string(code) + ".txt")).string();
        ASSERT_TRUE(WriteFileAtomic(path, contents)) << path;
    }
    void Remove(std::string_view code) const {
        std::filesystem::remove(m_Dir / "Texts" / (std::string(code) + ".txt"));
    }

private:
    std::string m_PreviousAssets;
    std::filesystem::path m_Dir;
};

} // namespace podium
