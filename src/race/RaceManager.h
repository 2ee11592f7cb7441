#pragma once
// One race per level, from the level's first frame until it is left: the start-up (shared
// waypoints, the grid through its CarSpawner), the 3-2-1 countdown, the stopwatch and the race
// clock, the live standings, pausing, and the player's finish. The rest of the game hears about it
// through the static events.
#include "platform/assets/AssetLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"
#include "race/CarSpawner.h"
#include "settings/VolumeControl.h"
#include "track/PositionTracker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace podium {

class AudioClip;
class AudioSource;
class GameObject;
class Track;

class RaceManager : public Component {
    PODIUM_COMPONENT(RaceManager)
public:
    // ---- set in the level ----
    std::string CarManager = "cars/CarManager.json";  // the car catalogue's asset key
    std::vector<std::string> CountdownSounds;         // clip i - 1 sounds with the number i
    std::string GoSound;
    int32_t CarCount = 6;
    float LateralSpawnDistance = 8.0f;
    Ref<Text> MessageText;
    Ref<VolumeControl> VolumeController;
    Ref<GameObject> ControlsCanvas;

    template <class V> void VisitFields(V& v) {
        v("CarManager", CarManager);
        v("CountdownSounds", CountdownSounds);
        v("GoSound", GoSound);
        v("CarCount", CarCount);
        v("LateralSpawnDistance", LateralSpawnDistance);
        v("MessageText", MessageText);
        v("VolumeController", VolumeController);
        v("ControlsCanvas", ControlsCanvas);
    }

    static inline Event<GameObject&> PlayerCarSpawned;
    static inline Event<GameObject&, bool> CarSpawned;
    static inline Event<int32_t, float> RaceFinished;  // the player's place (0 for first), the time
    static inline Event<> RaceInterrupted;
    static inline Event<> RaceStarted;

    static constexpr int32_t LapCount = 2;
    static constexpr int32_t k_GoTextId = 140010;
    static constexpr float k_StandingsIntervalSeconds = 0.2f;
    static constexpr float k_PausedTimeScale = 0.0001f;
    static constexpr float k_ResultDelaySeconds = 3.0f;

    using SpawnedCar = CarSpawner::SpawnedCar;
    const std::vector<SpawnedCar>& SpawnedCars() const { return m_Spawner.Spawned(); }
    const SpawnedCar* SpawnInfo(const GameObject& car) const { return m_Spawner.SpawnInfo(car); }
    // Car models loaded so far for the grid (the cars are set down once all are in).
    int32_t LoadedCars() const { return m_Spawner.LoadedCount(); }
    // The order in which a car crossed the line for the last time (0 first), -1 while racing.
    int32_t FinishOrder(const PositionTracker& car) const;
    float FinishTime(const PositionTracker& car) const;
    // The race could not run (no track, no catalogue); the reason was logged.
    bool HasFailed() const { return !m_FailureReason.empty(); }
    const std::string& FailureReason() const { return m_FailureReason; }

    PositionTracker* PlayerCar() const;
    bool IsReady() const { return m_IsReady; }
    // The count-down's number as it is on screen: 3, 2, 1, else 0.
    int32_t CountdownNumber() const { return m_CountdownNumber; }
    int32_t PlayerRacePosition() const { return m_PlayerRacePosition; }
    float StopwatchTime() const { return m_StopwatchTime; }
    // Seconds since the start signal, also after the player's finish.
    float RaceClock() const { return m_RaceClock; }
    bool IsPaused() const { return m_Paused; }
    bool PlayerFinishedRace() const { return m_PlayerFinishedRace; }
    // The cars in standings order, leader first; empty until every car is spawned.
    std::vector<PositionTracker*> Cars() const;
    // Every car on the grid has completed its last lap (false before the grid is filled).
    bool EveryCarFinished() const;
    const std::vector<bool>& IsSharedWaypoint() const { return m_IsSharedWaypoint; }

    void Pause();
    void Unpause();
    void DebugFinishRace(int32_t place);

    // Entry i is true when every track has the first track's waypoint i at the same position.
    static std::vector<bool> BuildSharedWaypointTable(const std::vector<Track*>& tracks);

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    Routine Start_Coroutine();
    Routine SpawnCars_Coroutine();
    Routine PlayerFinishedRace_Coroutine();
    void StartRace();
    void TogglePause();
    void OnCarFinishedRace(PositionTracker& car);
    void UpdatePlayerRacePosition();
    void ShowMessage(const std::string& text);
    void PlayOnce(const std::shared_ptr<AudioClip>& clip);
    void Abandon(const std::string& reason);
    void LoadSounds();
    void RemoveExtraListenerCamera();
    static void SetCanControl(GameObject& car, bool canControl);
    static void HandCarToAI(GameObject& car);
    void SetMuteAll(bool muted);

    CarSpawner m_Spawner;
    bool m_IsReady = false;
    int32_t m_CountdownNumber = 0;
    std::vector<std::shared_ptr<AudioClip>> m_CountdownClips;
    std::shared_ptr<AudioClip> m_GoClip;
    int32_t m_WaypointCount = 0;
    std::vector<bool> m_IsSharedWaypoint;
    bool m_PlayerFinishedRace = false;
    int32_t m_PlayerRacePosition = 0;
    float m_StopwatchTime = 0.0f;
    bool m_StopwatchRunning = false;
    float m_RaceClock = 0.0f;  // like the stopwatch, but it keeps running after the player's finish
    bool m_RaceClockRunning = false;
    std::vector<Ref<PositionTracker>> m_Cars;
    std::vector<PositionTracker*> m_Sorted;  // scratch for the standings, no allocation per check
    float m_NextCheckTime = 0.0f;
    bool m_Paused = false;
    Connection m_FinishedConnection;
    struct Finish {
        const PositionTracker* Car;
        float Time;
    };
    std::vector<Finish> m_Finishes;
    std::string m_FailureReason;
};

} // namespace podium
