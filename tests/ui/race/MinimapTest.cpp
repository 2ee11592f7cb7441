#include "support/EngineFixture.h"
#include "track/TrackBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "race/RaceManager.h"
#include "ui/race/Minimap.h"
#include "ui/race/MinimapCameraController.h"
#include "ui/race/MinimapMarker.h"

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
        templates->SetActive(false);
        auto make = [&](const char* name) {
            GameObject* o = scene.Adopt(std::make_unique<GameObject>(name), templates);
            return o;
        };
        LineRenderer* line = make("Line")->AddComponent<LineRenderer>();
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
        const Track& track = t == 0 ? *first : *second;
        const LineRenderer& line = *lines[t];
        const int n = track.WaypointCount();
        ASSERT_EQ(line.PositionCount(), n + 1);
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
    RaceManager::CarSpawned.Raise(*early, true);   // before the minimap: no marker

    Minimap* minimap = MakeMinimap(scene);
    Frames(1);
    GameObject* player = MakeCar(scene, "Player", {10, 3, -20});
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
    const Expect expected[] = {{player, "Player Marker", {10, 100, -20}}, {opponent, "Opponent Marker", {-40, 100, 5}}};
    for (size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(expected[i].Template);
        EXPECT_EQ(markers[i]->Target(), expected[i].Car);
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
    DestroyImmediate(minimap->GetGameObject());
    GameObject* car = MakeCar(scene, "Car", {0, 0, 0});
    RaceManager::CarSpawned.Raise(*car, false);
    Frames(1);
    EXPECT_TRUE(FindObjectsOfType<MinimapMarker>().empty());
}

TEST_F(MinimapTest, CameraLooksDownOnThePlayerWithItsHeadingUp) {
    Scene& scene = MakeScene("Level");
    GameObject* cameraObject = scene.Adopt(std::make_unique<GameObject>("Minimap Camera"));
    cameraObject->GetTransform().SetPosition({7, 8, 9});
    Camera* camera = cameraObject->AddComponent<Camera>();
    MinimapCameraController* controller = scene.Adopt(std::make_unique<GameObject>("Controller"))->AddComponent<MinimapCameraController>();
    controller->Camera = camera;
    Frames(2);
    ExpectNear(cameraObject->GetTransform().Position(), {7, 8, 9});  // no car yet: the camera stays put

    GameObject* car = MakeCar(scene, "Player", {0, 5, 0});
    car->GetTransform().SetRotation(math::Euler(0.0f, 90.0f, 0.0f));   // heading east
    RaceManager::PlayerCarSpawned.Raise(*car);
    Frames(1);
    const Transform& t = cameraObject->GetTransform();
    ExpectNear(t.Position(), {0, 555, 0});
    ExpectNear(t.Forward(), {0, -1, 0});
    ExpectNear(t.Up(), {1, 0, 0});

    car->GetTransform().SetPositionAndRotation({100, 2, -50}, math::Euler(0.0f, 200.0f, 0.0f));
    Frames(1);
    ExpectNear(t.Position(), {100, 552, -50}, 1e-3f);
    ExpectNear(t.Up(), car->GetTransform().Forward());
}

} // namespace
} // namespace podium
