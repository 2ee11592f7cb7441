#pragma once
// Saves the current view as a picture in the data folder's images folder (level previews and
// store pictures are taken this way). An existing picture is never overwritten.
#include "platform/core/Component.h"

#include <string>
#include <string_view>

namespace podium {

class ScreenshotTaker : public Component {
    PODIUM_COMPONENT(ScreenshotTaker)
public:
    static constexpr const char* k_CommandLabel = "Take Screenshot";
    static constexpr const char* k_ExistsMessage = "uz existuje";

    std::string Name = "Level 1";   // the picture's file name without extension

    template <class V> void VisitFields(V& v) { v("Name", Name); }

    // True when the picture was written.
    bool TakeScreenshot() const;

    // The picture's path for a name; empty for a name that would leave the images folder.
    static std::string PathFor(std::string_view name);
    static bool TakeScreenshot(std::string_view name);
};

} // namespace podium
