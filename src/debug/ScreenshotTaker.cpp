/*
 * Turns a picture name into a path and saves the renderer's current view there. A bad name, an
 * existing file or a failed save is logged as an error and returns false.
 */
#include "debug/ScreenshotTaker.h"

#include "debug/MyDebug.h"
#include "platform/core/Paths.h"
#include "platform/render/Renderer.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(ScreenshotTaker)

std::string ScreenshotTaker::PathFor(std::string_view name) {
    // The name is a file name, not a path: no folders, nothing that climbs out.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return {};
    // "Level 1" becomes "/_Main/Images/Level 1.png" under the data folder. The empty string is
    // kept for refused names, so callers must test for it before using the path.
    return Paths::DataDir() + "/_Main/Images/" + std::string(name) + ".png";
}

bool ScreenshotTaker::TakeScreenshot() const { return TakeScreenshot(Name); }

bool ScreenshotTaker::TakeScreenshot(std::string_view name) {
    const std::string path = PathFor(name);
    if (path.empty()) {
        MyDebug::LogError("not a picture name: \"" + std::string(name) + "\"");
        return false;
    }
    // Checked before saving, so an earlier picture is kept.
    if (FileExists(path)) {
        MyDebug::LogError(k_ExistsMessage);
        return false;
    }
    std::string error;
    if (!Renderer::Get().SaveScreenshot(path, error)) {
        MyDebug::LogError("cannot save " + path + ": " + error);
        return false;
    }
    return true;
}

} // namespace podium
