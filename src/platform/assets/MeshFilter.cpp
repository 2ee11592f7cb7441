/*
 * Resolves a mesh key through MeshLibrary on first use and then keeps the result, so later changes
 * to the library's entries do not reach a filter that already has its mesh.
 */
#include "platform/assets/MeshFilter.h"

#include "platform/core/Log.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(MeshFilter)

std::shared_ptr<MeshData> MeshFilter::Mesh() {
    if (!m_Mesh.Data && !m_Mesh.Key.empty()) {
        std::shared_ptr<MeshData> found = MeshLibrary::Find(m_Mesh.Key);
        // A miss is not remembered, so the next call looks again.
        if (!found) {
            Log::Warning("mesh not found: " + m_Mesh.Key);
            return nullptr;
        }
        m_Mesh.Data = std::move(found);
    }
    return std::static_pointer_cast<MeshData>(m_Mesh.Data);
}

void MeshFilter::SetMesh(std::shared_ptr<MeshData> mesh, std::string key) {
    m_Mesh.Data = std::move(mesh);
    m_Mesh.Key = std::move(key);
}

} // namespace podium
