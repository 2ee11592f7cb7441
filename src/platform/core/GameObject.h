#pragma once
// Scene objects: a name, an active flag, a layer, a transform and components, in a tree.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace podium {

class Scene;

// Local position, rotation and scale relative to the parent; world values are derived on request
// by walking up the (shallow) hierarchy.
class Transform {
public:
    explicit Transform(GameObject& owner) : m_Owner(owner) {}

    Vector3 LocalPosition{0.0f};
    Quaternion LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 LocalScale{1.0f};

    GameObject& Owner() const { return m_Owner; }
    Transform* Parent() const;

    Vector3 Position() const;
    void SetPosition(const Vector3& world);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& world);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 LossyScale() const;
    Vector3 EulerAngles() const { return math::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
    Vector3 LocalEulerAngles() const { return math::EulerAngles(LocalRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { LocalRotation = math::Euler(degrees); }

    Vector3 Forward() const { return Rotation() * math::k_Forward; }
    Vector3 Right() const { return Rotation() * math::k_Right; }
    Vector3 Up() const { return Rotation() * math::k_Up; }

    Matrix4 LocalMatrix() const;
    Matrix4 LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(Rotation()) * world; }

    void Rotate(const Vector3& eulerDegrees) { LocalRotation = LocalRotation * math::Euler(eulerDegrees); }
    void Translate(const Vector3& world) { SetPosition(Position() + world); }
    void LookAt(const Vector3& worldTarget, const Vector3& up = math::k_Up);

private:
    GameObject& m_Owner;
};

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    GameObject* AsGameObject() override { return this; }

    std::string Name;
    int Layer = 0;
    // The prefab or model this object was instantiated from, kept so tools save it by reference.
    std::string SourceKey;

    Transform& GetTransform() { return m_Transform; }
    const Transform& GetTransform() const { return m_Transform; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Scene* GetScene() const { return m_Scene; }
    GameObject* Parent() const { return m_Parent; }
    GameObject* Root();
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return m_Children; }
    size_t ChildCount() const { return m_Children.size(); }
    GameObject* Child(size_t index) const { return m_Children[index].get(); }
    // Moves this object under `parent` (or to its scene's roots when null). By default the world
    // pose is kept, as when an author drags an object in an editor.
    void SetParent(GameObject* parent, bool keepWorldPose = true);
    // Attaches a detached tree as the last child; it comes to life if this object is in a scene.
    GameObject* AdoptChild(std::unique_ptr<GameObject> child);
    // A child's child by path "A/B/C" (direct children only at each step).
    GameObject* Find(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // The path from the scene root: "Root/Child/Grandchild".
    std::string Path() const;
    bool IsChildOf(const GameObject& ancestor) const;

    // Components.
    template <class T, class... Args> T* AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    Component* GetComponentByTypeName(std::string_view typeName) const;

    // Pre-order walk of this object and its descendants; stop early by returning false.
    bool Walk(const std::function<bool(GameObject&)>& visit, bool includeInactive = true);

    bool IsDestroyRequested() const { return m_DestroyRequested; }

private:
    friend class World;
    friend class Scene;
    friend class Component;
    Transform m_Transform;
    bool m_ActiveSelf = true;
    bool m_DestroyRequested = false;
    Scene* m_Scene = nullptr;
    GameObject* m_Parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
};

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : m_Components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_DestroyRequested) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : m_Children) {
        if (!includeInactive && !child->m_ActiveSelf) continue;
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->m_Parent)
        if (T* found = o->GetComponent<T>()) return found;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_ActiveSelf) return;
    for (const auto& c : m_Components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_DestroyRequested) out.push_back(t);
    for (const auto& child : m_Children) child->GetComponentsInChildren(out, includeInactive);
}


} // namespace podium
