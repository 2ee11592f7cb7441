#pragma once
// The game's two time formats: the race clock on the HUD and the finish panel's times.
#include <array>
#include <string>
#include <string_view>

namespace podium {

struct RaceTime {
    // Room for either format of any time ("-59:-59.-999" at the most).
    using Buffer = std::array<char, 16>;

    // "mm:ss", rounded to the millisecond first; whole hours are dropped, and the parts of a
    // negative time carry their own minus sign ("00:-05"). Written into `out`, which the view
    // shows: the stopwatch ticks without allocating.
    static std::string_view WriteTime(float time, Buffer& out);
    // "mm:ss.fff", rounded the same way.
    static std::string_view WriteTimeWithMs(float time, Buffer& out);

    static std::string TimeToString(float time);
    static std::string TimeToStringWithMs(float time);
};

} // namespace podium
