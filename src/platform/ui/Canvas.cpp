/*
 * Keeps a shared list of enabled canvases and works out their drawing order, scale and entrance
 * transition. OnEnable adds a canvas to the list and starts its transition clock; OnDisable and
 * the destructor take it out, so the list holds no dangling pointer. VisibleRootsInDrawOrder
 * filters that list down to active root canvases and sorts them by SortOrder, with ties settled by
 * hierarchy position.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(Canvas)

namespace {
std::vector<Canvas*> s_Enabled;

int SceneIndexOf(const GameObject& object) {
    const auto& scenes = SceneManager::Scenes();
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].get() == object.GetScene()) return static_cast<int>(i);
    return -1;
}

// Hierarchy (pre-order) comparison across scenes in load order, without allocating.
bool ComesBefore(const GameObject& a, const GameObject& b) {
    if (&a == &b) return false;
    const int sceneA = SceneIndexOf(a);
    const int sceneB = SceneIndexOf(b);
    // An object whose scene is not in the list has index -1 and so sorts ahead of those in listed
    // scenes.
    if (sceneA != sceneB) return sceneA < sceneB;
    // Lift the deeper one until both are at the same depth.
    const auto depth = [](const GameObject* o) {
        int d = 0;
        for (; o->Parent(); o = o->Parent()) ++d;
        return d;
    };
    const GameObject* x = &a;
    const GameObject* y = &b;
    int dx = depth(x);
    int dy = depth(y);
    while (dx > dy) { x = x->Parent(); --dx; }
    while (dy > dx) { y = y->Parent(); --dy; }
    // Meeting here means one object is an ancestor of the other; it is the one that was never
    // lifted, so a comes first only if x still points at it.
    if (x == y) return &a == x;   // an ancestor comes before its descendants
    // At equal depth both climb in step, so they reach a shared parent, or a null one at the
    // roots, together.
    while (x->Parent() != y->Parent()) {
        x = x->Parent();
        y = y->Parent();
    }
    if (!x->Parent()) {
        for (const auto& root : x->GetScene()->RootObjects()) {
            if (root.get() == x) return true;
            if (root.get() == y) return false;
        }
        return false;
    }
    return x->SiblingIndex() < y->SiblingIndex();
}
} // namespace

Canvas::~Canvas() { std::erase(s_Enabled, this); }

void Canvas::OnCreate() { UiSystem::EnsureInstalled(); }

void Canvas::OnEnable() {
    if (std::find(s_Enabled.begin(), s_Enabled.end(), this) == s_Enabled.end()) s_Enabled.push_back(this);
    m_ShownAtSeconds = Time::UnscaledTime();
}

// Halfway through, t = 0.5 gives 1 - 0.125 = 0.875. A duration of zero or less counts as settled
// at once.
float Canvas::Appearance(float nowSeconds) const {
    if (TransitionSeconds <= 0.0f) return 1.0f;
    const float t = std::clamp((nowSeconds - m_ShownAtSeconds) / TransitionSeconds, 0.0f, 1.0f);
    // Eases out: quick to arrive, gentle to settle.
    return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
}

void Canvas::OnDisable() { std::erase(s_Enabled, this); }

float Canvas::ScaleFor(Vector2 windowSize) const {
    if (ScaleMode == CanvasScaleMode::ConstantPixelSize) return ScaleFactor > 0.0f ? ScaleFactor : 1.0f;
    if (ReferenceResolution.x <= 0.0f || ReferenceResolution.y <= 0.0f || windowSize.x <= 0.0f || windowSize.y <= 0.0f)
        return 1.0f;
    if (ScaleMode == CanvasScaleMode::Expand)
        return std::min(windowSize.x / ReferenceResolution.x, windowSize.y / ReferenceResolution.y);
    // The blend is a weighted geometric mean. A 2400 x 1080 window over a 1920 x 1080 reference
    // has ratios 1.25 and 1: match 0 gives 1.25, match 1 gives 1, and 0.5 gives about 1.118.
    const float logWidth = std::log2(windowSize.x / ReferenceResolution.x);
    const float logHeight = std::log2(windowSize.y / ReferenceResolution.y);
    const float match = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

bool Canvas::IsRootCanvas() const {
    for (const GameObject* o = GetGameObject() ? GetGameObject()->Parent() : nullptr; o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

const std::vector<Canvas*>& Canvas::AllEnabled() { return s_Enabled; }

// True tells the caller to do the warming now, since the pair is already recorded. Only the latest
// pair is kept, so going back to an earlier size returns true again.
bool Canvas::WarmFor(Vector2 windowSize, uint64_t fonts) {
    if (m_WarmSize == windowSize && m_WarmFonts == fonts) return false;
    m_WarmSize = windowSize;
    m_WarmFonts = fonts;
    return true;
}

void Canvas::VisibleRootsInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* canvas : s_Enabled)
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) out.push_back(canvas);
    // Insertion sort: few canvases, stable, and no temporary buffer.
    const auto before = [](const Canvas* a, const Canvas* b) {
        if (a->SortOrder != b->SortOrder) return a->SortOrder < b->SortOrder;
        return ComesBefore(*a->GetGameObject(), *b->GetGameObject());
    };
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

} // namespace podium
