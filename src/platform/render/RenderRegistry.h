#pragma once
// The render components that are active and enabled right now, in the order they were enabled.
// Components add themselves when enabled and leave when disabled, so the renderer never walks
// the scene trees to find what to draw.
#include <algorithm>
#include <vector>

namespace podium {

class Camera;
class ContactShadow;
class MeshRenderer;
class Light;
class LineRenderer;
class ParticleSystem;
class RenderSettings;
class SkidMarks;

template <class T>
class RenderList {
public:
    void Add(T* item) {
        if (std::find(m_Items.begin(), m_Items.end(), item) == m_Items.end()) m_Items.push_back(item);
    }
    void Remove(T* item) { std::erase(m_Items, item); }
    const std::vector<T*>& Items() const { return m_Items; }

private:
    std::vector<T*> m_Items;
};

struct RenderRegistry {
    RenderList<Camera> Cameras;
    RenderList<MeshRenderer> MeshRenderers;
    RenderList<Light> Lights;
    RenderList<LineRenderer> Lines;
    RenderList<ParticleSystem> Particles;
    RenderList<RenderSettings> Settings;
    RenderList<ContactShadow> ContactShadows;
    RenderList<SkidMarks> Skids;

    static RenderRegistry& Get();
};

} // namespace podium
