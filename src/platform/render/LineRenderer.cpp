/*
 * Lists enabled lines in the render registry and gives bounds-checked access to their points,
 * along with a world-space copy of them.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/RenderRegistry.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::OnEnable() { RenderRegistry::Get().Lines.Add(this); }
void LineRenderer::OnDisable() { RenderRegistry::Get().Lines.Remove(this); }

// A negative count empties the line; cast directly, it would become a huge size.
void LineRenderer::SetPositionCount(int count) { Positions.resize(static_cast<size_t>(std::max(count, 0)), Vector3(0.0f)); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < PositionCount()) Positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? Positions[static_cast<size_t>(index)] : Vector3(0.0f);
}

// Allocates a new vector on each call; the overload below can reuse one.
std::vector<Vector3> LineRenderer::WorldPositions() const {
    std::vector<Vector3> out;
    WorldPositions(out);
    return out;
}

void LineRenderer::WorldPositions(std::vector<Vector3>& out) const {
    // Replaces whatever `out` held, even when no transform follows.
    out.assign(Positions.begin(), Positions.end());
    if (UseWorldSpace) return;
    const Matrix4 toWorld = GetTransform().LocalToWorldMatrix();
    // The 1 in w applies the object's translation: unrotated and unscaled at x = 5, local x = 1
    // becomes 6.
    for (Vector3& p : out) p = Vector3(toWorld * Vector4(p, 1.0f));
}

} // namespace podium
