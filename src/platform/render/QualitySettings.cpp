#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <array>

namespace podium {

namespace {
// Low is for slow GPUs and software rendering: no sun shadows (cars keep their contact shadows),
// a shorter view, half the particles and four local lights, the 3D view drawn at half the
// resolution. Medium filters the shadow edge over a ring of four lookups and draws the 3D view at
// 0.85 of the resolution: a sixth fewer pixels to shade, while paint lines and kerbs at the chase
// distance stay whole (at three quarters they broke up). High filters over nine, on a finer and
// longer shadow, in full, and smooths the edges from the finished picture: on a software renderer
// that costs a fraction of what 4x multisampling does.
const std::array<QualityLevel, 3> k_Levels = {{
    {"Low", false, 1024, 0.0f, 1, 0, 500.0f, 0.5f, 4, 1.0f, false, 0.5f},
    {"Medium", true, 1024, 50.0f, 4, 0, 800.0f, 1.0f, 8, 4.0f, false, 0.85f},
    {"High", true, 2048, 90.0f, 9, 0, 1200.0f, 1.0f, 8, 8.0f, true, 1.0f},
}};
int s_Level = QualitySettings::k_DefaultLevel;
} // namespace

int QualitySettings::Count() { return static_cast<int>(k_Levels.size()); }

const QualityLevel& QualitySettings::Level(int index) {
    return k_Levels[static_cast<size_t>(std::clamp(index, 0, Count() - 1))];
}

std::vector<std::string> QualitySettings::Names() {
    std::vector<std::string> names;
    for (const QualityLevel& level : k_Levels) names.push_back(level.Name);
    return names;
}

int QualitySettings::GetQualityLevel() { return s_Level; }

void QualitySettings::SetQualityLevel(int index, bool) { s_Level = std::clamp(index, 0, Count() - 1); }

const QualityLevel& QualitySettings::Current() { return Level(s_Level); }

} // namespace podium
