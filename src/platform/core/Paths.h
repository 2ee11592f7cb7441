#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace podium {

// Where the game finds its assets and keeps the player's data.
class Paths {
public:
    // The assets folder: PODIUM_ASSETS_DIR, else the one beside the build, else the source tree's.
    static const std::string& AssetsDir();
    static void SetAssetsDir(std::string dir);
    // The player's data folder: set by --data-dir, else PODIUM_DATA_DIR, else
    // $XDG_DATA_HOME/podium, else ~/.local/share/podium. Created on first use.
    static const std::string& DataDir();
    static void SetDataDir(std::string dir);
    // A path under assets/ for an asset key such as "scenes/Garage.json". Keys that climb out of
    // the assets folder ("..", absolute paths) are refused.
    static std::optional<std::string> AssetPath(std::string_view key);
};

// Whole-file helpers for the engine layer and tools. No file the game reads comes near this size;
// a larger one is refused rather than read into memory.
constexpr size_t k_MaxReadFileBytes = size_t{512} << 20;
// The bytes of a regular file; none, with "PATH: reason" in `error`, for a missing file, a folder,
// a file larger than k_MaxReadFileBytes or a read that fails.
std::optional<std::string> ReadFile(const std::string& path, std::string& error);
std::optional<std::string> ReadFile(const std::string& path);
// The bytes of an asset by key; none, with the reason in `error`, for a key outside the assets
// folder or a file that cannot be read.
std::optional<std::string> ReadAsset(std::string_view key, std::string& error);
// Writes through a temporary file and a rename so a crash never leaves half a file. On failure
// nothing is left behind (no temporary, the old file untouched) and `error` says why.
bool WriteFileAtomic(const std::string& path, std::string_view contents, std::string& error);
bool WriteFileAtomic(const std::string& path, std::string_view contents);
bool FileExists(const std::string& path);
bool CreateDirectories(const std::string& path);

} // namespace podium
