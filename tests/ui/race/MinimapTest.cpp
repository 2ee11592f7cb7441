/*
 * Checks the minimap on small scenes built by hand: the lines drawn from the tracks, the markers
 * over the cars and the camera looking down on them. The track is built before the first frame, in
 * which the minimap draws its lines and starts listening for cars. From then on the tests raise
 * the race's static spawn events themselves instead of running a race, and run another frame for
 * the markers and the camera to follow. Lines and markers are copies of templates and hang under
 * the minimap's own object, which is where the tests look for them.
 */
#include "support/EngineFixture.h"
#include "track/TrackBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "race/RaceManager.h"
#include "ui/race/Minimap.h"
#include "ui/race/MinimapCameraController.h"
#include "ui/race/MinimapMarker.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace podium {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class MinimapTest : public testing::EngineTest {
protected:
    // The minimap with its three templates kept inactive beside it.
    Minimap* MakeMinimap(Scene& scene) {
        GameObject* templates = scene.Adopt(std::make_unique<GameObject>("Templates"));
        // With the parent inactive, the templates below it are inactive too and take no part in
        // the scene. The copies must not inherit that, since they hang under the minimap.
        templates->SetActive(false);
        auto make = [&](const char* name) {
            GameObject* o = scene.Adopt(std::make_unique<GameObject>(name), templates);
            return o;
        };
        LineRenderer* line = make("Line")->AddComponent<LineRenderer>();
        // An arbitrary width that the copies have to keep, while the minimap scales them through
        // the multiplier only.
        line->Width = 0.3f;
        MinimapMarker* player = make("Player Marker")->AddComponent<MinimapMarker>();
        MinimapMarker* opponent = make("Opponent Marker")->AddComponent<MinimapMarker>();
        GameObject* root = scene.Adopt(std::make_unique<GameObject>("Minimap"));
        Minimap* minimap = root->AddComponent<Minimap>();
        minimap->LineTemplate = line;
        minimap->PlayerMarkerTemplate = player;
        minimap->OpponentMarkerTemplate = opponent;
        return minimap;
    }

    // Searches below the minimap only, so the template line is not counted. Markers does the same.
    static std::vector<LineRenderer*> Lines(const Minimap& minimap) {
        return minimap.GetGameObject()->GetComponentsInChildren<LineRenderer>();
    }
    static std::vector<MinimapMarker*> Markers(const Minimap& minimap) {
        return minimap.GetGameObject()->GetComponentsInChildren<MinimapMarker>();
    }
    static GameObject* MakeCar(Scene& scene, const std::string& name, Vector3 position) {
        GameObject* car = scene.Adopt(std::make_unique<GameObject>(name));
        car->GetTransform().SetPosition(position);
        return car;
    }
};

TEST_F(MinimapTest, EachTrackBecomesAClosedLineAboveItsWaypoints) {
    Scene& scene = MakeScene("Level");
    Track* first = testing::BuildTrack(scene, testing::CirclePoints(40, 150.0f, 2.0f));
    Track* second = testing::BuildTrack(scene, testing::CirclePoints(12, 60.0f));
    Minimap* minimap = MakeMinimap(scene);
    Frames(1);
    const auto lines = Lines(*minimap);
    ASSERT_EQ(lines.size(), 2u);
    for (size_t t = 0; t < lines.size(); ++t) {
        SCOPED_TRACE(t);
        // The lines are expected in the order in which the tracks were built.
        const Track& track = t == 0 ? *first : *second;
        const LineRenderer& line = *lines[t];
        const int n = track.WaypointCount();
        // The loop is closed by repeating the first point at the end, so a track of 40 waypoints
        // gives 41 positions.
        ASSERT_EQ(line.PositionCount(), n + 1);
        // The line keeps the waypoint's own height and adds 100 to it, unlike the markers, which
        // sit at 100 whatever the height of the car.
        for (int i = 0; i < n; ++i) ExpectNear(line.GetPosition(i), track.GetWaypoint(i) + Vector3(0, 100, 0));
        EXPECT_EQ(line.GetPosition(n), line.GetPosition(0));
        EXPECT_EQ(line.WidthMultiplier, 50.0f);
        EXPECT_EQ(line.Width, 0.3f) << "the template's look is kept";
        EXPECT_TRUE(line.GetGameObject()->ActiveInHierarchy());
    }
    EXPECT_EQ(lines[0]->PositionCount(), 41);
}

TEST_F(MinimapTest, NoTrackNoLine) {
    Scene& scene = MakeScene("Level");
    Minimap* minimap = MakeMinimap(scene);
    Frames(2);
    EXPECT_TRUE(Lines(*minimap).empty());
}

TEST_F(MinimapTest, SpawnedCarsGetTheirMarkersWhichFollowThemFlatAtAFixedHeight) {
    Scene& scene = MakeScene("Level");
    GameObject* early = MakeCar(scene, "Early", {1, 0, 1});
    // The event keeps nothing for later listeners. The second argument is true for an opponent and
    // false for the player.
    RaceManager::CarSpawned.Raise(*early, true);   // before the minimap: no marker

    Minimap* minimap = MakeMinimap(scene);
    Frames(1);
    GameObject* player = MakeCar(scene, "Player", {10, 3, -20});
    // A heading and a roll, neither of which the marker may take over from the car.
    player->GetTransform().SetRotation(math::Euler(0.0f, 130.0f, 20.0f));
    GameObject* opponent = MakeCar(scene, "Opponent", {-40, 7, 5});
    RaceManager::CarSpawned.Raise(*player, false);
    RaceManager::CarSpawned.Raise(*opponent, true);
    Frames(1);

    const auto markers = Markers(*minimap);
    ASSERT_EQ(markers.size(), 2u);
    struct Expect {
        GameObject* Car;
        const char* Template;
        Vector3 At;
    };
    // Markers come in the order of the spawns. The cars stand at heights 3 and 7, and both markers
    // are expected at 100.
    const Expect expected[] = {{player, "Player Marker", {10, 100, -20}}, {opponent, "Opponent Marker", {-40, 100, 5}}};
    for (size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(expected[i].Template);
        EXPECT_EQ(markers[i]->Target(), expected[i].Car);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the name and allows a copy to carry a suffix.
        EXPECT_EQ(markers[i]->GetGameObject()->Name.rfind(expected[i].Template, 0), 0u) << markers[i]->GetGameObject()->Name;
        ExpectNear(markers[i]->GetTransform().Position(), expected[i].At);
        const Vector3 facing = markers[i]->GetTransform().Rotation() * math::k_Forward;
        // Pitched up by 90 degrees, whatever the car's heading.
        ExpectNear(facing, {0, 1, 0});
    }

    player->GetTransform().SetPosition({55, -2, 80});
    Frames(1);
    ExpectNear(markers[0]->GetTransform().Position(), {55, 100, 80});

    // A car that is gone leaves its marker where it was.
    DestroyImmediate(opponent);
    Frames(2);
    ExpectNear(markers[1]->GetTransform().Position(), {-40, 100, 5});
}

TEST_F(MinimapTest, MarkersStopComingAfterTheMinimapIsGone) {
    Scene& scene = MakeScene("Level");
    Minimap* minimap = MakeMinimap(scene);
    Frames(1);
    // The spawn event is static and outlives the minimap, so the minimap has to drop its
    // subscription when it is destroyed. Otherwise the event raised below would call into a dead
    // object.
    DestroyImmediate(minimap->GetGameObject());
    GameObject* car = MakeCar(scene, "Car", {0, 0, 0});
    RaceManager::CarSpawned.Raise(*car, false);
    Frames(1);
    EXPECT_TRUE(FindObjectsOfType<MinimapMarker>().empty());
}

TEST_F(MinimapTest, CameraLooksDownOnThePlayerWithItsHeadingUp) {
    Scene& scene = MakeScene("Level");
    GameObject* cameraObject = scene.Adopt(std::make_unique<GameObject>("Minimap Camera"));
    // An odd position, so that a camera moved to the origin or to the map's height before a car
    // exists would be noticed.
    cameraObject->GetTransform().SetPosition({7, 8, 9});
    Camera* camera = cameraObject->AddComponent<Camera>();
    MinimapCameraController* controller = scene.Adopt(std::make_unique<GameObject>("Controller"))->AddComponent<MinimapCameraController>();
    controller->Camera = camera;
    Frames(2);
    ExpectNear(cameraObject->GetTransform().Position(), {7, 8, 9});  // no car yet: the camera stays put

    GameObject* car = MakeCar(scene, "Player", {0, 5, 0});
    car->GetTransform().SetRotation(math::Euler(0.0f, 90.0f, 0.0f));   // heading east
    // The camera listens to this event of the player's car and not to CarSpawned, which brings the
    // markers.
    RaceManager::PlayerCarSpawned.Raise(*car);
    Frames(1);
    const Transform& t = cameraObject->GetTransform();
    // The camera stands 550 above the car and not at a fixed height: 5 gives 555 here, and 2 gives
    // 552 below.
    ExpectNear(t.Position(), {0, 555, 0});
    ExpectNear(t.Forward(), {0, -1, 0});
    // The top of the picture points where the car is heading, and east is +x.
    ExpectNear(t.Up(), {1, 0, 0});

    car->GetTransform().SetPositionAndRotation({100, 2, -50}, math::Euler(0.0f, 200.0f, 0.0f));
    Frames(1);
    ExpectNear(t.Position(), {100, 552, -50}, 1e-3f);
    ExpectNear(t.Up(), car->GetTransform().Forward());
}

// The map framed on the whole circuit: for small and large circuits, off the origin, on maps of
// several shapes and screens, at several headings of the player's car, every point of the line
// is inside the map's rectangle on the screen, and the circuit fills most of it.
TEST_F(MinimapTest, AFramedMapShowsTheWholeCircuitAtEveryHeadingWhateverItsSizeAndShape) {
    struct Circuit {
        const char* Name;
        float RadiusX, RadiusZ;
        Vector3 Offset;
    };
    const Circuit circuits[] = {
        {"small ring", 60.0f, 60.0f, {0, 0, 0}},
        {"long oval far off", 900.0f, 260.0f, {2500, 12, -1800}},
        {"tall oval", 180.0f, 640.0f, {-300, -4, 700}},
    };
    struct Map {
        Vector2 Screen;
        // Left, bottom, width and height as fractions of the screen. The same 0.18 by 0.32 is
        // about 346 pixels square on 1920x1080, but 152 by 125 on 844x390.
        Vector4 Viewport;
    };
    const Map maps[] = {
        {{1920, 1080}, {0.8f, 0.155f, 0.18f, 0.32f}},   // the race's square corner
        {{844, 390}, {0.8f, 0.155f, 0.18f, 0.32f}},     // the same on a wide phone: wider than tall
        {{1280, 960}, {0.7f, 0.1f, 0.1f, 0.5f}},        // taller than wide
    };
    // The screen size is global to Input, so it is kept here and put back after the last map.
    const Vector2 restore = Input::ScreenSize();
    for (const Circuit& c : circuits)
        for (const Map& m : maps) {
            SCOPED_TRACE(std::string(c.Name) + " on " + std::to_string(int(m.Screen.x)) + "x" + std::to_string(int(m.Screen.y)));
            // Clears the world left by the combination before, so pointers taken in an earlier
            // round are dead from here on.
            World::Reset();
            Input::SetScreenSize(m.Screen);
            Scene& scene = MakeScene("Level");
            std::vector<Vector3> points;
            for (int i = 0; i < 64; ++i) {
                const float a = 6.2831853f * float(i) / 64.0f;
                points.push_back(c.Offset + Vector3(c.RadiusX * std::cos(a), 0.0f, c.RadiusZ * std::sin(a)));
            }
            Track* track = testing::BuildTrack(scene, points);
            Minimap* minimap = MakeMinimap(scene);
            GameObject* cameraObject = scene.Adopt(std::make_unique<GameObject>("Minimap Camera"));
            Camera* camera = cameraObject->AddComponent<Camera>();
            camera->Orthographic = true;
            // Only a starting value. The long oval reaches 900 from its middle, so a camera that
            // kept 220 would cut it off.
            camera->OrthographicSize = 220.0f;
            camera->NearClip = 10.0f;
            camera->FarClip = 1200.0f;
            camera->Viewport = m.Viewport;
            auto* controller = minimap->GetGameObject()->AddComponent<MinimapCameraController>();
            controller->Camera = camera;
            controller->Minimap = minimap;
            controller->FitCircuit = true;
            // The car stands on the line, away from the middle, so a camera that still followed it
            // would push the far side out of the map.
            GameObject* car = MakeCar(scene, "Player", points[5]);
            // The controller needs this frame to start listening; the spawn event would be lost on
            // it otherwise.
            Frames(1);
            RaceManager::PlayerCarSpawned.Raise(*car);
            const Vector4 rect = camera->PixelRect(m.Screen);
            for (const float heading : {0.0f, 37.0f, 90.0f, 221.0f}) {
                SCOPED_TRACE(heading);
                car->GetTransform().SetRotation(math::Euler(0.0f, heading, 0.0f));
                Frames(1);
                float reach = 0.0f;   // of the farthest point from the map's middle, 1 = the nearer edge
                const LineRenderer& line = *Lines(*minimap).at(0);
                for (int i = 0; i < line.PositionCount(); ++i) {
                    const Vector3 at = camera->WorldToScreenPoint(line.GetPosition(i), m.Screen);
                    // The z of a screen point is its depth in front of the camera. Outside the
                    // clip planes the line would not be drawn, even with x and y inside the map.
                    ASSERT_GT(at.z, camera->NearClip);
                    ASSERT_LT(at.z, camera->FarClip);
                    EXPECT_TRUE(at.x > rect.x && at.x < rect.x + rect.z && at.y > rect.y && at.y < rect.y + rect.w)
                        << "point " << i << " at " << at.x << ", " << at.y;
                    const float dx = std::fabs(at.x - (rect.x + rect.z * 0.5f)), dy = std::fabs(at.y - (rect.y + rect.w * 0.5f));
                    // Measured against half the shorter side, because the circuit turns with the
                    // car: what fits a circle of that size fits at any heading.
                    reach = std::max(reach, std::sqrt(dx * dx + dy * dy) / (0.5f * std::min(rect.z, rect.w)));
                }
                // The farthest point sits just inside the margin: the map is not zoomed out further.
                const float radius = std::max(c.RadiusX, c.RadiusZ);
                // The longer half-axis decides, and the margin is added to it: 900 m should reach
                // 900 / (900 + margin) of the way to the edge. The 64 points include the tips of
                // both axes, so the farthest one lies at the full radius.
                EXPECT_NEAR(reach, radius / (radius + controller->MarginMetres), 0.02f) << "the circuit is framed loosely";
                EXPECT_NEAR(camera->GetTransform().Up().x, car->GetTransform().Forward().x, 1e-3f) << "the car's heading points up";
                EXPECT_NEAR(camera->GetTransform().Up().z, car->GetTransform().Forward().z, 1e-3f);
            }
            EXPECT_EQ(track->WaypointCount(), 64);
        }
    Input::SetScreenSize(restore);
}

// The scale is the circuit's radius over the reference of 220, but never below 1: 440 gives 2 and
// 880 gives 4, while 150 stays at 1 and does not shrink to 0.68.
TEST_F(MinimapTest, TheLineAndTheMarkersGrowWithACircuitLargerThanTheirReference) {
    struct Case {
        float Radius;
        float Scale;
    };
    for (const Case c : {Case{150.0f, 1.0f}, Case{440.0f, 2.0f}, Case{880.0f, 4.0f}}) {
        SCOPED_TRACE(c.Radius);
        World::Reset();
        Scene& scene = MakeScene("Level");
        testing::BuildTrack(scene, testing::CirclePoints(48, c.Radius));
        Minimap* minimap = MakeMinimap(scene);
        minimap->ReferenceRadius = 220.0f;
        // A template that already has a scale of its own, so that multiplying it can be told from
        // replacing it: at 440 m the marker has to come out at 4.
        minimap->OpponentMarkerTemplate->GetTransform().LocalScale = {2, 2, 2};
        Frames(1);
        EXPECT_NEAR(minimap->Circuit().Radius, c.Radius, c.Radius * 0.01f);
        EXPECT_NEAR(Lines(*minimap).at(0)->WidthMultiplier, 50.0f * c.Scale, 0.5f * c.Scale);
        GameObject* car = MakeCar(scene, "Opponent", {0, 0, 0});
        RaceManager::CarSpawned.Raise(*car, true);
        // Read without a frame after the event, so the marker must be made and scaled within the
        // event itself.
        EXPECT_NEAR(Markers(*minimap).at(0)->GetTransform().LocalScale.x, 2.0f * c.Scale, 0.02f * c.Scale);
    }
}

} // namespace
} // namespace podium
