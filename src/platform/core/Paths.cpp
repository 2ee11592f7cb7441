#include "platform/core/Paths.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#ifndef PODIUM_SOURCE_ASSETS
#define PODIUM_SOURCE_ASSETS "assets"
#endif

namespace fs = std::filesystem;

namespace podium {

namespace {
std::string s_AssetsDir;
std::string s_DataDir;

std::string ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string FindAssetsDir() {
    if (const char* env = std::getenv("PODIUM_ASSETS_DIR"); env && *env) return env;
    const std::string exeDir = ExecutableDir();
    if (!exeDir.empty()) {
        for (const char* relative : {"../assets", "../../assets", "../share/podium/assets"}) {
            const fs::path candidate = fs::path(exeDir) / relative;
            std::error_code ec;
            if (fs::is_directory(candidate / "scenes", ec)) return fs::weakly_canonical(candidate, ec).string();
        }
    }
    return PODIUM_SOURCE_ASSETS;
}

std::string FindDataDir() {
    if (const char* env = std::getenv("PODIUM_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "podium").string();
    if (const char* home = std::getenv("HOME"); home && *home) return (fs::path(home) / ".local/share/podium").string();
    return (fs::temp_directory_path() / "podium").string();
}
} // namespace

const std::string& Paths::AssetsDir() {
    if (s_AssetsDir.empty()) s_AssetsDir = FindAssetsDir();
    return s_AssetsDir;
}

void Paths::SetAssetsDir(std::string dir) { s_AssetsDir = std::move(dir); }

const std::string& Paths::DataDir() {
    if (s_DataDir.empty()) {
        s_DataDir = FindDataDir();
        if (!CreateDirectories(s_DataDir)) Log::Warning("cannot create the data folder " + s_DataDir);
    }
    return s_DataDir;
}

void Paths::SetDataDir(std::string dir) {
    s_DataDir = std::move(dir);
    if (!s_DataDir.empty() && !CreateDirectories(s_DataDir)) Log::Warning("cannot create the data folder " + s_DataDir);
}

std::optional<std::string> Paths::AssetPath(std::string_view key) {
    const fs::path relative(key);
    if (key.empty() || relative.is_absolute()) return std::nullopt;
    for (const fs::path& part : relative)
        if (part == "..") return std::nullopt;
    return (fs::path(AssetsDir()) / relative).string();
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return contents.str();
}

std::optional<std::string> ReadAsset(std::string_view key, std::string& error) {
    const std::optional<std::string> path = Paths::AssetPath(key);
    if (!path) {
        error = "not an asset key: " + std::string(key);
        return std::nullopt;
    }
    std::optional<std::string> bytes = ReadFile(*path);
    if (!bytes) error = "cannot read " + *path;
    return bytes;
}

bool WriteFileAtomic(const std::string& path, std::string_view contents) {
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) fs::remove(temporary, ec);
    return !ec;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

} // namespace podium
