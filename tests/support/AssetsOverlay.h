#pragma once
// The shipped assets with a few files replaced, for runs of the game binary on broken content:
// every file that is not replaced is a link to the shipped one, so a variant costs a handful of
// links and the replaced files. PODIUM_ASSETS_DIR=Dir() points the binary at it.
#include "platform/core/Paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace podium::testing {

class AssetsOverlay {
public:
    AssetsOverlay() {
        std::string pattern = (std::filesystem::temp_directory_path() / "podium-overlay-XXXXXX").string();
        m_Dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
        if (!m_Dir.empty()) LinkChildren(PODIUM_SOURCE_ASSETS, m_Dir);
    }
    ~AssetsOverlay() {
        std::error_code ec;
        if (!m_Dir.empty()) std::filesystem::remove_all(m_Dir, ec);
    }
    AssetsOverlay(const AssetsOverlay&) = delete;
    AssetsOverlay& operator=(const AssetsOverlay&) = delete;

    const std::string& Dir() const { return m_Dir; }

    // The shipped file at `key`, parsed.
    static nlohmann::json ReadShipped(const std::string& key) {
        std::ifstream in(std::string(PODIUM_SOURCE_ASSETS) + "/" + key);
        return nlohmann::json::parse(in, nullptr, false);
    }
    // Puts `contents` at `key` in place of the shipped file.
    void Replace(const std::string& key, const std::string& contents) {
        namespace fs = std::filesystem;
        fs::path at = m_Dir;
        fs::path shipped = PODIUM_SOURCE_ASSETS;
        const fs::path relative = key;
        for (auto part = relative.begin(); part != relative.end(); ++part) {
            at /= *part;
            shipped /= *part;
            if (std::next(part) == relative.end()) break;
            // A linked folder on the way becomes a real one of links, so the change stays here.
            if (fs::is_symlink(at)) {
                fs::remove(at);
                fs::create_directory(at);
                LinkChildren(shipped, at);
            }
        }
        std::error_code ec;
        fs::remove(at, ec);
        std::ofstream(at) << contents;
    }

private:
    static void LinkChildren(const std::filesystem::path& from, const std::filesystem::path& to) {
        for (const auto& entry : std::filesystem::directory_iterator(from))
            std::filesystem::create_symlink(entry.path(), to / entry.path().filename());
    }
    std::string m_Dir;
};

} // namespace podium::testing
