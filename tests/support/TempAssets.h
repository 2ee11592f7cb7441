/*
 * Points the asset path at an empty folder for the lifetime of one object, dropping cached scene
 * files at both ends so neither folder's content is served for the other.
 */
#pragma once
// A temporary assets folder for tests that need their own files; restores the real one after.
#include "platform/core/Paths.h"
#include "platform/core/SceneFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace podium::testing {

class TempAssets {
public:
    TempAssets() : m_Previous(Paths::AssetsDir()) {
        // mkdtemp overwrites the X's in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "podium-assets-XXXXXX").string();
        m_Dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
        Paths::SetAssetsDir(m_Dir);
        SceneFile::ClearCache();
    }
    ~TempAssets() {
        Paths::SetAssetsDir(m_Previous);
        SceneFile::ClearCache();
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::string& Dir() const { return m_Dir; }
    std::string PathOf(const std::string& key) const { return m_Dir + "/" + key; }
    void Write(const std::string& key, const std::string& contents) const {
        const std::filesystem::path path = PathOf(key);
        std::filesystem::create_directories(path.parent_path());
        // A failed assertion returns from Write only; the calling test carries on.
        ASSERT_TRUE(WriteFileAtomic(path.string(), contents)) << key;
    }

private:
    std::string m_Previous;
    std::string m_Dir;
};

} // namespace podium::testing
