#pragma once
// The starting grid behind the finish line: two cars a row, rows 15 m apart measured back along
// the ring from 5 m behind waypoint 0, so a grid follows the track around a bend; a row's second
// car stands on the other side and a further 15 m straight back.
#include "platform/core/Math.h"

#include <vector>

namespace podium {

class Track;

struct GridSlot {
    Vector3 Position{0.0f};
    Vector3 Forward{0.0f, 0.0f, 1.0f};  // the direction of the segment the car stands on
};

class StartingGrid {
public:
    static constexpr float k_FirstRowDistanceM = 5.0f;
    static constexpr float k_RowSpacingM = 15.0f;
    static constexpr float k_SecondCarSetBackM = 15.0f;
    static constexpr int k_CarsPerRow = 2;
    static constexpr float k_LiftM = 1.0f;

    // Slots in spawn order: slot i is the i-th car spawned (the player's car is the last). Empty
    // when the track is empty or the grid does not fit behind the line (then an error is logged).
    static std::vector<GridSlot> Layout(const Track& track, int carCount, float lateralSpawnDistance);
};

} // namespace podium
