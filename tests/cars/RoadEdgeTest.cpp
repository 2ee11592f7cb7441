// What lies beside the road, on a short straight built the way the circuits build theirs (road,
// kerbs, a shoulder of grass, a barrier, with the circuits' frictions): kerbs are driven over, grass
// slows a car and grips less without tripping it, and a car scraping along the barrier keeps going.
#include "support/EngineFixture.h"

#include "platform/assets/AssetLoader.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WheelCollider.h"
#include "track/road/RoadSection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace podium {
namespace {

constexpr float k_RoadHalfWidth = 6.0f;
constexpr float k_GrassFromX = k_RoadHalfWidth + 1.0f;   // beyond the kerb
constexpr float k_BarrierX = k_GrassFromX + 20.0f;

struct Controls {
    float Gas = 0.0f, Steer = 0.0f;
};

struct Attempt {
    std::string Model = "models/cars/car0.json";
    float StartX = 0.0f;          // metres right of the centre line
    float HeadingDeg = 0.0f;      // from along the road, positive towards the right edge
    float Kph = 100.0f;
    float Seconds = 2.0f;
    std::function<Controls(float t)> Drive = [](float) { return Controls{}; };
};

struct Outcome {
    float PeakRollDeg = 0.0f;
    float LongestAirborneSeconds = 0.0f;   // with no wheel on the ground
    float EndKph = 0.0f;
    float FurthestX = -1e9f;               // of the car's centre
    float PeakYawRateDps = 0.0f;
    float EndUp = 0.0f;
};

class RoadEdgeTest : public testing::EngineTest {
protected:
    // A straight 1 km road along +z: the road 12 m wide, kerbs to 7 m, a wide run-off of grass to
    // 27 m, the barrier.
    void BuildRoad() {
        Scene& scene = MakeScene("Edge");
        GameObject* road = scene.CreateObject("Road");
        auto* section = road->AddComponent<RoadSection>();
        section->ControlPoints = {{0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 400.0f}, {0.0f, 0.0f, 900.0f}};
        section->Closed = false;
        section->Width = 2.0f * k_RoadHalfWidth;
        section->ShoulderWidth = k_BarrierX - k_GrassFromX;
        section->Build();
        // As the circuits set them.
        const std::pair<const char*, float> frictions[] = {{RoadSection::k_SurfaceName, 1.0f},
                                                           {RoadSection::k_KerbsName, 0.9f},
                                                           {RoadSection::k_GroundName, 0.7f},
                                                           {RoadSection::k_BarriersName, 0.2f}};
        for (const auto& [name, friction] : frictions) {
            GameObject* child = road->Find(name);
            ASSERT_NE(child, nullptr) << name;
            auto* collider = child->GetComponent<MeshCollider>();
            ASSERT_NE(collider, nullptr) << name;
            collider->Friction = friction;
            // Taken up when the collider joins the physics world again.
            collider->SetEnabled(false);
            collider->SetEnabled(true);
        }
        Frames(1);
        PhysicsWorld::Get().Flush();
    }

    static float RollDegrees(const Transform& t) { return std::atan2(-t.Right().y, t.Up().y) * math::k_Rad2Deg; }

    Outcome Go(const Attempt& run) {
        World::Reset();
        BuildRoad();
        AssetHandle h = AssetLoader::InstantiateAsync(run.Model, {run.StartX, 0.9f, 0.0f}, math::AngleAxis(run.HeadingDeg, math::k_Up));
        Outcome out;
        if (!AssetLoader::WaitForCompletion(h)) {
            ADD_FAILURE() << h.Error();
            return out;
        }
        auto* car = h.Instance()->GetComponent<CarController>();
        car->ExternalControl = true;
        TaskQueue::WaitIdle();
        Frames(60);
        car->Rigid()->SetVelocity(math::AngleAxis(run.HeadingDeg, math::k_Up) * math::k_Forward * (run.Kph / 3.6f));
        float airborne = 0.0f;
        for (float t = 0.0f; t < run.Seconds; t += k_FrameSeconds) {
            const Controls c = run.Drive(t);
            car->GasInput = c.Gas;
            car->SteerInput = c.Steer;
            Frames(1);
            const Transform& pose = car->GetTransform();
            out.PeakRollDeg = std::max(out.PeakRollDeg, std::fabs(RollDegrees(pose)));
            bool any = false;
            for (const WheelCollider* w : car->WheelColliders()) any = any || w->IsGrounded();
            airborne = any ? 0.0f : airborne + k_FrameSeconds;
            out.LongestAirborneSeconds = std::max(out.LongestAirborneSeconds, airborne);
            out.FurthestX = std::max(out.FurthestX, pose.Position().x);
            out.PeakYawRateDps = std::max(out.PeakYawRateDps, std::fabs(car->Rigid()->AngularVelocity().y) * math::k_Rad2Deg);
        }
        out.EndKph = glm::length(car->Rigid()->Velocity()) * 3.6f;
        out.EndUp = car->GetTransform().Up().y;
        return out;
    }
};

const char* const k_Models[] = {"models/cars/car0.json", "models/cars/car6.json", "models/cars/car11.json"};

// Over the kerb at an angle, and along it with one side's wheels on it: no trip, no hop, no slowing
// beyond what rolling costs.
TEST_F(RoadEdgeTest, KerbsAreDrivenOver) {
    for (const char* model : k_Models) {
        SCOPED_TRACE(model);
        const auto hold = [](float t) { return Controls{t < 1.5f ? 0.6f : 0.0f, 0.0f}; };
        // Crossing: from the middle of the lane at 8 degrees, onto the grass beyond.
        const Outcome across = Go({model, 3.5f, 8.0f, 100.0f, 1.6f, hold});
        EXPECT_GT(across.FurthestX, k_GrassFromX) << "crossed the kerb";
        EXPECT_LT(across.PeakRollDeg, 10.0f);
        EXPECT_LT(across.LongestAirborneSeconds, 0.05f);
        EXPECT_GT(across.EndUp, 0.98f);
        // Along: right wheels on the kerb for two seconds at 120 km/h.
        const Outcome along = Go({model, k_RoadHalfWidth - 0.3f, 0.0f, 120.0f, 2.0f, [](float) { return Controls{0.5f, 0.0f}; }});
        EXPECT_LT(along.PeakRollDeg, 6.0f);
        EXPECT_LT(along.PeakYawRateDps, 10.0f) << "the kerb tugs the car round";
        EXPECT_GT(along.EndKph, 110.0f);
    }
}

// On the grass a car coasts to a stop sooner and turns less for the same lock than on the road,
// and stays on its wheels doing either.
TEST_F(RoadEdgeTest, GrassSlowsAndGripsLessWithoutTripping) {
    for (const char* model : k_Models) {
        SCOPED_TRACE(model);
        const auto coast = [](float) { return Controls{}; };
        const Outcome roadCoast = Go({model, 0.0f, 0.0f, 80.0f, 2.0f, coast});
        const Outcome grassCoast = Go({model, k_GrassFromX + 10.0f, 0.0f, 80.0f, 2.0f, coast});
        EXPECT_LT(grassCoast.EndKph, roadCoast.EndKph - 5.0f) << "grass drags";
        const auto lock = [](float t) { return Controls{0.3f, t < 1.0f ? -1.0f : 0.0f}; };
        const Outcome roadTurn = Go({model, 0.0f, 0.0f, 70.0f, 1.0f, lock});
        const Outcome grassTurn = Go({model, k_GrassFromX + 12.0f, 0.0f, 70.0f, 1.0f, lock});
        EXPECT_LT(grassTurn.PeakYawRateDps, roadTurn.PeakYawRateDps * 0.95f) << "grass grips less";
        for (const Outcome* o : {&grassCoast, &grassTurn}) {
            EXPECT_LT(o->PeakRollDeg, 10.0f);
            EXPECT_LT(o->LongestAirborneSeconds, 0.05f);
            EXPECT_GT(o->EndUp, 0.98f);
        }
    }
}

// Into the barrier at a shallow angle with the throttle held: the car scrapes along it and drives on
// upright, on the road's side of it.
TEST_F(RoadEdgeTest, AScrapeAlongTheBarrierKeepsGoing) {
    for (const char* model : k_Models) {
        for (const float angle : {6.0f, 15.0f}) {
            SCOPED_TRACE(std::string(model) + " at " + std::to_string(angle) + " degrees");
            const Outcome o = Go({model, k_BarrierX - 6.0f, angle, 120.0f, 3.0f, [](float) { return Controls{1.0f, 0.0f}; }});
            EXPECT_GT(o.FurthestX, k_BarrierX - 1.5f) << "reached the barrier";
            EXPECT_LT(o.FurthestX, k_BarrierX) << "stayed on the road's side of it";
            EXPECT_GT(o.EndKph, 60.0f) << "kept going";
            EXPECT_LT(o.PeakRollDeg, 15.0f);
            EXPECT_GT(o.EndUp, 0.95f);
        }
    }
}

} // namespace
} // namespace podium
