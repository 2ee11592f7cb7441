#pragma once
// Puts a race's cars on the grid: loads the car catalogue, lays the grid out behind the line, draws
// every slot's model, loads the models one after another and then sets the cars down
// together on one frame (the opponents first, the player's car last at the back), each facing
// along the road. Every car is set up as it lands: its sound through the race's mixer group, its
// controller held until the start, the player's car given the player's settings, input and the
// chase camera, each driver's temper drawn, the lap target set; then the spawn events are raised.
// The opponents' models are drawn from the catalogue near the player's car.
#include "platform/assets/AssetLoader.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace podium {

class CarManager;
class GameObject;
class PositionTracker;
class Track;
struct GridSlot;

class CarSpawner {
public:
    struct SpawnedCar {
        Ref<GameObject> Car;
        int32_t CatalogueIndex = -1;
        bool IsAI = true;
    };

    // What the race asks for: the catalogue's asset key, the cars on the grid, the sideways
    // distance between the two cars of a row, the laps to race, and the race's own object (its
    // audio source's mixer group is the cars' too).
    struct Settings {
        std::string CatalogueKey;
        int32_t CarCount = 6;
        float LateralSpawnDistance = 8.0f;
        int32_t LapCount = 2;
        GameObject* Race = nullptr;
    };

    // False with the reason when the catalogue cannot be read or lists no cars.
    bool LoadCatalogue(const std::string& key, std::string& failure);
    // Spans frames; leaves `failure` set when the grid does not fit, a car's model has no wheels to
    // drive on, or the player's car could not be placed (a car that fails to load is logged and
    // the grid goes on without it).
    Routine SpawnCars_Coroutine(Settings settings, const Track& track, std::string& failure);

    PositionTracker* PlayerCar() const { return m_PlayerCar.Get(); }
    const std::vector<SpawnedCar>& Spawned() const { return m_Spawned; }
    const SpawnedCar* SpawnInfo(const GameObject& car) const;
    // Car models loaded so far, the failed ones included (the loading screen's progress).
    int32_t LoadedCount() const { return m_LoadedCount; }
    // Lets go of every load the grid made.
    void ReleaseLoads();

    // A random catalogue index near the player's: up to five below and four above.
    static int32_t GetRandomAICarIndex(int32_t playerCarIndex, int32_t carCount);

private:
    // One slot of the grid as drawn before anything loads.
    struct PlannedCar {
        int32_t CatalogueIndex = -1;
        bool IsAI = true;
        AssetHandle Load;
    };

    // Sets a loaded car down in its slot; leaves `failure` set when the car's model cannot drive.
    void PlaceCar(const Settings& settings, const PlannedCar& planned, const GridSlot& slot, std::string& failure);
    void RouteSound(GameObject& car, GameObject* race) const;
    static void HoldController(GameObject& car);
    void SetUpPlayer(GameObject& car);
    static void SetUpDriver(GameObject& car, bool isAI);
    static void PlaceChaseCamera(GameObject& car);

    std::shared_ptr<CarManager> m_Catalogue;
    std::vector<AssetHandle> m_TrackedOperationHandles;
    std::vector<SpawnedCar> m_Spawned;
    Ref<PositionTracker> m_PlayerCar;
    int32_t m_LoadedCount = 0;
};

} // namespace podium
