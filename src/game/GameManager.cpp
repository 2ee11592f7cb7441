/*
 * Carries a race from its start through loading to the result screen, and pays out coins, records
 * and career progress. The mode, level and garage flag are static, so a choice made in one scene
 * is still there for the manager in the race scene. The RaceStarted event checks that choice, and
 * RaceFinished copies it into members before updating the saved progress. RaceAgain and
 * NextCircuit work from those copies, so they are meaningful only after a finish.
 */
#include "game/GameManager.h"

#include "localization/LocalizationManager.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/CountingText.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "progress/LevelManager.h"
#include "progress/SavedProgress.h"
#include "progress/Shop.h"
#include "race/RaceManager.h"
#include "race/RaceTime.h"
#include "scenes/LoadingScreen.h"
#include "track/PositionTracker.h"
#include "settings/Preferences.h"

#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(GameManager)

namespace {
void SetLabel(const Ref<Text>& label, std::string value) {
    if (label) label->SetText(std::move(value));
}

bool HasRecord(float storedRecord) { return storedRecord > SavedProgress::k_NoRecordSeconds; }
} // namespace

// Makes the same choice as the Start methods but loads nothing. The flag tells OnRaceStarted that
// mode and level were picked on purpose.
void GameManager::PrepareRace(GameMode mode, int32_t levelIdx) {
    s_Mode = mode;
    s_LevelIdx = levelIdx;
    s_StartedFromGarage = true;
}

void GameManager::ResetStatics() {
    s_Mode = GameMode::Career;
    s_LevelIdx = 0;
    s_StartedFromGarage = false;
}

int32_t GameManager::CurrentCareerLevelIdx() { return SavedProgress::CareerLevelIdx(); }
void GameManager::SetCurrentCareerLevelIdx(int32_t levelIdx) { SavedProgress::SetCareerLevelIdx(levelIdx); }

// Positions count from 0, so the winner gets 1500 and the fourth car 150. Anything else, negative
// values included, earns nothing.
int32_t GameManager::CoinReward(int32_t position) {
    switch (position) {
    case 0: return 1500;
    case 1: return 700;
    case 2: return 400;
    case 3: return 150;
    default: return 0;
    }
}

std::string GameManager::TimeInfoText(float stopwatchTime, float storedRecord) {
    std::string text = LocalizationManager::GetLocalizedText(stopwatchTime < storedRecord ? k_NewRecordTextId : k_YourTimeTextId);
    text += "\n";
    text += RaceTime::TimeToStringWithMs(stopwatchTime);
    text += "\n\n";
    // With no stored record the text ends after the player's own time.
    if (HasRecord(storedRecord)) {
        text += LocalizationManager::GetLocalizedText(k_PreviousRecordTextId);
        text += "\n";
        text += RaceTime::TimeToStringWithMs(storedRecord);
    }
    return text;
}

void GameManager::OnCreate() {
    if (RaceFinishedCanvas) RaceFinishedCanvas->SetActive(false);
}

void GameManager::OnEnable() {
    m_PreferencesClosed = Preferences::Closed.Subscribe([] { OnPreferencesClosed(); });
    m_RaceStarted = RaceManager::RaceStarted.Subscribe([this] { OnRaceStarted(); });
    m_RaceFinished = RaceManager::RaceFinished.Subscribe([this](int32_t position, float time) { OnRaceFinished(position, time); });
    m_RaceInterrupted = RaceManager::RaceInterrupted.Subscribe([this] { OnRaceInterrupted(); });
}

void GameManager::OnDisable() {
    m_PreferencesClosed.Disconnect();
    m_RaceStarted.Disconnect();
    m_RaceFinished.Disconnect();
    m_RaceInterrupted.Disconnect();
}

void GameManager::SetControllerSensitivity(CarController* playerCar) {
    Preferences::ApplySteeringSensitivity(playerCar);
}

void GameManager::OnPreferencesClosed() { SetControllerSensitivity(CarController::CurrentPlayerVehicle()); }

// Loads the catalogue on first use and keeps it. A failed load leaves the pointer null, so the
// next call tries again and callers must handle null.
const podium::LevelManager* GameManager::Levels() {
    if (!m_Levels) {
        std::string error;
        m_Levels = podium::LevelManager::Load(LevelManager, error);
        if (!m_Levels) Log::Error("game manager: cannot read the level catalogue: " + error);
    }
    return m_Levels.get();
}

void GameManager::StartCareerRace() {
    s_Mode = GameMode::Career;
    s_StartedFromGarage = true;
    StartRoutine(StartRace_Coroutine(CurrentCareerLevelIdx()));
}

void GameManager::StartFreeRideRace(int32_t levelIdx) {
    s_Mode = GameMode::FreeRide;
    s_StartedFromGarage = true;
    StartRoutine(StartRace_Coroutine(levelIdx));
}

Routine GameManager::StartRace_Coroutine(int32_t levelIdx) {
    // A second press while a load is pending ends here, so two loads never run at once from this
    // object.
    if (m_Loading) co_return;
    LoadingScreen::Show();
    m_Loading = true;
    s_LevelIdx = levelIdx;
    const podium::LevelManager* levels = Levels();
    const AsyncOperation load = levels ? levels->LoadLevelAsync(levelIdx) : AsyncOperation();
    // An operation already completed as failed lets a missing catalogue take the same path as a
    // failed load, down to hiding the overlay.
    if (!levels) load.Complete(false, "no level catalogue");
    LoadingScreen::Track(load);
    co_await load;
    // Reached only when the load failed or this object outlived the scene change. After a failed
    // load the garage is still there: uncover it rather than leave the player under the overlay.
    if (!load.Succeeded()) LoadingScreen::Hide();
    m_Loading = false;
}

void GameManager::UnlockAll() {
    const podium::LevelManager* levels = Levels();
    // Levels up to the career index count as open, so with 10 levels index 9 opens them all.
    if (levels) SetCurrentCareerLevelIdx(levels->LevelCount() - 1);
}

void GameManager::OnRaceStarted() {
    // A race scene started directly has no chosen level: it runs as a free ride, and k_NoLevel
    // keeps it from touching any record.
    if (!s_StartedFromGarage) {
        s_Mode = GameMode::FreeRide;
        s_LevelIdx = k_NoLevel;
    }
    // The flag serves one race; the next start must set it again.
    s_StartedFromGarage = false;
}

bool GameManager::PlayerDroveEveryLap() {
    const RaceManager* race = FindObjectOfType<RaceManager>();
    const PositionTracker* player = race ? race->PlayerCar() : nullptr;
    // Without a race in the scene the result was handed in by its caller (tests, tools).
    if (!player) return true;
    // A target of 0 laps would be met at once, so it does not count as driven.
    return player->TargetLapCount() > 0 && player->Lap() >= player->TargetLapCount();
}

bool GameManager::SetsRecord(float stopwatchTime) {
    if (s_LevelIdx == k_NoLevel || stopwatchTime <= 0.0f) return false;
    // A finish the debug panel called before the laps were driven is no record: development aids
    // leave the player's records alone.
    if (!PlayerDroveEveryLap()) return false;
    const float stored = SavedProgress::RecordTime(s_LevelIdx);
    // With nothing stored, any positive time that passed the checks above is a record; otherwise
    // it must be strictly faster, so a tie changes nothing.
    return !HasRecord(stored) || stopwatchTime < stored;
}

std::string GameManager::UpdateRecord(float stopwatchTime) {
    // Read before the new time is saved, since the text compares against the old record and shows
    // it.
    const float stored = SavedProgress::RecordTime(s_LevelIdx);
    m_NewRecord = SetsRecord(stopwatchTime);
    if (m_NewRecord) SavedProgress::SetRecordTime(s_LevelIdx, stopwatchTime);
    return TimeInfoText(stopwatchTime, stored);
}

void GameManager::OnRaceFinished(int32_t position, float stopwatchTime) {
    m_NewRecord = false;
    // Copied because starting another race overwrites the statics, while the result screen's
    // buttons still need to know what was just finished.
    m_FinishedMode = s_Mode;
    m_FinishedLevelIdx = s_LevelIdx;
    m_CareerMovedOn = s_Mode == GameMode::Career && position < k_PodiumPlaces;
    SetLabel(RaceFinishedTimeInfoText, s_LevelIdx == k_NoLevel ? std::string() : UpdateRecord(stopwatchTime));
    SetLabel(FinalPositionText, PlaceText(position));
    const int32_t reward = CoinReward(position);
    Shop::SetCoins(Shop::Coins() + reward);
    // A counter on the label counts the reward up from nothing.
    CountingText* counter = RaceFinishedCoinText ? RaceFinishedCoinText->GetComponent<CountingText>() : nullptr;
    // Without a counter the label gets the plain amount, "+1500" for a win.
    if (counter) counter->CountFrom(0, reward);
    else SetLabel(RaceFinishedCoinText, Format("+{0}", reward));
    // Cleared first because a free ride leaves it empty; CareerStep fills it for a career race.
    SetLabel(RaceFinishedInfoText, std::string());
    if (RaceFinishedCanvas) RaceFinishedCanvas->SetActive(true);
    switch (s_Mode) {
    case GameMode::FreeRide: return;
    case GameMode::Career: CareerStep(position); return;
    }
    Log::Error(Format("game manager: unknown game mode {0}", static_cast<int32_t>(s_Mode)));
}

// A podium opens the next level only while the first season has levels left to open; after that
// every level is open, and the messages say where the career goes next instead.
std::string GameManager::PlaceText(int32_t position) {
    // A position outside the text range, or one whose text is empty, falls through to the bare
    // number: position 4 reads "5".
    if (position >= 0 && position < k_PlaceTexts) {
        std::string text = LocalizationManager::GetLocalizedText(k_FirstPlaceTextId + position);
        if (!text.empty()) return text;
    }
    return std::to_string(position + 1);
}

void GameManager::RaceAgain() {
    // Without a level index the only way back is to reload the current scene by its path.
    if (m_FinishedLevelIdx == k_NoLevel) {
        const Scene* scene = GetGameObject()->GetScene();
        if (scene && !scene->Path().empty()) LoadingScreen::LoadSceneCovered(scene->Path());
        return;
    }
    // Off the podium the career index still points at the level just driven. After a podium it has
    // moved on, so a career start would load the next level, and the repeat runs as a free ride
    // instead.
    if (m_FinishedMode == GameMode::Career && !m_CareerMovedOn) {
        StartCareerRace();
        return;
    }
    const podium::LevelManager* levels = Levels();
    const int32_t count = levels ? levels->LevelCount() : 0;
    // The career index keeps growing past the catalogue, so it is wrapped: with 10 levels,
    // finished index 12 repeats level index 2. The count check also prevents a remainder by zero.
    if (count > 0) StartFreeRideRace(m_FinishedLevelIdx % count);
}

bool GameManager::HasNextCircuit() {
    if (m_FinishedLevelIdx == k_NoLevel) return false;
    if (m_FinishedMode == GameMode::Career) return m_CareerMovedOn;
    const podium::LevelManager* levels = Levels();
    const int32_t next = m_FinishedLevelIdx + 1;
    // In free ride the next level must exist and be open already. With the career index at 4,
    // finishing level 3 offers 4, but finishing 4 offers nothing.
    return levels && next < levels->LevelCount() && next <= CurrentCareerLevelIdx();
}

void GameManager::NextCircuit() {
    if (!HasNextCircuit()) return;
    // CareerStep has already advanced the index, so the career start picks the next level by
    // itself.
    if (m_FinishedMode == GameMode::Career) StartCareerRace();
    else StartFreeRideRace(m_FinishedLevelIdx + 1);
}

void GameManager::CareerStep(int32_t position) {
    const podium::LevelManager* levels = Levels();
    const int32_t levelCount = levels ? levels->LevelCount() : 0;
    const int32_t before = CurrentCareerLevelIdx();
    // Worked out from the index before it advances: with 10 levels, index 8 still opens level 9,
    // while index 9 opens nothing.
    const bool opensALevel = before + 1 < levelCount;
    if (position < k_PodiumPlaces) {
        // Both messages below read the advanced index and add 1 for display. With 10 levels, going
        // from 3 to 4 announces level 5; going from 9 to 10 announces level 10 % 10 + 1 = 1 of
        // season 10 / 10 + 1 = 2. An empty catalogue leaves the label blank.
        SetCurrentCareerLevelIdx(before + 1);
        if (opensALevel)
            SetLabel(RaceFinishedInfoText,
                     Format(LocalizationManager::GetLocalizedText(k_CareerUnlockedTextId), CurrentCareerLevelIdx() + 1));
        else if (levelCount > 0)
            SetLabel(RaceFinishedInfoText, Format(LocalizationManager::GetLocalizedText(k_CareerNextTextId),
                                                  CurrentCareerLevelIdx() % levelCount + 1, CurrentCareerLevelIdx() / levelCount + 1));
    } else {
        // The index stays put, so the same level is raced again; the wording depends on whether a
        // podium would have opened a level.
        SetLabel(RaceFinishedInfoText,
                 LocalizationManager::GetLocalizedText(opensALevel ? k_CareerNotUnlockedTextId : k_CareerNotAdvancedTextId));
    }
}

} // namespace podium
