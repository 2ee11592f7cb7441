#include "race/CarSpawner.h"

#include "ai/CarAI.h"
#include "cars/CarManager.h"
#include "cars/CarRespawnController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RunOptions.h"
#include "platform/core/Scene.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/PlayerInput.h"
#include "progress/SavedProgress.h"
#include "race/RaceChecks.h"
#include "race/RaceManager.h"
#include "race/StartingGrid.h"
#include "settings/Preferences.h"
#include "track/PositionTracker.h"
#include "track/Track.h"

#include <algorithm>

namespace podium {

namespace {
// The chase camera starts this far behind and above the player's car.
constexpr float k_CameraSetBackMetres = 10.0f;
constexpr float k_CameraLiftMetres = 1.0f;
} // namespace

bool CarSpawner::LoadCatalogue(const std::string& key, std::string& failure) {
    std::string error;
    m_Catalogue = CarManager::Load(key, error);
    if (!m_Catalogue || m_Catalogue->CarCount() == 0) {
        failure = m_Catalogue ? "the car catalogue " + key + " lists no cars" : error;
        return false;
    }
    m_Catalogue->Init();
    return true;
}

int32_t CarSpawner::GetRandomAICarIndex(int32_t playerCarIndex, int32_t carCount) {
    return Random::Range(std::max(0, playerCarIndex - 5), std::min(carCount, playerCarIndex + 5));
}

Routine CarSpawner::SpawnCars_Coroutine(Settings settings, const Track& track, std::string& failure) {
    const int32_t carCount = settings.CarCount;
    const std::vector<GridSlot> slots = StartingGrid::Layout(track, carCount, settings.LateralSpawnDistance);
    if (static_cast<int32_t>(slots.size()) < carCount) {
        failure = "the starting grid does not fit on " + track.GetGameObject()->Name;
        co_return;
    }
    // A stored choice outside the catalogue (it shrank, or the store was edited) drives car 0.
    const int32_t selected = m_Catalogue->ValidIndexOrFirst(SavedProgress::SelectedCar());
    // The models are drawn now, before the first load, and the cars are set down together once
    // every model is in, so the trackers' and drivers' draws come on that one frame too. How many
    // frames the loads take (a busy machine, a window's real time) then changes nothing: the
    // same seed gives the same cars in the same slots with the same drivers, and every car has
    // settled as far as the others when the count-down begins.
    std::vector<PlannedCar> plan;
    plan.reserve(static_cast<size_t>(carCount));
    for (int32_t i = 0; i < carCount; ++i) {
        const bool isPlayer = i == carCount - 1;
        const int32_t model = isPlayer ? selected : GetRandomAICarIndex(selected, m_Catalogue->CarCount());
        plan.push_back({model, !isPlayer, {}});
    }
    m_LoadedCount = 0;
    for (PlannedCar& car : plan) {
        car.Load = m_Catalogue->LoadCarAssetAsync(car.CatalogueIndex);
        m_TrackedOperationHandles.push_back(car.Load);
        co_await car.Load;
        if (!car.Load.Succeeded()) {
            // The grid goes on without it rather than waiting for a car that never comes.
            Log::Error("car " + std::to_string(car.CatalogueIndex) + " (" + car.Load.Key() + ") could not be loaded: " +
                       car.Load.Error());
        }
        ++m_LoadedCount;
    }
    for (size_t i = 0; i < plan.size(); ++i) {
        if (!plan[i].Load.Succeeded()) continue;
        PlaceCar(settings, plan[i], slots[i], failure);
        if (!failure.empty()) co_return;
    }
    // Two frames before the count-down, as long as a car stood on the grid when it was set down
    // the frame its load landed: the trackers take their first look meanwhile, and a lone car
    // starts its race from the same state as it always has.
    for (int frame = 0; frame < 2 && !m_Spawned.empty(); ++frame) co_await NextFrame{};
    if (carCount > 0 && !m_PlayerCar) failure = "the player's car could not be put on the grid";
}

void CarSpawner::PlaceCar(const Settings& settings, const PlannedCar& planned, const GridSlot& slot, std::string& failure) {
    const GameObject* model = planned.Load.Template();
    if (!model) return;
    GameObject* car = Instantiate(*model, slot.Position, math::LookRotation(slot.Forward, math::k_Up));
    if (!car) {
        Log::Error("car " + std::to_string(planned.CatalogueIndex) + " (" + planned.Load.Key() + ") could not be placed");
        return;
    }
    // A model that cannot drive would sit on the grid until the race is cut off.
    if (const std::string problem = RaceChecks::CarModelProblem(*car); !problem.empty()) {
        failure = planned.Load.Key() + ": " + problem;
        return;
    }
    RouteSound(*car, settings.Race);
    HoldController(*car);
    if (!planned.IsAI) SetUpPlayer(*car);
    SetUpDriver(*car, planned.IsAI);
    m_Spawned.push_back({car, planned.CatalogueIndex, planned.IsAI});
    RaceManager::CarSpawned.Raise(*car, planned.IsAI);
    if (PositionTracker* tracker = car->GetComponent<PositionTracker>()) tracker->SetTargetLapCount(settings.LapCount);
}

void CarSpawner::RouteSound(GameObject& car, GameObject* race) const {
    // The car's sounds, and the race's own, play through the race's mixer group (the effects).
    std::shared_ptr<AudioMixerGroup> group;
    if (AudioSource* own = race ? race->GetComponent<AudioSource>() : nullptr) group = own->OutputAudioMixerGroup();
    if (EngineSound* engine = car.GetComponentInChildren<EngineSound>(true)) {
        for (AudioSource* source : {engine->OnLoadSource(), engine->OffLoadSource()})
            if (source) source->SetOutputAudioMixerGroup(group);
    }
    // Sources wired to a group of their own in the scene keep it (the race's music plays through
    // the music group); the rest follow the race.
    auto follow = [&group](GameObject& root) {
        for (AudioSource* source : root.GetComponentsInChildren<AudioSource>(true))
            if (!source->OutputAudioMixerGroup()) source->SetOutputAudioMixerGroup(group);
    };
    follow(car);
    if (race) follow(*race);
}

void CarSpawner::HoldController(GameObject& car) {
    CarController* controller = car.GetComponent<CarController>();
    if (!controller) return;
    controller->CanControl = false;  // the race lets go at the start signal
    controller->UseRevLimiter = false;
    controller->UseExhaustFlame = false;
    controller->UseNitrous = true;
    controller->UseTurbo = false;
    controller->HighSpeedSteerAngleAtSpeed = 300.0f;
}

void CarSpawner::SetUpPlayer(GameObject& car) {
    if (CarController* controller = car.GetComponent<CarController>()) {
        Preferences::ApplySteeringSensitivity(controller);
        CarController::SetPlayerVehicle(controller);
        // Keyboard and gamepad; the on-screen controls feed the same controller.
        if (!RunOptions::Current().Autopilot && !car.GetComponent<PlayerInput>()) car.AddComponent<PlayerInput>();
    }
    PositionTracker* tracker = car.GetComponent<PositionTracker>();
    m_PlayerCar = tracker;
    if (tracker) tracker->SetIsPlayer(true);
    RaceManager::PlayerCarSpawned.Raise(car);
    PlaceChaseCamera(car);
}

void CarSpawner::SetUpDriver(GameObject& car, bool isAI) {
    // On autopilot the player's car races on its driver and is watched like an opponent's.
    const bool driven = isAI || RunOptions::Current().Autopilot;
    if (CarAI* ai = car.GetComponent<CarAI>()) {
        ai->SetActive(driven);
        ai->SetAggressivityModifier(1.0f + 0.1f * static_cast<float>(Random::Range(-2, 3)));
    }
    if (CarRespawnController* respawn = car.GetComponent<CarRespawnController>()) respawn->SetIsAI(driven);
}

void CarSpawner::PlaceChaseCamera(GameObject& car) {
    const auto cameras = FindObjectsOfType<ChaseCamera>();
    if (cameras.empty()) return;
    ChaseCamera& camera = *cameras.front();
    camera.SetTarget(&car);
    Transform& t = camera.GetTransform();
    const Transform& target = car.GetTransform();
    t.SetPosition(target.Position() - target.Forward() * k_CameraSetBackMetres + Vector3(0.0f, k_CameraLiftMetres, 0.0f));
    t.SetRotation(math::LookRotation(target.Position() - t.Position(), math::k_Up));
}

const CarSpawner::SpawnedCar* CarSpawner::SpawnInfo(const GameObject& car) const {
    for (const SpawnedCar& spawned : m_Spawned)
        if (spawned.Car.Get() == &car) return &spawned;
    return nullptr;
}

void CarSpawner::ReleaseLoads() {
    for (AssetHandle& handle : m_TrackedOperationHandles) AssetLoader::Release(handle);
    m_TrackedOperationHandles.clear();
}

} // namespace podium
