// `podium --telemetry FILE` with a scripted drive: one row per frame for the player's car, and the
// rows agree with one another as the car's motion does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Row {
    long Frame;
    double Time, X, Y, Z, SpeedKph, Roll, Pitch, Yaw, YawRate, Steer, Gas, Brake, Handbrake;
    int Wheels, Lap, Segment, Place, Respawns;
};

std::vector<Row> ReadRows(const fs::path& path, std::string& header) {
    std::ifstream in(path);
    std::getline(in, header);
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        Row r{};
        char c;
        std::istringstream s(line);
        s >> r.Frame >> c >> r.Time >> c >> r.X >> c >> r.Y >> c >> r.Z >> c >> r.SpeedKph >> c >> r.Roll >> c >> r.Pitch >> c >>
            r.Yaw >> c >> r.YawRate >> c >> r.Steer >> c >> r.Gas >> c >> r.Brake >> c >> r.Handbrake >> c >> r.Wheels >> c >>
            r.Lap >> c >> r.Segment >> c >> r.Place >> c >> r.Respawns;
        if (s) rows.push_back(r);
    }
    return rows;
}

TEST(Telemetry, RowsFollowTheCarThroughAScriptedDrive) {
    const fs::path dir = fs::temp_directory_path() / ("podium-telemetry-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Gas from the first frame; a tap of right steering once the car is rolling, short enough to
    // keep it on the straight.
    std::ofstream(dir / "drive.txt") << "1 key down up\n500 key down right\n510 key up right\n";
    const std::string command = std::string(PODIUM_BINARY_DIR) + "/bin/podium --headless --scene levels/circuit1.json" +
                                " --frames 700 --input " + (dir / "drive.txt").string() + " --telemetry " +
                                (dir / "drive.csv").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string header;
    const std::vector<Row> rows = ReadRows(dir / "drive.csv", header);
    fs::remove_all(dir);
    EXPECT_EQ(header,
              "frame,time,x,y,z,speed_kmh,roll_deg,pitch_deg,yaw_deg,yaw_rate_dps,steer,gas,brake,handbrake,"
              "wheels_on_ground,lap,segment,place,respawns");
    ASSERT_GT(rows.size(), 600u) << "a row for every frame with the player's car";
    EXPECT_EQ(rows.back().Frame, 700);
    double fastest = 0.0;
    bool steered = false;
    bool ranked = false;
    for (size_t i = 1; i < rows.size(); ++i) {
        const Row& a = rows[i - 1];
        const Row& b = rows[i];
        ASSERT_EQ(b.Frame, a.Frame + 1);
        EXPECT_NEAR(b.Time - a.Time, 1.0 / 60.0, 1e-3);
        // The distance between rows is what the speed column says the car covered.
        const double covered = std::hypot(b.X - a.X, b.Z - a.Z) / (b.Time - a.Time) * 3.6;
        EXPECT_NEAR(covered, b.SpeedKph, 3.0 + 0.05 * b.SpeedKph) << "frame " << b.Frame;
        // 0 while the cars stand on the grid before the race is ready, then ranked for good.
        if (ranked || b.Frame > rows.front().Frame + 2) {
            EXPECT_GE(b.Place, 1) << "frame " << b.Frame;
        }
        ranked = ranked || b.Place >= 1;
        EXPECT_LE(b.Place, 6);
        EXPECT_LT(std::fabs(b.Roll), 15.0) << "upright on the straight";
        fastest = std::max(fastest, b.SpeedKph);
        steered = steered || b.Steer > 0.2;
        if (b.Frame > 30) {
            EXPECT_EQ(b.Gas, 1.0) << "the held key";
        }
    }
    EXPECT_GT(fastest, 60.0) << "it drove";
    EXPECT_GE(rows.back().Wheels, 2) << "on its wheels at the end";
    EXPECT_TRUE(steered) << "the steering key shows";
}

} // namespace
