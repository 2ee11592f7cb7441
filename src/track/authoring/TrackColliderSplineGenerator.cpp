/*
 * Turns stretches of boundary outlines into point objects on the ground. Generate checks its whole
 * configuration, clears the old points, collects the raised points of all sections through
 * SectionPoints and only then drops them one by one. SectionPoints creates nothing and works
 * purely on the corner positions of an outline.
 */
#include "track/authoring/TrackColliderSplineGenerator.h"

#include "platform/core/GameObject.h"
#include "track/authoring/AuthoringObjects.h"
#include "track/authoring/SceneCasts.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(TrackColliderSplineGenerator)

using authoring::Unit;

// Spares no child, so the outlines as well as the template have to live outside the generator.
void TrackColliderSplineGenerator::Clear() { authoring::DestroyChildren(*GetGameObject()); }

// Walks the sides in order and samples each from its first corner. Samples are kept while the
// walked distance lies between StartDistance and StartDistance + Length. On one long side, a start
// of 4 and a length of 6 keep the samples at 4, 6, 8 and 10.
std::vector<Vector3> TrackColliderSplineGenerator::SectionPoints(const GameObject& outline, const SectionConfig& section) {
    std::vector<Vector3> kept;
    const int n = static_cast<int>(outline.ChildCount()) - 1;
    const float end = static_cast<float>(section.StartDistance) + section.Length;
    if (n < 1 || end <= 0.0f) return kept;
    // Corner i of the closed outline; child 0 is no corner.
    auto corner = [&](int i) { return outline.Child(static_cast<size_t>(i % n + 1))->GetTransform().Position(); };
    const float start = static_cast<float>(section.StartDistance);

    float walked = 0.0f;
    bool hasPrevious = false;
    Vector3 previousDirection{0.0f}, previousEnd{0.0f};
    for (int i = 0;; ++i) {
        const Vector3 p0 = corner(i), p1 = corner(i + 1), p2 = corner(i + 2);
        const Vector3 dir = Unit(p1 - p0);
        // Not normalized, so the shift shrinks on a climb: for a direction of (0, 0.6, 0.8) an
        // Offset of 5 moves the point 4 m sideways.
        const Vector3 right = glm::cross(math::k_Up, dir);
        const Vector3 next = Unit(p2 - p1);
        const float length = glm::length(p1 - p0);
        for (float b = 0.0f; b < length; b += k_StepM) {
            const Vector3 h = p0 + dir * b + right * section.Offset;
            // Past the corner: the shifted point already lies along the next side.
            if (glm::dot(Unit(h - p1), next) > 0.0f) break;
            // Refuse points that do not lie ahead of the previous side's end (the inside of a
            // corner, where the shifted sides overlap).
            const bool ahead = !hasPrevious || glm::dot(Unit(h - previousEnd), previousDirection) > 0.0f;
            if (walked >= start && ahead) kept.push_back(h + math::k_Up * section.VerticalRaycastOffset);
            // Counts a full step per sample, kept or refused, not the true side length: a 5 m side
            // sampled at 0, 2 and 4 adds 6.
            walked += k_StepM;
            if (walked > end) break;
        }
        previousDirection = dir;
        previousEnd = p1;
        hasPrevious = true;
        // At most one round of the outline.
        if (!(i + 1 < n && walked < end)) break;
    }
    return kept;
}

bool TrackColliderSplineGenerator::Generate(SceneCasts& casts, std::string& error) {
    if (!SplineObjectTemplate) {
        error = "the generator on \"" + GetGameObject()->Path() + "\" has no SplineObjectTemplate";
        return false;
    }
    // The loop over the sections below indexes and dereferences TrackColliders unchecked and
    // relies on this test.
    for (size_t s = 0; s < Sections.size(); ++s) {
        const int32_t index = Sections[s].ColliderIndex;
        if (index < 0 || index >= static_cast<int32_t>(TrackColliders.size()) || !TrackColliders[static_cast<size_t>(index)]) {
            error = "section " + std::to_string(s) + " of the generator on \"" + GetGameObject()->Path() +
                    "\" has collider index " + std::to_string(index) + ", which selects no outline (" +
                    std::to_string(TrackColliders.size()) + " track colliders)";
            return false;
        }
    }
    Clear();
    std::vector<Vector3> points;
    for (const SectionConfig& section : Sections) {
        const std::vector<Vector3> own = SectionPoints(*TrackColliders[static_cast<size_t>(section.ColliderIndex)], section);
        points.insert(points.end(), own.begin(), own.end());
    }
    casts.SyncTransforms();
    // Numbering runs on across sections: 3 points followed by 2 give the names "0" to "4". A drop
    // that hits nothing puts its copy at the world origin.
    for (size_t k = 0; k < points.size(); ++k) {
        const Vector3 ground = casts.SphereCast(points[k], k_DropRadiusM, -math::k_Up).value_or(Vector3(0.0f));
        authoring::CopyTemplate(*SplineObjectTemplate, *GetGameObject(), std::to_string(k), ground);
    }
    return true;
}

} // namespace podium
