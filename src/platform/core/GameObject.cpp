/*
 * Implements the object tree and the poses that hang on it. Each object owns its children and
 * components, while parent, scene and owner links are plain back pointers that must be updated
 * whenever ownership moves. A Transform stores local values and finds its parent through its
 * owner, so world poses are worked out by climbing the tree on each call. Changes of activity,
 * parent or components are completed first and then reported to the World.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Scene.h"
#include "platform/core/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace podium {

namespace detail {
Object* FirstComponentMatching(Object* gameObject, bool (*match)(Object*)) {
    GameObject* go = gameObject ? gameObject->AsGameObject() : nullptr;
    if (!go) return nullptr;
    for (const auto& c : go->Components())
        if (!c->IsDestroyRequested() && match(c.get())) return c.get();
    return nullptr;
}

GameObject* OwnerOf(Object* component) {
    Component* c = component ? component->AsComponent() : nullptr;
    return c ? c->GetGameObject() : nullptr;
}
} // namespace detail

// ---- Transform ----

Transform* Transform::Parent() const {
    GameObject* parent = m_Owner.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Matrix4 Transform::LocalMatrix() const {
    Matrix4 m = glm::translate(Matrix4(1.0f), LocalPosition);
    m *= glm::mat4_cast(LocalRotation);
    return glm::scale(m, LocalScale);
}

Matrix4 Transform::LocalToWorldMatrix() const {
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

Matrix4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(LocalPosition) : LocalPosition;
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* parent = Parent();
    LocalPosition = parent ? parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * LocalRotation : LocalRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* parent = Parent();
    // With parent rotation P the local value is inverse(P) * world, so that P * local in
    // Rotation() gives world back. Normalizing keeps rounding errors from building up over
    // repeated sets.
    LocalRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

// Multiplies scales axis by axis and ignores rotation, so under a rotated parent with uneven scale
// the result is only approximate.
Vector3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * LocalScale : LocalScale;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    const Vector3 inParent = LocalPosition + LocalRotation * (LocalScale * local);
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(inParent) : inParent;
}

// The recursion handles the root first, then each level undoes its own translation, rotation and
// scale. With no parent or rotation, LocalPosition x 1 and LocalScale x 2, world x 5 becomes (5 -
// 1) / 2 = 2.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Transform* parent = Parent();
    const Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    const Vector3 unrotated = glm::inverse(LocalRotation) * (inParent - LocalPosition);
    // An axis scaled to zero has no inverse; it yields 0 rather than infinity or NaN.
    auto safeDivide = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDivide(unrotated.x, LocalScale.x), safeDivide(unrotated.y, LocalScale.y), safeDivide(unrotated.z, LocalScale.z)};
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
    const Vector3 direction = worldTarget - Position();
    if (math::SqrMagnitude(direction) > 1e-12f) SetRotation(math::LookRotation(direction, up));
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : Name(std::move(name)), m_Transform(*this) {}

GameObject::~GameObject() {
    // Children first, then components, each in reverse order of creation.
    while (!m_Children.empty()) m_Children.pop_back();
    while (!m_Components.empty()) m_Components.pop_back();
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->m_Parent)
        if (!o->m_ActiveSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    // Has to be read before the flag changes: the World is passed the previous hierarchy state.
    const bool wasActive = ActiveInHierarchy();
    m_ActiveSelf = active;
    if (m_Scene && !m_DestroyRequested) World::Get().OnActiveChanged(*this, wasActive);
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->m_Parent) o = o->m_Parent;
    return o;
}

namespace {
void SetSceneRecursive(GameObject& object, Scene* scene, void (*assign)(GameObject&, Scene*)) {
    assign(object, scene);
    for (const auto& child : object.Children()) SetSceneRecursive(*child, scene, assign);
}
} // namespace

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
    // Moving an object under itself or a descendant would form a cycle, and the climbs through
    // m_Parent would never reach a null parent.
    if (parent == m_Parent || parent == this || (parent && parent->IsChildOf(*this))) return;
    // Pose and activity both depend on the ancestors, so they are captured while the old parent is
    // still linked.
    const Vector3 worldPosition = m_Transform.Position();
    const Quaternion worldRotation = m_Transform.Rotation();
    const bool wasInScene = m_Scene != nullptr;
    const bool wasActive = wasInScene && ActiveInHierarchy();

    // Take this object out of its current owner.
    std::unique_ptr<GameObject> self;
    // Moves ownership into self before erasing the slot; erasing a slot that still held the
    // pointer would destroy this object.
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
        if (it != list.end()) {
            self = std::move(*it);
            list.erase(it);
        }
    };
    if (m_Parent) take(m_Parent->m_Children);
    else if (m_Scene) take(m_Scene->m_Roots);
    if (!self) return; // a detached root: its owner holds it; use Scene::Adopt instead

    Scene* scene = parent ? parent->m_Scene : m_Scene;
    m_Parent = parent;
    if (parent) parent->m_Children.push_back(std::move(self));
    else m_Scene->m_Roots.push_back(std::move(self));
    SetSceneRecursive(*this, scene, [](GameObject& o, Scene* s) { o.m_Scene = s; });

    if (keepWorldPose) {
        // Converted through the new parent, which is already linked here. LocalScale is untouched,
        // so the world scale can still change.
        m_Transform.SetPosition(worldPosition);
        m_Transform.SetRotation(worldRotation);
    }
    if (!m_Scene) return;
    // An object from outside any scene is activated as a newcomer; one already in a scene is
    // reported with its earlier activity.
    if (!wasInScene) World::Get().Activate(*this);
    else World::Get().OnActiveChanged(*this, wasActive);
}

GameObject* GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    GameObject* adopted = child.get();
    adopted->m_Parent = this;
    m_Children.push_back(std::move(child));
    SetSceneRecursive(*adopted, m_Scene, [](GameObject& o, Scene* s) { o.m_Scene = s; });
    if (m_Scene && !m_DestroyRequested) World::Get().Activate(*adopted);
    return adopted;
}

// Matches one segment per level: "A/B" looks for a child A, then for B among A's children. The
// first child with a matching name is final, even if the rest of the path fails under it. An empty
// path returns this object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : current->m_Children)
            if (child->Name == name) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

int GameObject::SiblingIndex() const {
    const auto* list = m_Parent ? &m_Parent->m_Children : (m_Scene ? &m_Scene->m_Roots : nullptr);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    auto* list = m_Parent ? &m_Parent->m_Children : (m_Scene ? &m_Scene->m_Roots : nullptr);
    if (!list) return;
    const int current = SiblingIndex();
    std::unique_ptr<GameObject> self = std::move((*list)[current]);
    list->erase(list->begin() + current);
    // Clamped after the removal, so the index counts places among the remaining siblings. In A, B,
    // C, moving A to 1 leaves B, C and then gives B, A, C; a larger index puts it last.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(self));
}

std::string GameObject::Path() const {
    return m_Parent ? m_Parent->Path() + "/" + Name : Name;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = m_Parent; o; o = o->m_Parent)
        if (o == &ancestor) return true;
    return false;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* added = component.get();
    added->m_GameObject = this;
    m_Components.push_back(std::move(component));
    if (m_Scene && !m_DestroyRequested) World::Get().OnComponentAdded(*added);
    return added;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : m_Components)
        if (typeName == c->TypeName() && !c->m_DestroyRequested) return c.get();
    return nullptr;
}

bool GameObject::Walk(const std::function<bool(GameObject&)>& visit, bool includeInactive) {
    // An inactive object hides its whole subtree but returns true, as false would also stop the
    // walk through its siblings.
    if (!includeInactive && !m_ActiveSelf) return true;
    if (!visit(*this)) return false;
    // Indexed rather than iterated, so a visit that appends children does not invalidate the loop;
    // the new ones are visited too.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (!m_Children[i]->Walk(visit, includeInactive)) return false;
    return true;
}

} // namespace podium
