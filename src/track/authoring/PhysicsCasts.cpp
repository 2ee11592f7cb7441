#include "track/authoring/PhysicsCasts.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "track/authoring/SceneCasts.h"

#include <algorithm>

namespace podium {

namespace {

// Casts against everything solid in the physics scene; trigger volumes are not ground or walls,
// but the point objects that generation orders may well be triggers, so overlaps see them.
class PhysicsCasts final : public SceneCasts {
public:
    void SyncTransforms() override { PhysicsWorld::Get().Flush(); }

    std::vector<GameObject*> OverlapSphere(const Vector3& centre, float radius) override {
        std::vector<GameObject*> objects;
        for (Collider* collider : PhysicsWorld::Get().OverlapSphere(centre, radius, k_AllLayers, QueryTriggers::Collide)) {
            GameObject* object = collider->GetGameObject();
            if (std::find(objects.begin(), objects.end(), object) == objects.end()) objects.push_back(object);
        }
        return objects;
    }

    std::optional<Vector3> SphereCast(const Vector3& origin, float radius, const Vector3& direction) override {
        RaycastHit hit;
        if (!PhysicsWorld::Get().SphereCast(origin, radius, direction, hit)) return std::nullopt;
        return hit.Point;
    }

    std::optional<float> Raycast(const Vector3& origin, const Vector3& direction) override {
        RaycastHit hit;
        if (!PhysicsWorld::Get().Raycast(origin, direction, hit)) return std::nullopt;
        return hit.Distance;
    }
};

} // namespace

std::unique_ptr<SceneCasts> MakePhysicsCasts(Scene&) { return std::make_unique<PhysicsCasts>(); }

} // namespace podium
