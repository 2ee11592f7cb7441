#pragma once
// Game behaviour lives in Component subclasses attached to objects. The engine calls only the
// callbacks a type overrides (found at compile time by PODIUM_REGISTER_COMPONENT), in the frame
// order written above the frame loop.
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

#include <cstdint>
#include <memory>

namespace podium {

class GameObject;
class Transform;
class Collider;
class Routine;
class RoutineHandle;
struct Collision;

enum CallbackBits : uint32_t {
    k_CallbackUpdate = 1u << 0,
    k_CallbackLateUpdate = 1u << 1,
    k_CallbackFixedUpdate = 1u << 2,
    k_CallbackStart = 1u << 3,
};

// When a routine ends besides its owner's destruction.
enum class RoutineEnds {
    OnDeactivate, // the owner's object is deactivated or destroyed (the default)
    OnDisable,    // also when the owner component is disabled
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Component* AsComponent() override { return this; }

    GameObject* GetGameObject() const { return m_GameObject; }
    Transform& GetTransform() const;
    template <class T> T* GetComponent() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and created.
    bool IsActiveAndEnabled() const { return m_Registered; }
    bool IsDestroyRequested() const { return m_DestroyRequested; }

    // Lifecycle callbacks, all optional.
    virtual void OnCreate() {}                          // once, when first active in a scene
    virtual void OnEnable() {}
    virtual void OnStart() {}                           // before the first update
    virtual void OnUpdate() {}                          // every frame
    virtual void OnLateUpdate() {}                      // after every frame's updates
    virtual void OnFixedUpdate() {}                     // every physics step
    virtual void OnCollision(const Collision& collision) {}
    virtual void OnTrigger(Collider& other) {}          // a collider entered this trigger
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Routines owned by this component: they end when it is destroyed, and as `ends` says.
    RoutineHandle StartRoutine(Routine routine, RoutineEnds ends = RoutineEnds::OnDeactivate);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Filled in by PODIUM_COMPONENT / PODIUM_REGISTER_COMPONENT.
    virtual const char* TypeName() const = 0;
    virtual uint32_t CallbackMask() const = 0;
    virtual std::unique_ptr<Component> CreateSame() const = 0;
    virtual void VisitAllFields(FieldVisitor& visitor) = 0;

private:
    friend class GameObject;
    friend class World;
    Object* OwnerAsObject() const;
    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Created = false;
    bool m_Started = false;
    bool m_Registered = false;
    bool m_DestroyRequested = false;
};

// What a collision callback receives. Delivered after the physics step, never during it.
struct Collision {
    Ref<GameObject> Other;
    Collider* OtherCollider = nullptr;
    bool OtherHasBody = false;          // false for static scenery
    Vector3 Point{0.0f};
    Vector3 Normal{0.0f};
    Vector3 RelativeVelocity{0.0f};
    float Impulse = 0.0f;
};

namespace detail {
using ComponentFactory = std::unique_ptr<Component> (*)();
void RegisterComponentType(const char* name, ComponentFactory factory);

template <class T>
constexpr uint32_t CallbackMaskOf() {
    uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) mask |= k_CallbackUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) mask |= k_CallbackLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>) mask |= k_CallbackFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnStart), void (Component::*)()>) mask |= k_CallbackStart;
    return mask;
}

template <class T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(const char* name) {
        RegisterComponentType(name, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
    }
};
} // namespace detail

template <class T>
T* Component::GetComponent() const {
    Object* found = detail::FirstComponentMatching(OwnerAsObject(), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
    return found ? dynamic_cast<T*>(found) : nullptr;
}

// Creates a registered component type by name, or nothing for an unknown name.
std::unique_ptr<Component> CreateComponent(const std::string& typeName);
bool IsComponentTypeRegistered(const std::string& typeName);

} // namespace podium

// In the class body of every concrete component type.
#define PODIUM_COMPONENT(Type)                                                                  \
public:                                                                                         \
    [[maybe_unused]] static constexpr const char* k_TypeName = #Type;                           \
    const char* TypeName() const override { return #Type; }                                     \
    uint32_t CallbackMask() const override;                                                     \
    std::unique_ptr<::podium::Component> CreateSame() const override;                           \
    void VisitAllFields(::podium::FieldVisitor& visitor) override;                              \
                                                                                                \
private:

// In the .cpp of the type (where referenced types are complete). Types without fields of their
// own still need VisitFields (it may be empty).
#define PODIUM_REGISTER_COMPONENT(Type)                                                         \
    uint32_t Type::CallbackMask() const { return ::podium::detail::CallbackMaskOf<Type>(); }     \
    std::unique_ptr<::podium::Component> Type::CreateSame() const { return std::make_unique<Type>(); } \
    void Type::VisitAllFields(::podium::FieldVisitor& visitor) { VisitFields(visitor); }        \
    static const ::podium::detail::ComponentRegistrar<Type> s_Register##Type{#Type};
