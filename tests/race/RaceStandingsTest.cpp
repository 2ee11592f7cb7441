#include "race/RaceStandings.h"

#include <gtest/gtest.h>

#include <string>

namespace podium {
namespace {

struct FakeCar {
    std::string Name;
    int LapValue = 0;
    int32_t Segment = 0;
    float Along = 0.0f;
    float ToFinish = 0.0f;
    bool Finished = false;
    bool Player = false;
    bool FinishedRace() const { return Finished; }
    int Lap() const { return LapValue; }
    int32_t CurrentSegmentIdx() const { return Segment; }
    float GetDistanceAlongSegment() const { return Along; }
    float GetDistanceToFinish() const { return ToFinish; }
    bool IsPlayer() const { return Player; }
};

std::string Order(const std::vector<FakeCar*>& cars) {
    std::string out;
    for (const FakeCar* c : cars) out += c->Name;
    return out;
}

const std::vector<bool> k_AllShared(20, true);

TEST(RaceStandings, SharedWaypointsCompareSegmentsThenDistanceAlong) {
    FakeCar a{"a", 0, 5, 1.0f}, b{"b", 0, 7, 0.5f}, c{"c", 0, 5, 2.0f}, d{"d", 0, 5, 2.0f};
    std::vector<FakeCar*> cars = {&a, &b, &c, &d};
    SortStandings(cars, k_AllShared);
    EXPECT_EQ(Order(cars), "bcda") << "equal distances keep their order (c before d)";
    cars = {&d, &c};
    SortStandings(cars, k_AllShared);
    EXPECT_EQ(Order(cars), "dc");
}

TEST(RaceStandings, LapsComeFirst) {
    FakeCar behind{"x", 1, 3, 0.0f}, ahead{"y", 0, 19, 5.0f};
    std::vector<FakeCar*> cars = {&ahead, &behind};
    SortStandings(cars, k_AllShared);
    EXPECT_EQ(Order(cars), "xy");
}

TEST(RaceStandings, AwayFromSharedWaypointsTheDistanceToFinishDecides) {
    std::vector<bool> shared(20, true);
    for (int i = 10; i < 15; ++i) shared[i] = false;
    // b's segment is higher, but a's is not shared: the remaining distance decides.
    FakeCar a{"a", 0, 12, 0.0f, 100.0f}, b{"b", 0, 15, 0.0f, 120.0f};
    std::vector<FakeCar*> cars = {&b, &a};
    SortStandings(cars, shared);
    EXPECT_EQ(Order(cars), "ab");
    // Running indices past the ring's size are taken modulo it.
    FakeCar c{"c", 0, 32, 0.0f, 50.0f}, d{"d", 0, 36, 0.0f, 80.0f};
    cars = {&c, &d};
    SortStandings(cars, shared);
    EXPECT_EQ(Order(cars), "cd") << "32 mod 20 = 12 is not shared, so d's higher index does not count";
    // Both at shared indices once taken modulo the ring: the running index decides.
    FakeCar e{"e", 0, 36, 0.0f, 80.0f}, f{"f", 0, 37, 0.0f, 90.0f};
    cars = {&e, &f};
    SortStandings(cars, shared);
    EXPECT_EQ(Order(cars), "fe");
}

TEST(RaceStandings, ACarStillOnTheGridIsBehindEveryCarThatHasCrossedTheLine) {
    // A ring of 20 whose waypoints 10 to 14 differ between the level's lines. The grid waits just
    // below 20; the leaders have crossed the line and reached the stretch where the lines part,
    // where the remaining distance within a lap would put the waiting cars ahead.
    std::vector<bool> shared(20, true);
    for (int i = 10; i < 15; ++i) shared[i] = false;
    FakeCar waiting{"w", 0, 18, 2.0f, 30.0f}, player{"p", 0, 19, 1.0f, 20.0f, false, true};
    FakeCar leader{"l", 0, 32, 0.0f, 150.0f}, second{"s", 0, 31, 3.0f, 160.0f};
    struct Case {
        const char* Name;
        std::vector<FakeCar*> Start;
        std::string Expected;
        int32_t PlayerPlace;
    };
    const Case cases[] = {
        {"all on the grid", {&waiting, &player}, "pw", 0},
        {"two across, two waiting", {&waiting, &player, &second, &leader}, "lspw", 2},
        {"listed leaders first", {&leader, &second, &player, &waiting}, "lspw", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<FakeCar*> cars = c.Start;
        SortStandings(cars, shared);
        EXPECT_EQ(Order(cars), c.Expected);
        EXPECT_EQ(PlayerPlace(cars), c.PlayerPlace);
    }
}

TEST(RaceStandings, FinishedCarsNeverMove) {
    FakeCar done{"f", 2, 40, 0.0f, 0.0f, true};
    FakeCar fast{"g", 1, 38, 0.0f};
    FakeCar slow{"s", 1, 30, 0.0f};
    std::vector<FakeCar*> cars = {&slow, &done, &fast};
    SortStandings(cars, k_AllShared);
    EXPECT_EQ(Order(cars), "sfg") << "nothing crosses a finished car";
}

TEST(RaceStandings, PlayerPlace) {
    FakeCar a{"a"}, b{"b"}, p{"p"};
    p.Player = true;
    std::vector<FakeCar*> cars = {&a, &b, &p};
    EXPECT_EQ(PlayerPlace(cars), 2);
    p.Player = false;
    EXPECT_EQ(PlayerPlace(cars), 2) << "no player: the last place";
}

} // namespace
} // namespace podium
