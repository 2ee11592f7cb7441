/*
 * Finds a centre line by stepping a probe along a walled road. Each round of Execute drops the
 * probe to the ground, measures the walls on both sides, places a copy of the template midway and
 * derives the next probe position from there. Direction and sideways axis are carried from one
 * point to the next, so the rounds depend on their order.
 */
#include "track/authoring/SplinePointsGenerator.h"

#include "platform/core/GameObject.h"
#include "track/authoring/AuthoringObjects.h"
#include "track/authoring/SceneCasts.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(SplinePointsGenerator)

using authoring::Unit;

namespace {

// A zero direction, as from two coincident centres, leaves the rotation as it was.
void Face(GameObject& object, const Vector3& direction) {
    if (math::SqrMagnitude(direction) > 0.0f) object.GetTransform().SetRotation(math::LookRotation(direction));
}

} // namespace

void SplinePointsGenerator::Clear() { authoring::DestroyChildren(*GetGameObject(), Start.Get()); }

bool SplinePointsGenerator::Execute(SceneCasts& casts, std::string& error) {
    const std::string where = "the generator on \"" + GetGameObject()->Path() + "\"";
    if (!Start) {
        error = where + " has no Start";
        return false;
    }
    if (!SplinePointTemplate) {
        error = where + " has no SplinePointTemplate";
        return false;
    }
    // Comes before SyncTransforms so that the casts do not meet the points of an earlier run. A
    // count of zero or less therefore just clears.
    Clear();
    if (WaypointCount <= 0) return true;
    casts.SyncTransforms();

    const Transform& start = Start->GetTransform();
    Vector3 position = start.Position();
    Vector3 forward = start.Forward();
    Vector3 right = start.Right();
    GameObject* previous = nullptr;
    Vector3 previousCentre{0.0f};
    for (int32_t k = 0; k < WaypointCount; ++k) {
        // Up cross forward points right: forward (0, 0, 1) gives (1, 0, 0). The first point uses
        // the start marker's own right.
        if (previous) right = Unit(glm::cross(math::k_Up, previous->GetTransform().Forward()));
        const Vector3 ground =
            casts.SphereCast(position + math::k_Up * k_ProbeHeightM, k_DropRadiusM, -math::k_Up).value_or(Vector3(0.0f));
        const Vector3 rayOrigin = ground + math::k_Up * k_WallRayHeightM;
        const float toLeft = casts.Raycast(rayOrigin, -right).value_or(0.0f);
        const float toRight = casts.Raycast(rayOrigin, right).value_or(0.0f);
        // With walls 4 m to the left and 6 m to the right the point moves (6 - 4) / 2 = 1 m right,
        // leaving 5 m on each side. A ray without a hit counts as 0.
        const Vector3 centre = ground + right * ((toRight - toLeft) * 0.5f);
        // The step follows the direction from before this point's turn.
        const Vector3 nextProbe = centre + Unit(forward) * k_StepM;

        GameObject* copy = authoring::CopyTemplate(*SplinePointTemplate, *GetGameObject(), std::to_string(k), centre);
        copy->GetTransform().SetRotation(math::Identity());
        Face(*copy, forward);
        if (previous) {
            forward = Unit(centre - previousCentre);
            Face(*copy, forward);
        }
        previous = copy;
        previousCentre = centre;
        position = nextProbe;
    }
    return true;
}

} // namespace podium
