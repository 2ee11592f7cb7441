// A person on a keyboard, driving the player's car through the race's own controls: only the arrow
// keys, each changed at most ten times a second, every decision taken on what the road and the car
// looked like a tenth of a second before. It reads the road ahead as a driver sees it (the centre
// line and the car's pose) and nothing of the physics. Two laps of every circuit of the catalogue,
// against the opponents' driver on the same car alone on the same circuit.
#include "support/Catalogue.h"
#include "support/EngineFixture.h"

#include "cars/CarRespawnController.h"
#include "platform/app/FrameRunner.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SteeringRamp.h"
#include "race/RaceManager.h"
#include "track/PositionTracker.h"
#include "track/Track.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace podium {
namespace {

constexpr int k_FramesPerDecision = 6;   // ten decisions a second at 60 frames a second
constexpr int k_ReactionFrames = 6;      // a decision reaches the keys 0.1 s after what it saw

struct KeysDown {
    bool Left = false, Right = false, Gas = false, Brake = false;
};

// What the driver sees, and what it presses about it.
class KeyboardDriver {
public:
    explicit KeyboardDriver(const Track& track) : m_Track(track) {}

    // The keys the hands hold this frame, and how far the wheel has gone with them.
    void Feel(const KeysDown& keys, float speedKph) {
        m_Held = (keys.Right ? 1.0f : 0.0f) - (keys.Left ? 1.0f : 0.0f);
        m_Feel.Update(m_Held, speedKph, 1.0f / 60.0f);
    }

    KeysDown Decide(const CarController& car, int32_t segment) {
        const Transform& pose = car.GetTransform();
        const Vector3 at = pose.Position();
        const float speed = std::max(car.Speed(), 0.0f) / 3.6f;
        const int32_t n = m_Track.WaypointCount();
        segment = ((segment % n) + n) % n;

        // Steering: towards a point on the centre line about a second ahead, allowing for how fast
        // the nose is already swinging (seen from the last look), as a driver lets a turn run on.
        const float reach = std::clamp(k_ReachSeconds * speed, 12.0f, 60.0f);
        const Vector3 aim = AlongCentreLine(at, segment, reach);
        const Vector3 heading = math::Horizontal(pose.Forward());
        const float error = math::SignedAngle(heading, math::Horizontal(aim - at), math::k_Up);
        const float swing = m_HasLook ? math::SignedAngle(m_LastHeading, heading, math::k_Up) / k_LookSeconds : 0.0f;
        m_LastHeading = heading;
        m_HasLook = true;
        const float ahead = error - swing * k_AnticipationSeconds;
        // The steering that arc asks for, as a share of full lock at this speed (lock shrinks with
        // speed, as a driver soon learns).
        const float lockDeg = 38.0f - 30.0f * std::min(car.Speed() / 200.0f, 1.0f);
        const float wantDeg = std::atan(2.0f * k_WheelbaseM * std::sin(ahead * math::k_Deg2Rad) / reach) * math::k_Rad2Deg;
        const float want = std::clamp(wantDeg / lockDeg, -1.0f, 1.0f);
        // Keys are all or nothing, and the wheel follows them at its own pace, which the hands know:
        // of left, nothing and right, the one whose steering over the next look comes closest.
        SteeringRamp settled = m_Feel;
        for (int f = 0; f < k_ReactionFrames; ++f) settled.Update(m_Held, car.Speed(), 1.0f / 60.0f);
        float best = 1e9f;
        float choice = 0.0f;
        for (const float option : {-1.0f, 0.0f, 1.0f}) {
            SteeringRamp tried = settled;
            float miss = 0.0f;
            for (int f = 0; f < k_FramesPerDecision; ++f) miss += std::fabs(tried.Update(option, car.Speed(), 1.0f / 60.0f) - want);
            if (miss < best - 1e-4f) {
                best = miss;
                choice = option;
            }
        }
        KeysDown keys;
        keys.Right = choice > 0.0f;
        keys.Left = choice < 0.0f;

        // Speed: the slowest the bends ahead allow, given the braking distance to each.
        float target = 1e9f;
        float distance = -math::Magnitude(math::Horizontal(at - m_Track.GetWaypoint(segment)));
        for (int32_t k = 0; k < 60 && distance < 220.0f; ++k) {
            const int32_t j = segment + k;
            distance += m_Track.GetSegment(j).Length;
            const float bend = CurvatureAt(j + 1);
            if (bend < 1e-4f) continue;
            const float corner = std::sqrt(k_CorneringMps2 / bend);
            const float allowed = std::sqrt(corner * corner + 2.0f * k_BrakingMps2 * std::max(distance - 0.5f * speed, 0.0f));
            target = std::min(target, allowed);
        }
        keys.Gas = speed < target - 0.5f;
        keys.Brake = speed > target + 2.5f;
        return keys;
    }

private:
    static constexpr float k_LookSeconds = k_FramesPerDecision / 60.0f;
    static constexpr float k_AnticipationSeconds = 0.35f;
    static constexpr float k_WheelbaseM = 2.6f;
    static constexpr float k_ReachSeconds = 1.1f;
    static constexpr float k_CorneringMps2 = 9.0f;
    static constexpr float k_BrakingMps2 = 7.0f;

    // Turn of the centre line per metre at waypoint i, averaged over the neighbouring segments.
    float CurvatureAt(int32_t i) const {
        const Vector3 before = math::Horizontal(m_Track.GetWaypoint(i) - m_Track.GetWaypoint(i - 2));
        const Vector3 after = math::Horizontal(m_Track.GetWaypoint(i + 2) - m_Track.GetWaypoint(i));
        const float length = 0.5f * (math::Magnitude(before) + math::Magnitude(after));
        if (length < 1e-3f) return 0.0f;
        return std::fabs(math::SignedAngle(before, after, math::k_Up)) * math::k_Deg2Rad / length;
    }

    Vector3 AlongCentreLine(const Vector3& from, int32_t segment, float reach) const {
        Vector3 last = from;
        float left = reach;
        for (int32_t k = 1; k < 40; ++k) {
            const Vector3 next = m_Track.GetWaypoint(segment + k);
            const float step = math::Magnitude(math::Horizontal(next - last));
            if (step >= left) return last + (next - last) * (left / step);
            left -= step;
            last = next;
        }
        return last;
    }

    const Track& m_Track;
    Vector3 m_LastHeading{0.0f};
    bool m_HasLook = false;
    SteeringRamp m_Feel;
    float m_Held = 0.0f;
};

void Press(const KeysDown& keys) {
    Input::SetKey(Key::Left, keys.Left);
    Input::SetKey(Key::Right, keys.Right);
    Input::SetKey(Key::Up, keys.Gas);
    Input::SetKey(Key::Down, keys.Brake);
}

struct Drive {
    std::string Car;
    std::vector<float> LapSeconds;
    int32_t Respawns = 0;
    float PeakRollDeg = 0.0f;
    int32_t PeakRollAtSegment = -1;
    std::string Error;

    float BestLap() const { return LapSeconds.empty() ? 1e9f : *std::min_element(LapSeconds.begin(), LapSeconds.end()); }
};

float RollDegrees(const Transform& t) { return std::atan2(-t.Right().y, t.Up().y) * math::k_Rad2Deg; }

// Two laps of `scene` with the player's car alone: on the opponents' driver, or on the keys.
Drive Race(const std::string& scene, bool keyboard) {
    Drive drive;
    Input::Reset();
    World::Reset();
    FrameRunner runner({.Run = {.FixedFrameSeconds = 1.0f / 60.0f, .Autopilot = !keyboard, .CarCount = 1, .Unwatched = true, .WaitForLoads = true}});
    if (!SceneManager::LoadScene(scene)) {
        drive.Error = "no scene";
        return drive;
    }
    PhysicsWorld::Get().Flush();
    RaceManager* race = nullptr;
    std::deque<std::pair<int64_t, KeysDown>> pending;   // decided, not yet at the keys
    std::unique_ptr<KeyboardDriver> driver;
    KeysDown held;
    int32_t crossings = 0;   // of the start line
    float lastCrossing = 0.0f;
    for (int64_t frame = 0; frame < 60 * 60 * 8; ++frame) {
        if (!runner.Frame()) break;
        if (!race) {
            const auto races = FindObjectsOfType<RaceManager>();
            race = races.empty() ? nullptr : races.front();
        }
        if (!race) continue;
        if (race->HasFailed()) {
            drive.Error = race->FailureReason();
            break;
        }
        PositionTracker* tracker = race->PlayerCar();
        CarController* car = CarController::CurrentPlayerVehicle();
        if (!tracker || !car || !tracker->CurrentTrack()) continue;
        const Track& track = *tracker->CurrentTrack();
        const int32_t n = track.WaypointCount();
        drive.Car = car->GetGameObject()->Name;
        const auto* respawn = car->GetComponent<CarRespawnController>();
        drive.Respawns = respawn ? respawn->RespawnCount() : 0;
        const float roll = std::fabs(RollDegrees(car->GetTransform()));
        if (race->RaceClock() > 0.0f && roll > drive.PeakRollDeg) {
            drive.PeakRollDeg = roll;
            drive.PeakRollAtSegment = tracker->CurrentSegmentIdx() % n;
        }
        // The running segment index reaches n at the first crossing of the line, 2n a lap later.
        if (tracker->CurrentSegmentIdx() >= (crossings + 1) * n) {
            ++crossings;
            if (crossings > 1) drive.LapSeconds.push_back(race->RaceClock() - lastCrossing);
            lastCrossing = race->RaceClock();
        }
        if (crossings > RaceManager::LapCount || tracker->FinishedRace()) break;
        if (!keyboard) continue;
        if (!driver) driver = std::make_unique<KeyboardDriver>(track);

        while (!pending.empty() && pending.front().first <= frame) {
            held = pending.front().second;
            Press(held);
            pending.pop_front();
        }
        driver->Feel(held, car->Speed());
        if (frame % k_FramesPerDecision == 0) pending.emplace_back(frame + k_ReactionFrames, driver->Decide(*car, tracker->CurrentSegmentIdx()));
    }
    Input::Reset();
    return drive;
}

class KeyboardDriverTest : public testing::EngineTest, public ::testing::WithParamInterface<int32_t> {
protected:
    ScopedMemoryStore store;
};

// Within a tenth of the opponents' best lap on the same car, with no help and no roll.
TEST_P(KeyboardDriverTest, DrivesTwoCleanLapsNearTheOpponentsPace) {
    const std::string scene = testing::CatalogueScenes()[static_cast<size_t>(GetParam())];
    const Drive ai = Race(scene, false);
    ASSERT_TRUE(ai.Error.empty()) << ai.Error;
    ASSERT_EQ(ai.LapSeconds.size(), 2u) << "the opponents' driver did not finish";
    const Drive keys = Race(scene, true);
    ASSERT_TRUE(keys.Error.empty()) << keys.Error;
    EXPECT_EQ(keys.Car, ai.Car) << "the same car on both drivers";
    std::printf("%s, %s: opponents' driver best lap %.2f s; keys %zu laps, best %.2f s (%.1f %%), roll peak %.1f deg at segment %d, %d respawns\n",
                scene.c_str(), keys.Car.c_str(), ai.BestLap(), keys.LapSeconds.size(), keys.BestLap(), 100.0f * keys.BestLap() / ai.BestLap(),
                keys.PeakRollDeg, keys.PeakRollAtSegment, keys.Respawns);
    ASSERT_EQ(keys.LapSeconds.size(), 2u) << "two laps on the keys";
    EXPECT_EQ(keys.Respawns, 0);
    EXPECT_LT(keys.PeakRollDeg, 15.0f) << "at segment " << keys.PeakRollAtSegment;
    EXPECT_LE(keys.BestLap(), 1.10f * ai.BestLap());
}

INSTANTIATE_TEST_SUITE_P(Catalogue, KeyboardDriverTest,
                         ::testing::Range(0, static_cast<int32_t>(testing::CatalogueScenes().size())),
                         [](const auto& info) { return testing::SceneStem(testing::CatalogueScenes()[static_cast<size_t>(info.param)]); });

} // namespace
} // namespace podium
