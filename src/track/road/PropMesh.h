#pragma once
// Low-poly scenery made in code: a fir tree or a grandstand, built once per kind and shared by
// every prop of that kind through the mesh library. The component fills its object's MeshFilter
// on creation, so a level places scenery by kind and position alone.
#include "platform/assets/MeshData.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>

namespace podium {

class PropMesh : public Component {
    PODIUM_COMPONENT(PropMesh)
public:
    std::string Kind = "Tree";   // "Tree" or "Stand"

    template <class V> void VisitFields(V& v) { v("Kind", Kind); }

    void OnCreate() override;

    // The shared mesh of a kind, or null for an unknown kind.
    static std::shared_ptr<MeshData> MeshFor(const std::string& kind);
};

} // namespace podium
