#pragma once
// Authoring commands under test run on real level files: a level is built in code, saved to a
// temporary folder, changed by the command through the file, and read back. Casts go to simple
// stand-in geometry: a flat ground at y = 0, vertical walls, and a sphere of radius 0.5 around
// every object named "Point ...".
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

#include "platform/core/Paths.h"
#include "track/authoring/AuthoringCommands.h"
#include "track/authoring/SceneCasts.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace podium::testing {

struct Wall {
    Vector3 Point;
    Vector3 Normal;   // unit, horizontal
};

class StandInCasts : public SceneCasts {
public:
    StandInCasts(Scene& scene, std::vector<Wall> walls) : m_Scene(scene), m_Walls(std::move(walls)) {}

    static constexpr float k_PointRadius = 0.5f;

    std::vector<GameObject*> OverlapSphere(const Vector3& centre, float radius) override {
        std::vector<GameObject*> hits;
        for (const auto& root : m_Scene.RootObjects())
            root->Walk([&](GameObject& o) {
                if (o.Name.rfind("Point", 0) == 0 &&
                    glm::length(o.GetTransform().Position() - centre) <= radius + k_PointRadius)
                    hits.push_back(&o);
                return true;
            }, false);
        return hits;
    }
    std::optional<Vector3> SphereCast(const Vector3& origin, float radius, const Vector3& direction) override {
        // Only drops onto the ground are asked for.
        if (direction.y > -0.999f || origin.y < radius) return std::nullopt;
        return Vector3(origin.x, 0.0f, origin.z);
    }
    std::optional<float> Raycast(const Vector3& origin, const Vector3& direction) override {
        std::optional<float> nearest;
        for (const Wall& wall : m_Walls) {
            const float along = glm::dot(direction, wall.Normal);
            if (std::fabs(along) < 1e-6f) continue;
            const float t = glm::dot(wall.Point - origin, wall.Normal) / along;
            if (t > 0.0f && (!nearest || t < *nearest)) nearest = t;
        }
        return nearest;
    }

private:
    Scene& m_Scene;
    std::vector<Wall> m_Walls;
};

class AuthoringTest : public EngineTest {
protected:
    std::string LevelPath() const { return m_Assets.PathOf("levels/level.json"); }

    // Saves detached trees (never brought to life, so nothing is made on creation) as the level.
    void SaveLevel(const std::vector<const GameObject*>& roots) {
        CreateDirectories(m_Assets.PathOf("levels"));
        std::string error;
        ASSERT_TRUE(SceneFile::Save(LevelPath(), roots, error)) << error;
    }

    bool Run(const std::string& label, const std::string& object, std::string& message) {
        SceneCastsFactory factory = [this](Scene& scene) { return std::make_unique<StandInCasts>(scene, Walls); };
        return AuthoringCommands::RunOnFile(label, LevelPath(), object, factory, message);
    }
    void RunOk(const std::string& label, const std::string& object) {
        std::string message;
        ASSERT_TRUE(Run(label, object, message)) << message;
    }

    // The level as saved, live in a scene of its own.
    Scene& Reload() {
        std::string error;
        auto roots = SceneFile::LoadFile(LevelPath(), error);
        EXPECT_FALSE(roots.empty()) << error;
        Scene& scene = MakeScene("Reloaded " + std::to_string(++m_Reloads));
        for (auto& root : roots) scene.Adopt(std::move(root));
        return scene;
    }

    std::string LevelText() const { return ReadFile(LevelPath()).value_or(""); }

    std::vector<Wall> Walls;

private:
    TempAssets m_Assets;
    int m_Reloads = 0;
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

} // namespace podium::testing
