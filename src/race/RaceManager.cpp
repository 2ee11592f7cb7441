/*
 * Runs the race as one coroutine beside a per-frame update. OnStart launches Start_Coroutine,
 * which loads, checks the track, fills the grid, counts down and then starts both clocks and opens
 * the cars' controls. OnUpdate advances the clocks and re-sorts m_Cars about five times a second,
 * from which the player's place is read. A tracker's finish event records the time and hands the
 * car to its AI; for the player it also stops the standings and reports the result later. Start-up
 * failures go through Abandon, after which the coroutine must return by itself.
 */
#include "race/RaceManager.h"

#include "ai/CarAI.h"
#include "cars/CarRespawnController.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RunOptions.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ChaseCamera.h"
#include "race/RaceChecks.h"
#include "race/RaceStandings.h"
#include "scenes/LoadingScreen.h"
#include "settings/Preferences.h"
#include "track/PositionTracker.h"
#include "track/Track.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(RaceManager)

PositionTracker* RaceManager::PlayerCar() const { return m_Spawner.PlayerCar(); }

std::vector<PositionTracker*> RaceManager::Cars() const {
    std::vector<PositionTracker*> cars;
    for (const auto& car : m_Cars)
        if (car) cars.push_back(car.Get());
    return cars;
}

bool RaceManager::EveryCarFinished() const {
    if (m_Cars.empty()) return false;
    return std::all_of(m_Cars.begin(), m_Cars.end(), [](const Ref<PositionTracker>& car) { return car && car->FinishedRace(); });
}

std::vector<bool> RaceManager::BuildSharedWaypointTable(const std::vector<Track*>& tracks) {
    if (tracks.empty()) return {};
    const Track& first = *tracks.front();
    const int32_t count = first.WaypointCount();
    std::vector<bool> shared(static_cast<size_t>(std::max(count, 0)), true);
    // The root of it is a distance of about 0.00001, so waypoints must practically coincide. A
    // level with one track has nothing to compare and gets true throughout.
    constexpr float k_Tolerance = 9.99999944e-11f;  // squared distance
    for (int32_t i = 0; i < count; ++i) {
        const Vector3 reference = first.GetWaypoint(i);
        for (size_t t = 1; t < tracks.size(); ++t) {
            const Vector3 d = tracks[t]->GetWaypoint(i) - reference;
            if (glm::dot(d, d) >= k_Tolerance) {
                shared[static_cast<size_t>(i)] = false;
                break;
            }
        }
    }
    return shared;
}

void RaceManager::OnStart() { StartRoutine(Start_Coroutine()); }

Routine RaceManager::Start_Coroutine() {
    // A pause sets the global scale to 0.0001; a race begins at 1 whatever the last one left
    // behind.
    Time::SetTimeScale(1.0f);
    QualitySettings::SetQualityLevel(Preferences::Quality(), true);
    LoadingScreen::Show();
    std::string failure;
    if (!m_Spawner.LoadCatalogue(CarManager, failure)) {
        Abandon(failure);
        LoadingScreen::Hide();
        co_return;
    }
    LoadSounds();
    RemoveExtraListenerCamera();
    // Room for every car's finish, so that crossing the line allocates nothing.
    m_Finishes.reserve(static_cast<size_t>(std::max<int32_t>(RunOptions::Current().CarCount, CarCount)) + 1);
    // The count-down's texts, ready before the label shows them.
    if (Text* label = MessageText.Get()) {
        for (const char* number : {"3", "2", "1"}) label->WarmTexts.emplace_back(number);
        label->WarmTexts.push_back(ToUpperInvariant(LocalizationManager::GetLocalizedText(k_GoTextId)));
    }

    std::vector<Track*> tracks = FindObjectsOfType<Track>();
    if (tracks.empty() || tracks.front()->WaypointCount() == 0) {
        Abandon(tracks.empty() ? "the level has no track" : "its first track is empty");
        LoadingScreen::Hide();
        co_return;
    }
    // Comes after the test for an empty track, because 0 waypoints would give 0 gaps and pass.
    if (const std::string road = RaceChecks::RoadProblem(*tracks.front()); !road.empty()) {
        Abandon(road);
        LoadingScreen::Hide();
        co_return;
    }
    // Needed before the grid is filled: SpawnCars_Coroutine ends with a first sort that reads this
    // table.
    m_IsSharedWaypoint = BuildSharedWaypointTable(tracks);
    m_WaypointCount = static_cast<int32_t>(m_IsSharedWaypoint.size());

    // Connected before the grid is spawned, so that no finish is missed.
    m_FinishedConnection = PositionTracker::CarFinishedRace.Subscribe(
        [this](PositionTracker& car) { OnCarFinishedRace(car); });

    co_await SpawnCars_Coroutine();
    if (HasFailed()) {
        LoadingScreen::Hide();
        co_return;
    }

    m_IsReady = true;
    LoadingScreen::Hide();

    for (int32_t i = 3; i >= 1; --i) {
        m_CountdownNumber = i;
        ShowMessage(std::to_string(i));
        // The number 3 takes clip 2 and the number 1 clip 0. With two clips listed, 3 is shown in
        // silence.
        if (static_cast<size_t>(i - 1) < m_CountdownClips.size()) PlayOnce(m_CountdownClips[static_cast<size_t>(i - 1)]);
        co_await Seconds{1.0f};
    }

    m_CountdownNumber = 0;
    PlayOnce(m_GoClip);
    ShowMessage(ToUpperInvariant(LocalizationManager::GetLocalizedText(k_GoTextId)));
    // Both clocks start in the same step and so agree until the player finishes. RaceStarted is
    // raised before StartRace, so its listeners run ahead of the controls being opened.
    m_StopwatchRunning = true;
    m_RaceClockRunning = true;
    RaceStarted.Raise();
    StartRace();
    co_await Seconds{2.0f};
    ShowMessage("");
}

Routine RaceManager::SpawnCars_Coroutine() {
    const Track& track = *FindObjectsOfType<Track>().front();
    const int32_t carCount = RunOptions::Current().CarCount >= 0 ? RunOptions::Current().CarCount : CarCount;
    if (const std::string count = RaceChecks::CarCountProblem(carCount); !count.empty()) {
        Abandon(count);
        co_return;
    }
    // A named value: GCC 12 destroys a temporary inside a co_await expression twice.
    const CarSpawner::Settings settings{.CatalogueKey = CarManager,
                                        .CarCount = carCount,
                                        .LateralSpawnDistance = LateralSpawnDistance,
                                        .LapCount = LapCount,
                                        .Race = GetGameObject()};
    std::string failure;
    co_await m_Spawner.SpawnCars_Coroutine(settings, track, failure);
    if (!failure.empty()) {
        Abandon(failure);
        co_return;
    }
    // The field is whatever carries a PositionTracker in the scene, so a car without one takes no
    // part in the standings.
    m_Cars.clear();
    const std::vector<PositionTracker*> field = FindObjectsOfType<PositionTracker>();
    for (PositionTracker* tracker : field) m_Cars.emplace_back(tracker);
    // Each driver has seen only the cars spawned before it; from now on every one sees them all.
    for (PositionTracker* tracker : field)
        if (CarAI* driver = tracker->GetComponent<CarAI>()) driver->SetOtherCars(field);
    m_Sorted.reserve(m_Cars.size());
    UpdatePlayerRacePosition();
}

void RaceManager::LoadSounds() {
    for (const std::string& key : CountdownSounds) m_CountdownClips.push_back(key.empty() ? nullptr : AudioClip::Load(key));
    if (!GoSound.empty()) m_GoClip = AudioClip::Load(GoSound);
}

void RaceManager::PlayOnce(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    if (AudioSource* source = GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

void RaceManager::OnUpdate() {
    if (m_StopwatchRunning) m_StopwatchTime += Time::DeltaTime();
    if (m_RaceClockRunning) m_RaceClock += Time::DeltaTime();
    UpdatePlayerRacePosition();
}

// Does its work at most every 0.2 seconds: a check at 10.0 sets the next for 10.2. Once the player
// has finished it returns at once, which holds the order and the place as they were.
void RaceManager::UpdatePlayerRacePosition() {
    if (m_PlayerFinishedRace) return;
    if (Time::GameTime() < m_NextCheckTime || m_Cars.empty()) return;
    m_NextCheckTime = Time::GameTime() + k_StandingsIntervalSeconds;
    // m_Cars still holds the last order, so the sort starts almost done and equal cars stay as
    // they were.
    m_Sorted.clear();
    for (const auto& car : m_Cars)
        if (car) m_Sorted.push_back(car.Get());
    SortStandings(m_Sorted, m_IsSharedWaypoint);
    // Cars that vanished (destroyed mid-race) drop out of the table here.
    m_Cars.resize(m_Sorted.size());
    for (size_t i = 0; i < m_Sorted.size(); ++i) m_Cars[i] = m_Sorted[i];
    m_PlayerRacePosition = PlayerPlace(m_Sorted);
}

void RaceManager::ShowMessage(const std::string& text) {
    if (Text* label = MessageText.Get()) label->SetText(text);
}

// Sets the reason that HasFailed looks at; with the level's name in front it cannot be empty. It
// does not end the start-up, so the caller must return.
void RaceManager::Abandon(const std::string& reason) {
    // Named by its file, so that the broken level is the one that gets mended.
    const Scene* scene = GetGameObject()->GetScene();
    const std::string level = scene && !scene->Path().empty() ? scene->Path() : std::string("the level");
    m_FailureReason = level + ": " + reason;
    Application::ReportFailure(level + ": the race cannot run: " + reason);
    m_StopwatchRunning = false;
}

int32_t RaceManager::FinishOrder(const PositionTracker& car) const {
    for (size_t i = 0; i < m_Finishes.size(); ++i)
        if (m_Finishes[i].Car == &car) return static_cast<int32_t>(i);
    return -1;
}

float RaceManager::FinishTime(const PositionTracker& car) const {
    const int32_t order = FinishOrder(car);
    return order >= 0 ? m_Finishes[static_cast<size_t>(order)].Time : 0.0f;
}

void RaceManager::StartRace() {
    for (const auto& car : m_Cars)
        if (car) SetCanControl(*car->GetGameObject(), true);
}

// A car is recorded once, its index in m_Finishes being its place over the line. If the player
// finishes at 80.0 and a rival 3.5 seconds later, the rival gets 83.5 from the race clock while
// the stopwatch rests at 80.0.
void RaceManager::OnCarFinishedRace(PositionTracker& car) {
    // The player's time is the stopwatch's; the others keep the race clock, which runs on.
    if (FinishOrder(car) < 0) m_Finishes.push_back({&car, car.IsPlayer() ? m_StopwatchTime : m_RaceClock});
    if (car.IsPlayer()) StartRoutine(PlayerFinishedRace_Coroutine());
    HandCarToAI(*car.GetGameObject());
}

Routine RaceManager::PlayerFinishedRace_Coroutine() {
    m_StopwatchRunning = false;
    // Set before the wait, so that the place and time raised after 3 seconds are those of the
    // finish.
    m_PlayerFinishedRace = true;
    if (GameObject* controls = ControlsCanvas.Get()) controls->SetActive(false);
    co_await Seconds{k_ResultDelaySeconds};
    RaceFinished.Raise(m_PlayerRacePosition, m_StopwatchTime);
}

void RaceManager::TogglePause() {
    m_Paused = !m_Paused;
    Time::SetTimeScale(m_Paused ? k_PausedTimeScale : 1.0f);
    SetMuteAll(m_Paused);
}

// The test makes a second Pause harmless, where TogglePause would set the race going again.
void RaceManager::Pause() {
    if (!m_Paused) TogglePause();
}

void RaceManager::Unpause() {
    if (m_Paused) TogglePause();
}

// Takes the given place as the result and then goes the way of a real finish. Without a player's
// car the place alone changes.
void RaceManager::DebugFinishRace(int32_t place) {
    m_PlayerRacePosition = place;
    if (PositionTracker* player = PlayerCar()) OnCarFinishedRace(*player);
}

// Leaving before the player's finish counts as an interruption, also when the race was refused at
// the start. The finish handler captures this object, so it must be disconnected here.
void RaceManager::OnDestroy() {
    if (!m_PlayerFinishedRace) RaceInterrupted.Raise();
    m_Spawner.ReleaseLoads();
    m_FinishedConnection.Disconnect();
}

void RaceManager::SetCanControl(GameObject& car, bool canControl) {
    if (CarController* controller = car.GetComponent<CarController>()) controller->CanControl = canControl;
}

void RaceManager::HandCarToAI(GameObject& car) {
    if (CarRespawnController* respawn = car.GetComponent<CarRespawnController>()) respawn->SetEnabled(false);
    if (CarAI* ai = car.GetComponent<CarAI>()) {
        ai->StopRacing();
        ai->SetActive(true);
    }
}

void RaceManager::SetMuteAll(bool muted) {
    if (VolumeControl* volume = VolumeController.Get()) volume->SetMuteAll(muted);
}

// The listener is what decides: a camera without one is left in place, and so is one under a
// ChaseCamera.
void RaceManager::RemoveExtraListenerCamera() {
    // A level may bring its own camera for editing; the race listens and looks through the car's.
    for (Camera* camera : FindObjectsOfType<Camera>()) {
        GameObject* object = camera->GetGameObject();
        if (!object->GetComponent<AudioListener>()) continue;
        if (object->GetComponentInParent<ChaseCamera>()) continue;
        Destroy(object);
    }
}

} // namespace podium
