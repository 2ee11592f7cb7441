#include "race/RaceTime.h"

#include "platform/core/Format.h"

#include <cstdint>

namespace podium {

namespace {
struct TimeParts {
    int64_t Minutes;
    int64_t Seconds;
    int64_t Millis;
};

// Rounded half away from zero to the millisecond; integer division truncates towards zero, so a
// negative time gives negative parts.
TimeParts Split(float time) {
    const double scaled = static_cast<double>(time) * 1000.0;
    const auto ms = static_cast<int64_t>(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5);
    return {(ms / 60000) % 60, (ms / 1000) % 60, ms % 1000};
}
} // namespace

std::string RaceTime::TimeToString(float time) {
    const TimeParts p = Split(time);
    return Format("{0:D2}:{1:D2}", p.Minutes, p.Seconds);
}

std::string RaceTime::TimeToStringWithMs(float time) {
    const TimeParts p = Split(time);
    return Format("{0:D2}:{1:D2}.{2:D3}", p.Minutes, p.Seconds, p.Millis);
}

} // namespace podium
