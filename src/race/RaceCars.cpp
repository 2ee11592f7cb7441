// The race's dealings with the cars and the rest of the level: the catalogue, the grid, setting
// up each car, handing cars over at the finish, the loading screen, sound and quality.
#include "race/RaceManager.h"

#include "ai/CarAI.h"
#include "cars/CarManager.h"
#include "cars/CarRespawnController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RunOptions.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/PlayerInput.h"
#include "progress/SavedProgress.h"
#include "race/StartingGrid.h"
#include "scenes/LoadingScreen.h"
#include "settings/Preferences.h"
#include "settings/VolumeControl.h"
#include "track/PositionTracker.h"
#include "track/Track.h"

namespace podium {

void RaceManager::ApplyStoredQuality() { QualitySettings::SetQualityLevel(Preferences::Quality(), true); }

void RaceManager::ShowLoadingScreen(bool shown) {
    if (shown) LoadingScreen::Show();
    else LoadingScreen::Hide();
}

// Loads the catalogue and the countdown clips. Without a catalogue the loader's own error goes to
// Abandon; with one that lists 0 cars the text is made here. Init and the clips come after both
// tests, so a refused catalogue leaves m_CountdownClips as it was.
bool RaceManager::PrepareCatalogue() {
    std::string error;
    m_Catalogue = CarManager::Load(CarManager, error);
    if (!m_Catalogue || m_Catalogue->CarCount() == 0) {
        Abandon(m_Catalogue ? "the car catalogue " + CarManager + " lists no cars" : error);
        return false;
    }
    m_Catalogue->Init();
    // An empty key still takes a slot, as a null clip, so that clip i - 1 keeps belonging to the
    // number i. With the keys "a", "", "c" the number 2 is silent and 3 still plays c.
    for (const std::string& key : CountdownSounds) m_CountdownClips.push_back(key.empty() ? nullptr : AudioClip::Load(key));
    if (!GoSound.empty()) m_GoClip = AudioClip::Load(GoSound);
    return true;
}

void RaceManager::PlayOnce(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    if (AudioSource* source = GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

// Needs at least one Track in the scene, as it takes the first without asking. Cars are set down
// one after another, and the field is collected once the last has been dealt with.
Routine RaceManager::SpawnCars_Coroutine() {
    const std::vector<Track*> tracks = FindObjectsOfType<Track>();
    // A run option of 0 counts as a choice and gives an empty grid; a negative one leaves the
    // level's CarCount in force.
    const int32_t carCount = RunOptions::Current().CarCount >= 0 ? RunOptions::Current().CarCount : CarCount;
    const std::vector<GridSlot> slots = StartingGrid::Layout(*tracks.front(), carCount, LateralSpawnDistance);
    if (static_cast<int32_t>(slots.size()) < carCount) {
        Abandon("the starting grid does not fit on " + tracks.front()->GetGameObject()->Name);
        co_return;
    }
    // A stored choice outside the catalogue (it shrank, or the store was edited) drives car 0.
    const int32_t selected = m_Catalogue->ValidIndexOrFirst(SavedProgress::SelectedCar());
    for (int32_t i = 0; i < carCount; ++i) {
        // The player has the last slot: of 6 cars, 0 to 4 are AI cars and 5 is the player's.
        const bool isPlayer = i == carCount - 1;
        const int32_t model = isPlayer ? selected : GetRandomAICarIndex(selected, m_Catalogue->CarCount());
        const GridSlot& slot = slots[static_cast<size_t>(i)];
        co_await SpawnCar_Coroutine(model, slot.Position, slot.Forward, !isPlayer);
    }
    // A missing AI car just leaves a gap, but the player's is required. m_PlayerCar holds its
    // PositionTracker, so a car placed without one is refused here too.
    if (carCount > 0 && !m_PlayerCar) {
        Abandon("the player's car could not be put on the grid");
        co_return;
    }
    m_Cars.clear();
    for (PositionTracker* tracker : FindObjectsOfType<PositionTracker>()) m_Cars.emplace_back(tracker);
    m_Sorted.reserve(m_Cars.size());
    UpdatePlayerRacePosition();
}

// Position and direction come by value because the coroutine outlives the call across its waits. A
// car that fails to load or to be placed is logged and left out of m_Spawned, with no event
// raised.
Routine RaceManager::SpawnCar_Coroutine(int32_t idx, Vector3 pos, Vector3 fwd, bool isAI) {
    AssetHandle load = m_Catalogue->LoadCarAssetAsync(idx);
    m_TrackedOperationHandles.push_back(load);
    co_await load;
    if (!load.Succeeded()) {
        // The grid goes on without it rather than waiting for a car that never comes.
        Log::Error("car " + std::to_string(idx) + " (" + load.Key() + ") could not be loaded: " + load.Error());
        co_return;
    }
    AssetHandle made = m_Catalogue->InstantiateCarAsync(idx, pos, math::Identity());
    m_TrackedOperationHandles.push_back(made);
    co_await made;
    GameObject* car = made.Instance();
    if (!car) {
        Log::Error("car " + std::to_string(idx) + " (" + made.Key() + ") could not be placed: " + made.Error());
        co_return;
    }
    const Quaternion facing = math::LookRotation(fwd, math::k_Up);
    if (Rigidbody* body = car->GetComponent<Rigidbody>()) body->SetRotation(facing);
    else car->GetTransform().SetRotation(facing);

    // The car's sounds play through the race's own mixer group.
    std::shared_ptr<AudioMixerGroup> group;
    if (AudioSource* own = GetComponent<AudioSource>()) group = own->OutputAudioMixerGroup();
    if (EngineSound* engine = car->GetComponentInChildren<EngineSound>(true)) {
        for (AudioSource* source : {engine->OnLoadSource(), engine->OffLoadSource()})
            if (source) source->SetOutputAudioMixerGroup(group);
    }
    for (AudioSource* source : GetGameObject()->GetComponentsInChildren<AudioSource>(true))
        source->SetOutputAudioMixerGroup(group);

    CarController* controller = car->GetComponent<CarController>();
    if (controller) {
        // The car stands on the grid until SetCanControl opens its controller.
        controller->CanControl = false;
        controller->UseRevLimiter = false;
        controller->UseExhaustFlame = false;
        controller->UseNitrous = true;
        controller->UseTurbo = false;
        controller->HighSpeedSteerAngleAtSpeed = 300.0f;
    }
    PositionTracker* tracker = car->GetComponent<PositionTracker>();
    if (!isAI) {
        if (controller) {
            controller->SteeringSensitivity = Preferences::SteeringSensitivity();
            CarController::SetPlayerVehicle(controller);
            // Keyboard and gamepad; the on-screen controls feed the same controller.
            if (!RunOptions::Current().Autopilot && !car->GetComponent<PlayerInput>()) car->AddComponent<PlayerInput>();
        }
        m_PlayerCar = tracker;
        if (tracker) tracker->SetIsPlayer(true);
        // Raised before the car is in m_Spawned and before CarSpawned, so a listener cannot look
        // it up there yet.
        PlayerCarSpawned.Raise(*car);
        const auto cameras = FindObjectsOfType<ChaseCamera>();
        if (!cameras.empty()) {
            ChaseCamera& camera = *cameras.front();
            camera.SetTarget(car);
            Transform& t = camera.GetTransform();
            const Transform& target = car->GetTransform();
            // Starts the camera 10 behind the car and 1 above it: a car at (0, 0, 50) facing +z
            // puts it at (0, 1, 40), and the next line turns it to the car.
            t.SetPosition(target.Position() - target.Forward() * 10.0f + Vector3(0.0f, 1.0f, 0.0f));
            t.SetRotation(math::LookRotation(target.Position() - t.Position(), math::k_Up));
        }
    }
    if (CarAI* ai = car->GetComponent<CarAI>()) {
        ai->SetActive(isAI || RunOptions::Current().Autopilot);
        // A draw of -2 gives 0.8, 0 gives 1.0 and 2 gives 1.2, so the drivers differ from one
        // another.
        ai->SetAggressivityModifier(1.0f + 0.1f * static_cast<float>(Random::Range(-2, 3)));
    }
    if (CarRespawnController* respawn = car->GetComponent<CarRespawnController>())
        respawn->SetIsAI(isAI || RunOptions::Current().Autopilot);
    // Listed before the event, so that a CarSpawned handler finds the car in m_Spawned; the lap
    // target is set after the handlers have run.
    m_Spawned.push_back({car, idx, isAI});
    CarSpawned.Raise(*car, isAI);
    if (tracker) tracker->SetTargetLapCount(LapCount);
    co_await NextFrame{};
}

void RaceManager::SetCanControl(GameObject& car, bool canControl) {
    if (CarController* controller = car.GetComponent<CarController>()) controller->CanControl = canControl;
}

// StopRacing comes before SetActive, so a driver that was idle, as the player's is without
// autopilot, is already out of racing when it wakes.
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

// Destroys a camera's whole object when it holds an AudioListener, unless a ChaseCamera is found
// through its parents; a camera without a listener stays.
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
