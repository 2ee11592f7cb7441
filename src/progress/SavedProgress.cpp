/*
 * Typed access to a few keys of the store: a getter supplies the value to use when its key is
 * missing, and a setter flushes before it returns.
 */
#include "progress/SavedProgress.h"

#include "platform/core/Format.h"
#include "platform/storage/Store.h"

namespace podium {

std::int32_t SavedProgress::SelectedCar() { return Store::GetInt(k_SelectedCarKey, 0); }

void SavedProgress::SetSelectedCar(std::int32_t carIdx) {
    Store::SetInt(k_SelectedCarKey, carIdx);
    Store::Flush();
}

std::int32_t SavedProgress::CareerLevelIdx() { return Store::GetInt(k_CareerLevelIdxKey, 0); }

void SavedProgress::SetCareerLevelIdx(std::int32_t levelIdx) {
    Store::SetInt(k_CareerLevelIdxKey, levelIdx);
    Store::Flush();
}

// Index 3 gives "recordTime3". The index is not wrapped here, so a career index past the level
// count would name a record of its own.
std::string SavedProgress::RecordTimeKey(std::int32_t levelIdx) { return Format(k_RecordTimeKeyPattern, levelIdx); }

float SavedProgress::RecordTime(std::int32_t levelIdx) { return Store::GetFloat(RecordTimeKey(levelIdx), k_NoRecordSeconds); }

void SavedProgress::SetRecordTime(std::int32_t levelIdx, float seconds) {
    Store::SetFloat(RecordTimeKey(levelIdx), seconds);
    Store::Flush();
}

} // namespace podium
