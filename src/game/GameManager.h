#pragma once
// Starts a race from the garage in one of the two game modes, carries the mode and the level index
// into the level scene, and turns the race result into coins, a record time, career progress and
// the texts of the finish panel.
// It also hands the stored steering sensitivity to the player's car whenever the settings close.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace podium {

class CarController;
class GameObject;
class LevelManager;
class Text;

enum class GameMode : int32_t { Career = 0, FreeRide = 1 };

class GameManager : public Component {
    PODIUM_COMPONENT(GameManager)
public:
    // ---- set in the scene ----
    std::string LevelManager = "levels/LevelManager.json"; // the level catalogue's asset key
    Ref<GameObject> RaceFinishedCanvas;                   // the finish panel; absent in the garage
    Ref<Text> FinalPositionText;
    Ref<Text> RaceFinishedInfoText;
    Ref<Text> RaceFinishedCoinText;
    Ref<Text> RaceFinishedTimeInfoText;

    template <class V> void VisitFields(V& v) {
        v("LevelManager", LevelManager);
        v("RaceFinishedCanvas", RaceFinishedCanvas);
        v("FinalPositionText", FinalPositionText);
        v("RaceFinishedInfoText", RaceFinishedInfoText);
        v("RaceFinishedCoinText", RaceFinishedCoinText);
        v("RaceFinishedTimeInfoText", RaceFinishedTimeInfoText);
    }

    static constexpr int32_t k_NoLevel = -1;
    static constexpr int32_t k_PodiumPlaces = 3;
    static constexpr int32_t k_CareerUnlockedTextId = 140020;
    static constexpr int32_t k_CareerNotUnlockedTextId = 140021;
    static constexpr int32_t k_CareerNextTextId = 140067;         // a podium once every level is open: {0} level, {1} season
    static constexpr int32_t k_CareerNotAdvancedTextId = 140068;  // no podium, once every level is open
    static constexpr int32_t k_YourTimeTextId = 140024;
    static constexpr int32_t k_PreviousRecordTextId = 140025;
    static constexpr int32_t k_NewRecordTextId = 140026;

    // What the garage chose, carried into the level scene. Not persisted.
    static GameMode Mode() { return s_Mode; }
    static int32_t LevelIdx() { return s_LevelIdx; }
    static bool StartedFromGarage() { return s_StartedFromGarage; }
    // What a garage start sets, for callers that load the level themselves (the headless
    // simulator, tests).
    static void PrepareRace(GameMode mode, int32_t levelIdx);
    // Back to the state of a fresh start.
    static void ResetStatics();

    // The stored career index; it grows past the level count, the career wraps in seasons.
    static int32_t CurrentCareerLevelIdx();
    static void SetCurrentCareerLevelIdx(int32_t levelIdx);

    // Coins for a 0-based finishing place: 1500, 700, 400, 150, then none.
    static int32_t CoinReward(int32_t position);
    // The time and record block of the finish panel, from the record as stored before this race.
    static std::string TimeInfoText(float stopwatchTime, float storedRecord);

    void StartCareerRace();
    void StartFreeRideRace(int32_t levelIdx);
    Routine StartRace_Coroutine(int32_t levelIdx);
    // Opens every level of the level selection; for a control or a debug binding.
    void UnlockAll();
    bool IsLoading() const { return m_Loading; }
    // The last result stored a new record time for its level.
    bool NewRecord() const { return m_NewRecord; }
    // The player's car in the scene's race completed all its laps (true with no race to ask).
    static bool PlayerDroveEveryLap();
    // A race of the current level that ended after `stopwatchTime` sets its record: the level was
    // raced from the garage, every lap was driven (a debug finish sets none), and the time beats
    // the stored one or is the first. The race's own notice asks at the line, the result stores it.
    static bool SetsRecord(float stopwatchTime);

    // The finish panel's ways on. Racing again takes the same circuit: in the career while the
    // career still stands on it, else in free ride (a podium has moved the career on); a level
    // entered without the garage loads itself again. The next circuit is the career's next race
    // after a podium, or in free ride the following level once the career has opened it.
    void RaceAgain();
    bool HasNextCircuit();
    void NextCircuit();

    static constexpr int32_t k_FirstPlaceTextId = 140070;  // 140070 + place: "1st" ... "6th"
    static constexpr int32_t k_PlaceTexts = 6;
    // A 0-based place as the language writes it ("1st", "2e", "3位"); past the texts, the number.
    static std::string PlaceText(int32_t position);

    // The level catalogue, read from its asset on first use; null when it cannot be read.
    const podium::LevelManager* Levels();

    // The stored steering sensitivity onto a car's controller; nothing without one.
    static void SetControllerSensitivity(CarController* playerCar);
    // Applies the sensitivity to the vehicle the player drives now, if any.
    static void OnPreferencesClosed();

    void OnRaceStarted();
    void OnRaceFinished(int32_t position, float stopwatchTime);
    void OnRaceInterrupted() {}

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void CareerStep(int32_t position);
    // Reads the record before the race and stores this race's time when it beats it.
    std::string UpdateRecord(float stopwatchTime);

    static inline GameMode s_Mode = GameMode::Career;
    static inline int32_t s_LevelIdx = 0;
    static inline bool s_StartedFromGarage = false;

    std::shared_ptr<podium::LevelManager> m_Levels;
    bool m_Loading = false;
    bool m_NewRecord = false;
    // What the last result was for: the ways on from the finish panel start from it.
    GameMode m_FinishedMode = GameMode::FreeRide;
    int32_t m_FinishedLevelIdx = k_NoLevel;
    bool m_CareerMovedOn = false;
    ScopedConnection m_PreferencesClosed;
    ScopedConnection m_RaceStarted;
    ScopedConnection m_RaceFinished;
    ScopedConnection m_RaceInterrupted;
};

} // namespace podium
