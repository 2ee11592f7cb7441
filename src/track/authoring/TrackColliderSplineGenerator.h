#pragma once
// Drops a point object every 2 m along the outline polylines of a track's boundary colliders,
// shifted sideways by a section's offset and let fall onto the ground. Each outline is an object
// whose children 1 to N are its corners (child 0 is not part of it), closed from the last corner
// back to the first. An authoring tool: nothing in a race calls it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "track/authoring/SectionConfig.h"

#include <string>
#include <vector>

namespace podium {

class GameObject;
class SceneCasts;

class TrackColliderSplineGenerator : public Component {
    PODIUM_COMPONENT(TrackColliderSplineGenerator)
public:
    static constexpr float k_StepM = 2.0f;
    static constexpr float k_DropRadiusM = 0.5f;

    std::vector<Ref<GameObject>> TrackColliders;
    std::vector<SectionConfig> Sections;
    // Copied once per point; keep it outside the generator, whose children Clear() removes.
    Ref<GameObject> SplineObjectTemplate;

    template <class V> void VisitFields(V& v) {
        v("TrackColliders", TrackColliders);
        v("Sections", Sections);
        v("SplineObjectTemplate", SplineObjectTemplate);
    }

    void Clear();
    // False with a message, before anything is cleared or made, for a section whose collider
    // index selects no outline or a missing template.
    bool Generate(SceneCasts& casts, std::string& error);

    // The shifted, raised outline points of one section, before they are dropped to the ground.
    static std::vector<Vector3> SectionPoints(const GameObject& outline, const SectionConfig& section);
};

} // namespace podium
