#pragma once
// Base of everything that lives in a scene (objects and components), and weak references to them.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace podium {

class GameObject;
class Component;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return m_InstanceId; }
    // Expires when the object is deleted; weak references test it.
    std::weak_ptr<const void> LifeToken() const { return m_Life; }

    virtual GameObject* AsGameObject() { return nullptr; }
    virtual Component* AsComponent() { return nullptr; }

private:
    std::shared_ptr<const char> m_Life;
    uint64_t m_InstanceId;
};

// A reference that reads as empty once its target has been destroyed (never a dangling pointer).
// T is GameObject or a Component type.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { Set(other.Get()); }

    Ref& operator=(T* target) { Set(target); return *this; }

    T* Get() const { return m_Life.expired() ? nullptr : m_Target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { m_Target = nullptr; m_Life.reset(); }

    // Assigns from any object: a GameObject target of a component reference picks the first
    // component of type T on it. Returns false (and empties) when nothing fits.
    bool AssignFrom(Object* target);

private:
    void Set(T* target) {
        m_Target = target;
        m_Life = target ? static_cast<const Object*>(target)->LifeToken() : std::weak_ptr<const void>();
    }
    T* m_Target = nullptr;
    std::weak_ptr<const void> m_Life;
};

namespace detail {
// The first live component on a game object that `match` accepts (defined with GameObject).
Object* FirstComponentMatching(Object* gameObject, bool (*match)(Object*));
GameObject* OwnerOf(Object* component);
} // namespace detail

template <class T>
bool Ref<T>::AssignFrom(Object* target) {
    T* resolved = nullptr;
    if (target) {
        if constexpr (std::is_same_v<T, GameObject>) {
            resolved = target->AsGameObject() ? target->AsGameObject() : detail::OwnerOf(target);
        } else {
            Object* candidate = target;
            if (target->AsGameObject())
                candidate = detail::FirstComponentMatching(target, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
            resolved = candidate ? dynamic_cast<T*>(candidate) : nullptr;
        }
    }
    Set(resolved);
    return resolved != nullptr || target == nullptr;
}

} // namespace podium
