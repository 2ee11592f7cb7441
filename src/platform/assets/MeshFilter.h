#pragma once
#include "platform/assets/MeshData.h"
#include "platform/core/Component.h"

namespace podium {

// The mesh an object shows (with a renderer) or collides with (with a mesh collider).
class MeshFilter : public Component {
    PODIUM_COMPONENT(MeshFilter)
public:
    template <class V> void VisitFields(V& v) { v("Mesh", m_Mesh); }

    // The mesh; a key read from a file is looked up in the mesh library on first use.
    std::shared_ptr<MeshData> Mesh();
    void SetMesh(std::shared_ptr<MeshData> mesh, std::string key = {});
    const std::string& MeshKey() const { return m_Mesh.Key; }

private:
    ResourceSlot m_Mesh;
};

} // namespace podium
