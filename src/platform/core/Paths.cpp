/*
 * Locates the assets and data folders and does whole-file reading and writing on POSIX
 * descriptors. Each folder is resolved on first request and then kept in a static string, where
 * empty means not resolved yet. ReadAsset turns a key into a path through Paths::AssetPath before
 * ReadFile touches the disk. Failures come back as an empty optional or false with a message, and
 * the overloads without an error argument discard that message.
 */
#include "platform/core/Paths.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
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
    // A variable that is set but empty counts as unset, here and in FindDataDir.
    if (const char* env = std::getenv("PODIUM_ASSETS_DIR"); env && *env) return env;
    const std::string exeDir = ExecutableDir();
    if (!exeDir.empty()) {
        // For a program in /opt/app/bin these give /opt/app/assets, /opt/assets and
        // /opt/app/share/podium/assets. A candidate is accepted only if it holds a "scenes"
        // folder, so an unrelated folder called assets is passed over.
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
    // Setting an empty folder therefore makes the next call search again.
    if (s_AssetsDir.empty()) s_AssetsDir = FindAssetsDir();
    return s_AssetsDir;
}

void Paths::SetAssetsDir(std::string dir) { s_AssetsDir = std::move(dir); }

const std::string& Paths::DataDir() {
    if (s_DataDir.empty()) {
        s_DataDir = FindDataDir();
        // Failure is only logged; the path is still returned, and later writes under it report
        // their own errors.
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
    // The test is by whole path component, so "a..b" is accepted while "x/../y" is refused even
    // though it would stay inside the folder.
    for (const fs::path& part : relative)
        if (part == "..") return std::nullopt;
    return (fs::path(AssetsDir()) / relative).string();
}

namespace {
std::string Reason(const std::string& path, int code) { return path + ": " + std::strerror(code); }

// Closes on every way out.
struct FileDescriptor {
    int Fd = -1;
    ~FileDescriptor() {
        if (Fd >= 0) ::close(Fd);
    }
};
} // namespace

std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.Fd < 0) {
        error = Reason(path, errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.Fd, &info) != 0) {
        error = Reason(path, errno);
        return std::nullopt;
    }
    // Opening a folder read-only succeeds on Linux, so it has to be caught here to give a clear
    // message.
    if (S_ISDIR(info.st_mode)) {
        error = path + ": is a folder, not a file";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": not a regular file";
        return std::nullopt;
    }
    // Checked before the buffer is allocated, so the limit also bounds memory.
    if (static_cast<uint64_t>(info.st_size) > k_MaxReadFileBytes) {
        error = path + ": " + std::to_string(info.st_size) + " bytes, more than the " +
                std::to_string(k_MaxReadFileBytes) + " a file may have";
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    // A read may return fewer bytes than asked for, so it repeats until the size taken from fstat
    // is filled. Bytes appended to the file after that are not read.
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.Fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = Reason(path, errno);
            return std::nullopt;
        }
        if (got == 0) break; // shrank while being read
        done += static_cast<size_t>(got);
    }
    // Drops the zero padding left over when the file ended early.
    bytes.resize(done);
    return bytes;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::string ignored;
    return ReadFile(path, ignored);
}

std::optional<std::string> ReadAsset(std::string_view key, std::string& error) {
    const std::optional<std::string> path = Paths::AssetPath(key);
    if (!path) {
        error = "not an asset key: " + std::string(key);
        return std::nullopt;
    }
    return ReadFile(*path, error);
}

bool WriteFileAtomic(const std::string& path, std::string_view contents, std::string& error) {
    // The temporary sits beside the target because rename cannot cross filesystems; the process id
    // keeps two processes from sharing one.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    FileDescriptor file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (file.Fd < 0) {
        error = "cannot write " + Reason(path, errno);
        return false;
    }
    // Takes the error code by value because unlink may overwrite errno before the message is
    // built.
    auto fail = [&](int code) {
        ::unlink(temporary.c_str());
        error = "cannot write " + Reason(path, code);
        return false;
    };
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t put = ::write(file.Fd, contents.data() + done, contents.size() - done);
        if (put < 0 && errno == EINTR) continue;
        // A write that makes no progress would loop forever, so zero is reported as a full disk.
        if (put <= 0) return fail(put < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(put);
    }
    const int fd = file.Fd;
    // Ownership is given up before closing by hand, so the destructor does not close the same
    // number twice. Closing here rather than there lets an error reported only at close stop the
    // rename.
    file.Fd = -1;
    if (::close(fd) != 0) return fail(errno);
    // The rename's own failure is the answer, whatever the clean-up after it does.
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(errno);
    return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view contents) {
    std::string ignored;
    return WriteFileAtomic(path, contents, ignored);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Asks whether the folder exists now, since create_directories returns false for one that was
    // already there.
    return fs::is_directory(path, ec);
}

} // namespace podium
