#pragma once
// What a level and its cars must hold before a race is worth running, checked as the race starts:
// a level that cannot be raced is refused with the reason at once, instead of running until the
// time limit cuts it off. Each check returns the problem in words, or an empty string.
#include <cstdint>
#include <string>

namespace podium {

class GameObject;
class Track;

namespace RaceChecks {

// The most cars a grid is laid out for (the simulation's own limit too).
constexpr int32_t k_MaxCars = 100;

// Something solid under every waypoint of the track the cars race on: a level without a road, or
// whose road could not be built, leaves the cars nothing to stand on.
std::string RoadProblem(const Track& track);
// A grid of 0 to k_MaxCars cars. An empty grid still counts down and runs the clocks (a race
// nobody drives in); what races whole races refuses it itself, as it could never finish.
std::string CarCountProblem(int32_t carCount);
// A car model stands on wheels, each with a radius above 0.
std::string CarModelProblem(const GameObject& car);

} // namespace RaceChecks
} // namespace podium
