#include "platform/render/LineRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/RenderRegistry.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::OnEnable() { RenderRegistry::Get().Lines.Add(this); }
void LineRenderer::OnDisable() { RenderRegistry::Get().Lines.Remove(this); }

void LineRenderer::SetPositionCount(int count) { Positions.resize(static_cast<size_t>(std::max(count, 0)), Vector3(0.0f)); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < PositionCount()) Positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? Positions[static_cast<size_t>(index)] : Vector3(0.0f);
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (UseWorldSpace) return Positions;
    const Matrix4 toWorld = GetTransform().LocalToWorldMatrix();
    std::vector<Vector3> out;
    out.reserve(Positions.size());
    for (const Vector3& p : Positions) out.push_back(Vector3(toWorld * Vector4(p, 1.0f)));
    return out;
}

} // namespace podium
