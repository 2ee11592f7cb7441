/*
 * Fills a simulation result by hand, without running a race, and checks that the flip counts reach
 * both the text table and the JSON.
 */
#include "commands/RaceSimulation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace podium {
namespace {

// Each car's flips stand in the table beside its respawns, and in the JSON.
TEST(SimulationOutput, TableAndJsonCarryEachCarsFlips) {
    SimulationResult result;
    SimulatedRace race;
    race.Completed = true;
    SimulatedCar steady;
    steady.Car = "Steady";
    steady.Place = 1;
    steady.Finished = true;
    // Copied from the steady car, so the two differ only in name, place, respawns and flips.
    SimulatedCar roller = steady;
    roller.Car = "Roller";
    roller.Place = 2;
    roller.Respawns = 2;
    roller.Flips = 3;
    race.Cars = {steady, roller};
    result.Races.push_back(race);

    const std::string table = RaceSimulation::FormatTable(result);
    EXPECT_NE(table.find("respawns  flips  nitro"), std::string::npos) << table;
    const size_t row = table.find("Roller");
    ASSERT_NE(row, std::string::npos);
    const std::string line = table.substr(row, table.find('\n', row) - row);
    // The spaces are part of the check: 2 is right-aligned under the eight letters of "respawns",
    // then two spaces, then 3 under the five of "flips".
    EXPECT_NE(line.find("       2      3  "), std::string::npos) << line;

    const nlohmann::json json = nlohmann::json::parse(RaceSimulation::FormatJson(result));
    EXPECT_EQ(json["races"][0]["cars"][0]["flips"], 0);
    EXPECT_EQ(json["races"][0]["cars"][1]["flips"], 3);
}

} // namespace
} // namespace podium
