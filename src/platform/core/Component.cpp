/*
 * Maps type names to component factories and passes a component's enabling and routine calls on to
 * the World. Registrars fill the map through RegisterComponentType, and CreateComponent later
 * looks a name up and runs its factory.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

#include <map>

namespace podium {

namespace {
// A function-local static is built on first use, so registrars running during static
// initialisation in other source files find it ready.
std::map<std::string, detail::ComponentFactory>& Registry() {
    static std::map<std::string, detail::ComponentFactory> registry;
    return registry;
}
} // namespace

Component::~Component() = default;

Object* Component::OwnerAsObject() const { return m_GameObject; }

Transform& Component::GetTransform() const { return m_GameObject->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    // Stored before the call, so the World sees the new value.
    m_Enabled = enabled;
    World::Get().OnEnabledChanged(*this);
}

RoutineHandle Component::StartRoutine(Routine routine, RoutineEnds ends) {
    return World::Get().StartRoutine(*this, std::move(routine), ends);
}

void Component::StopRoutine(const RoutineHandle& handle) { World::Get().StopRoutine(handle); }

void Component::StopAllRoutines() { World::Get().StopRoutines(*this, false); }

namespace detail {
void RegisterComponentType(const char* name, ComponentFactory factory) {
    // On a duplicate name emplace changes nothing, so the first factory stays.
    auto [it, inserted] = Registry().emplace(name, factory);
    if (!inserted) Log::Error(std::string("component type registered twice: ") + name);
}
} // namespace detail

std::unique_ptr<Component> CreateComponent(const std::string& typeName) {
    auto it = Registry().find(typeName);
    return it == Registry().end() ? nullptr : it->second();
}

bool IsComponentTypeRegistered(const std::string& typeName) { return Registry().count(typeName) != 0; }

} // namespace podium
