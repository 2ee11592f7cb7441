#include "race/RaceTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace podium {

namespace {
struct TimeParts {
    int64_t Minutes;
    int64_t Seconds;
    int64_t Millis;
};

// Rounded half away from zero to the millisecond; integer division truncates towards zero, so a
// negative time gives negative parts. A time that is not a number reads as zero, one past what
// the milliseconds' count holds as the most it holds.
TimeParts Split(float time) {
    constexpr double k_MostMs = 9.0e15;
    const double scaled = std::isfinite(time) ? std::clamp(static_cast<double>(time) * 1000.0, -k_MostMs, k_MostMs) : 0.0;
    const auto ms = static_cast<int64_t>(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5);
    return {(ms / 60000) % 60, (ms / 1000) % 60, ms % 1000};
}

// A part zero-padded to `width` digits after its sign.
char* Put(char* at, int64_t value, int width) {
    if (value < 0) *at++ = '-';
    const int64_t magnitude = value < 0 ? -value : value;
    char digits[4];
    const auto written = std::to_chars(digits, digits + sizeof(digits), magnitude);
    for (auto length = static_cast<int>(written.ptr - digits); length < width; ++length) *at++ = '0';
    for (const char* d = digits; d != written.ptr; ++d) *at++ = *d;
    return at;
}

std::string_view Write(float time, bool withMs, RaceTime::Buffer& out) {
    const TimeParts p = Split(time);
    char* at = Put(out.data(), p.Minutes, 2);
    *at++ = ':';
    at = Put(at, p.Seconds, 2);
    if (withMs) {
        *at++ = '.';
        at = Put(at, p.Millis, 3);
    }
    return {out.data(), static_cast<size_t>(at - out.data())};
}
} // namespace

std::string_view RaceTime::WriteTime(float time, Buffer& out) { return Write(time, false, out); }

std::string_view RaceTime::WriteTimeWithMs(float time, Buffer& out) { return Write(time, true, out); }

std::string RaceTime::TimeToString(float time) {
    Buffer buffer;
    return std::string(WriteTime(time, buffer));
}

std::string RaceTime::TimeToStringWithMs(float time) {
    Buffer buffer;
    return std::string(WriteTimeWithMs(time, buffer));
}

} // namespace podium
