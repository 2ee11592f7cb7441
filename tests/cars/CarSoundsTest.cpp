#include "cars/CarSounds.h"

#include "cars/CarNitroController.h"
#include "platform/assets/MeshData.h"
#include "platform/assets/MeshFilter.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarRig.h"

#include <algorithm>

namespace podium::testing {
namespace {

// Cars of the vehicle tests on a long flat road, with their sounds; no sound device, so the
// levels are read from the component.
class CarSoundsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioDevice::Get().Close();
        m_Scene = &MakeScene();
        MakeRoad(*m_Scene);
    }
    void TearDown() override {
        CarController::SetPlayerVehicle(nullptr);
        EngineTest::TearDown();
    }
    CarSounds* MakeCarWithSounds(const Vector3& at, const std::string& name = "Car") {
        CarController* car = MakeCar(*m_Scene, at, {}, name);
        return car->GetGameObject()->AddComponent<CarSounds>();
    }
    static CarController& Car(CarSounds& sounds) { return *sounds.GetComponent<CarController>(); }
    static void Launch(CarController& car, const Vector3& velocityKph) { car.Rigid()->SetVelocity(velocityKph / 3.6f); }

    Scene* m_Scene = nullptr;
};

TEST_F(CarSoundsTest, TyresSquealWhenTheCarSlidesAndNotWhenItRolls) {
    CarSounds* sounds = MakeCarWithSounds({0.0f, 0.3f, 0.0f});
    Frames(60);
    Launch(Car(*sounds), {0.0f, 0.0f, 100.0f});
    Frames(20);
    EXPECT_LT(sounds->SquealLevel(), 0.05f) << "rolling straight at 100 km/h";
    // Flung sideways: every tyre slides across the road.
    Launch(Car(*sounds), {70.0f, 0.0f, 0.0f});
    float loudest = 0.0f;
    for (int f = 0; f < 20; ++f) {
        Frames(1);
        loudest = std::max(loudest, sounds->SquealLevel());
    }
    EXPECT_GT(loudest, 0.5f);
    // Stopped, it falls silent again.
    Launch(Car(*sounds), {0.0f, 0.0f, 0.0f});
    Frames(30);
    EXPECT_LT(sounds->SquealLevel(), 0.01f);
}

// The squeal follows the tyres: silent while they grip (a floored start, a bend taken within the
// car's limit), loud once they slide (the handbrake locking the rear wheels at speed).
TEST_F(CarSoundsTest, TyresSquealOnlyWhenTheySlide) {
    struct Case {
        const char* Name;
        float StartKph;
        float Gas, Steer, Handbrake;
        bool Slides;
    };
    const Case cases[] = {
        {"full throttle from a standstill", 0.0f, 1.0f, 0.0f, 0.0f, false},
        {"full throttle at 60 km/h", 60.0f, 1.0f, 0.0f, 0.0f, false},
        {"a gentle bend at 70 km/h", 70.0f, 0.3f, 0.15f, 0.0f, false},
        {"the handbrake at 90 km/h", 90.0f, 0.0f, 0.2f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        World::Reset();
        m_Scene = &MakeScene();
        MakeRoad(*m_Scene);
        CarSounds* sounds = MakeCarWithSounds({0.0f, 0.3f, 0.0f});
        CarController& car = Car(*sounds);
        car.ExternalControl = true;
        Frames(60);
        Launch(car, {0.0f, 0.0f, c.StartKph});
        float loudest = 0.0f;
        for (int f = 0; f < 150; ++f) {
            car.GasInput = c.Gas;
            car.SteerInput = c.Steer;
            car.HandbrakeInput = c.Handbrake;
            Frames(1);
            loudest = std::max(loudest, sounds->SquealLevel());
        }
        if (c.Slides) {
            EXPECT_GT(loudest, 0.5f);
        } else {
            EXPECT_LT(loudest, 0.05f);
        }
    }
}

TEST_F(CarSoundsTest, HitsIntoAWallAreHeavierTheFasterTheCarArrives) {
    // A wall across the road ahead of every car, each in a lane of its own.
    GameObject* wall = m_Scene->CreateObject("Wall");
    wall->GetTransform().LocalPosition = {0.0f, 1.0f, 30.0f};
    wall->AddComponent<BoxCollider>()->Size = {60.0f, 2.0f, 1.0f};
    const float speeds[] = {12.0f, 30.0f, 80.0f};
    std::vector<CarSounds*> cars;
    for (int i = 0; i < 3; ++i) cars.push_back(MakeCarWithSounds({-15.0f + 15.0f * i, 0.3f, 0.0f}, "Car" + std::to_string(i)));
    Frames(60);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(cars[static_cast<size_t>(i)]->ImpactCount(), 0) << "settling on the road is not a hit";
        // Each starts the same time before the wall, whatever its speed.
        CarController& car = Car(*cars[static_cast<size_t>(i)]);
        car.Rigid()->SetPosition(car.Rigid()->Position() + Vector3(0.0f, 0.0f, 27.0f - speeds[i] / 3.6f * 0.5f));
        Launch(car, {0.0f, 0.0f, speeds[i]});
    }
    Frames(60);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(speeds[i]);
        EXPECT_GE(cars[static_cast<size_t>(i)]->ImpactCount(), 1);
        EXPECT_EQ(cars[static_cast<size_t>(i)]->LastImpactStrength(), i) << "light, medium, heavy";
    }
}

TEST_F(CarSoundsTest, ScrapingAlongABarrierLastsAsLongAsTheCarTouchesIt) {
    // A barrier as circuits build them: a triangle mesh wall 1 m high on the right of the road,
    // ending at z = 120.
    auto mesh = std::make_shared<MeshData>();
    const float x = 4.0f, height = 1.0f, end = 120.0f;
    mesh->Positions = {{x, 0, -50}, {x, height, -50}, {x, height, end}, {x, 0, end},
                       {x + 0.5f, 0, -50}, {x + 0.5f, height, -50}, {x + 0.5f, height, end}, {x + 0.5f, 0, end}};
    mesh->Indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 1, 5, 6, 1, 6, 2};
    GameObject* barrier = m_Scene->CreateObject("Barrier");
    barrier->AddComponent<MeshFilter>()->SetMesh(mesh);
    barrier->AddComponent<MeshCollider>();

    CarSounds* sounds = MakeCarWithSounds({1.5f, 0.3f, 0.0f});
    Frames(60);
    EXPECT_FALSE(sounds->IsScraping());
    // Aimed a few degrees into the wall at 120 km/h, throttle held.
    CarController& car = Car(*sounds);
    car.Rigid()->SetRotation(math::AngleAxis(6.0f, math::k_Up));
    car.Rigid()->SetVelocity(car.GetTransform().Forward() * (120.0f / 3.6f));
    car.GasInput = 1.0f;
    int scrapingBeside = 0, besideWall = 0, scrapingPast = 0;
    for (int f = 0; f < 300; ++f) {
        Frames(1);
        const Vector3 at = car.Rigid()->Position();
        const bool touching = at.x > x - 1.2f;
        if (touching && at.z < end - 3.0f) {
            ++besideWall;
            if (sounds->IsScraping() && sounds->ScrapeLevel() > 0.3f) ++scrapingBeside;
        }
        if (at.z > end + 15.0f && sounds->IsScraping()) ++scrapingPast;
    }
    ASSERT_GT(besideWall, 40) << "the car reached the wall and slid along it";
    EXPECT_GT(scrapingBeside, besideWall * 8 / 10);
    EXPECT_EQ(scrapingPast, 0) << "the scrape ends with the wall";
    EXPECT_GT(car.Rigid()->Position().z, end + 15.0f);
}

TEST_F(CarSoundsTest, WindRisesWithSpeedOnThePlayersCarOnly) {
    CarSounds* player = MakeCarWithSounds({-10.0f, 0.3f, 0.0f}, "Player");
    CarSounds* other = MakeCarWithSounds({10.0f, 0.3f, 0.0f}, "Other");
    CarController::SetPlayerVehicle(&Car(*player));
    Frames(60);
    struct Case {
        float Kph;
        float Low, High;
    };
    const Case cases[] = {{30.0f, 0.0f, 0.01f}, {150.0f, 0.15f, 0.4f}, {250.0f, 0.85f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kph);
        for (CarSounds* sounds : {player, other}) Launch(Car(*sounds), {0.0f, 0.0f, c.Kph});
        Frames(20);
        EXPECT_GE(player->WindLevel(), c.Low);
        EXPECT_LE(player->WindLevel(), c.High);
        EXPECT_LT(other->WindLevel(), 1e-3f) << "the camera rides with the player";
    }
}

TEST_F(CarSoundsTest, TheNitroRoarsWhileItBurns) {
    CarController* car = MakeCar(*m_Scene, {0.0f, 0.3f, 0.0f});
    auto* nitro = car->GetGameObject()->AddComponent<CarNitroController>();
    auto* sounds = car->GetGameObject()->AddComponent<CarSounds>();
    Frames(60); // on its wheels: nitro fires on the ground only
    EXPECT_EQ(sounds->NitroLevel(), 0.0f);
    nitro->ForceActivate();
    Frames(30);
    EXPECT_GT(sounds->NitroLevel(), 0.9f);
    Frames(90); // the 1.5 s burn is over
    EXPECT_LT(sounds->NitroLevel(), 0.01f);
}

// Through the loopback device, with the listener on the car: the loops reach the mix.
class CarSoundsOutputTest : public AudioTest {};

TEST_F(CarSoundsOutputTest, ASlidingFastCarIsHeard) {
    Scene& scene = MakeScene();
    MakeRoad(scene);
    CarController* car = MakeCar(scene, {0.0f, 0.3f, 0.0f});
    auto* sounds = car->GetGameObject()->AddComponent<CarSounds>();
    scene.CreateObject("Ears", car->GetGameObject())->AddComponent<AudioListener>();
    CarController::SetPlayerVehicle(car);
    Frames(60);
    Render(1.0f);
    const double standing = FrameAndRender(0.2f).Rms();
    car->Rigid()->SetVelocity({40.0f, 0.0f, 40.0f}); // fast, and half of it sideways
    Frames(10);
    Render(0.05f);
    const double sliding = FrameAndRender(0.2f).Rms();
    EXPECT_GT(sounds->SquealLevel(), 0.3f);
    EXPECT_GT(sounds->WindLevel(), 0.1f);
    EXPECT_LT(standing, 1e-4);
    EXPECT_GT(sliding, 0.01);
    CarController::SetPlayerVehicle(nullptr);
}

} // namespace
} // namespace podium::testing
