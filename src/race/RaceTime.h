#pragma once
// The game's two time formats: the race clock on the HUD and the finish panel's times.
#include <string>

namespace podium {

struct RaceTime {
    // "mm:ss", rounded to the millisecond first; whole hours are dropped, and the parts of a
    // negative time carry their own minus sign ("00:-05").
    static std::string TimeToString(float time);
    // "mm:ss.fff", rounded the same way.
    static std::string TimeToStringWithMs(float time);
};

} // namespace podium
