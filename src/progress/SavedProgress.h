#pragma once
// The player's progress besides coins and purchases (see Shop.h): the selected car, the career
// index and the record time of each level, all in the persistent store. Every write is flushed at
// once.
#include <cstdint>
#include <string>

namespace podium {

class SavedProgress {
public:
    static constexpr const char* k_SelectedCarKey = "selectedCar";
    static constexpr const char* k_CareerLevelIdxKey = "levelIdx";
    static constexpr const char* k_RecordTimeKeyPattern = "recordTime{0}";
    // A level without a stored record reads as this time.
    static constexpr float k_NoRecordSeconds = -1.0f;

    SavedProgress() = delete;

    // Index of the selected car in the car catalogue's display order.
    static std::int32_t SelectedCar();
    static void SetSelectedCar(std::int32_t carIdx);

    // The career index: not bounded by the level count, the career wraps around it in seasons.
    static std::int32_t CareerLevelIdx();
    static void SetCareerLevelIdx(std::int32_t levelIdx);

    // "recordTime" followed by the level index in plain decimal ("recordTime-1" for -1 too, though
    // the race finish never asks for it).
    static std::string RecordTimeKey(std::int32_t levelIdx);
    static float RecordTime(std::int32_t levelIdx);
    static void SetRecordTime(std::int32_t levelIdx, float seconds);
};

} // namespace podium
