#pragma once
// The live standings: cars are ranked pairwise, leader first. Completed laps count first, then the
// lap each car is on (a car on the grid has not begun one); where both cars stand at waypoints that
// every track of the level shares, running segment indices and the distance along the segment
// decide; elsewhere the remaining distance to the finish line.
// Finished cars never move. All comparisons are strict, so equal cars keep their order.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace podium {

// Car is anything with FinishedRace(), Lap(), CurrentSegmentIdx(), GetDistanceAlongSegment() and
// GetDistanceToFinish() (the position tracker; simple fakes in tests).
template <class Car>
bool ShouldSwap(Car& car0, Car& car1, const std::vector<bool>& isSharedWaypoint) {
    if (car0.FinishedRace() || car1.FinishedRace()) return false;
    if (car0.Lap() != car1.Lap()) return car1.Lap() > car0.Lap();
    const int32_t count = static_cast<int32_t>(isSharedWaypoint.size());
    const int32_t s0 = car0.CurrentSegmentIdx();
    const int32_t s1 = car1.CurrentSegmentIdx();
    // The lap a car is on, from its running index: a car still waiting behind the line (just below
    // n) is behind every car that has crossed it, whatever the distances within a lap say.
    if (count > 0 && s0 / count != s1 / count) return s1 / count > s0 / count;
    if (count > 0 && isSharedWaypoint[s0 % count] && isSharedWaypoint[s1 % count]) {
        if (s1 != s0) return s1 > s0;
        return car1.GetDistanceAlongSegment() > car0.GetDistanceAlongSegment();
    }
    return car1.GetDistanceToFinish() < car0.GetDistanceToFinish();
}

// Exchange passes over neighbours until one pass changes nothing, at most count + 1 passes: the
// comparison is not a strict order (finished cars are fixed, two measures are mixed), so the bound
// keeps a sequence that never settles from running on.
template <class Car>
void SortStandings(std::vector<Car*>& cars, const std::vector<bool>& isSharedWaypoint) {
    const size_t count = cars.size();
    if (count < 2) return;
    for (size_t pass = 0; pass < count + 1; ++pass) {
        bool swapped = false;
        for (size_t j = 0; j + 1 < count; ++j) {
            if (ShouldSwap(*cars[j], *cars[j + 1], isSharedWaypoint)) {
                std::swap(cars[j], cars[j + 1]);
                swapped = true;
            }
        }
        if (!swapped) return;
    }
}

// The player's place, 0 for first; count - 1 when no car is the player's.
template <class Car>
int32_t PlayerPlace(const std::vector<Car*>& cars) {
    for (size_t i = 0; i < cars.size(); ++i)
        if (cars[i]->IsPlayer()) return static_cast<int32_t>(i);
    return static_cast<int32_t>(cars.size()) - 1;
}

} // namespace podium
