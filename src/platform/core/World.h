#pragma once
// The engine's state behind the static services: loaded scenes, the callback schedules, the
// routines, time, the deferred destroys and the systems (physics, audio, rendering) that plug
// into the frame.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

#include <memory>
#include <vector>

namespace podium {

// A subsystem of the engine layer that takes part in the frame (physics, audio, rendering).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PhysicsStep(float stepSeconds) {}   // the simulation step itself
    virtual void DeliverContacts() {}                 // contacts buffered during the step
    virtual void AfterUpdate() {}                     // after every frame's late updates (audio)
    virtual void Render(float interpolation) {}       // fraction of a physics step since the last
    virtual void OnWorldReset() {}
};

class World {
public:
    static World& Get();
    // Destroys every scene, routine and pending load, and resets time (tests, shutdown).
    static void Reset();

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // One whole frame after input was polled, in the order documented in World.cpp.
    void Frame(float realDeltaSeconds);

    // ---- used by objects, components and scenes ----
    Scene& PersistentScene();
    std::vector<std::unique_ptr<Scene>>& Scenes() { return m_Scenes; }
    Scene& AddScene(std::unique_ptr<Scene> scene);
    void RemoveScene(Scene& scene);
    // Attaches all roots first, then brings them to life, so that every object of a scene exists
    // before the first created callback runs.
    void AttachRoots(Scene& scene, std::vector<std::unique_ptr<GameObject>> roots);
    void MoveRoot(GameObject& root, Scene& to);
    // Changes on every Reset, so that background work started before it is dropped.
    static uint64_t Generation();
    static void SetSceneField(GameObject& object, Scene* scene);

    // Brings a tree that was just attached to a scene to life: created and enabled callbacks for
    // each active component, pre-order.
    void Activate(GameObject& root);
    void OnActiveChanged(GameObject& object, bool wasActive);
    void OnEnabledChanged(Component& component);
    void OnComponentAdded(Component& component);
    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void FlushDestroys();

    RoutineHandle StartRoutine(Component& owner, Routine routine, RoutineEnds ends);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutines(Component& owner, bool onlyDisableBound);

    // ---- time ----
    struct TimeState {
        double GameTime = 0.0;
        double FixedTime = 0.0;
        double UnscaledTime = 0.0;
        float DeltaTime = 0.0f;
        float UnscaledDeltaTime = 0.0f;
        float FixedDeltaTime = 1.0f / 60.0f;
        float TimeScale = 1.0f;
        float MaximumDeltaTime = 0.1f;
        int MaxStepsPerFrame = 8;
        uint64_t FrameCount = 0;
        uint64_t PhysicsStepCount = 0;
        double Accumulator = 0.0;
        bool InFixedStep = false;
    };
    TimeState& GetTime() { return m_Time; }

    // Frame steps, public so tests can drive them one by one.
    void BeginFrame(float realDeltaSeconds);
    void RunFixedSteps();
    void RunStarts();
    void RunUpdates();
    void RunRoutines();
    void RunLateUpdates();
    void RunRender();

private:
    World();
    void Register(Component& component);
    void Unregister(Component& component);
    void DisableTree(GameObject& object);
    void ResumeRoutines(bool physicsStep);
    void Resume(size_t index);
    void CompactRoutines();
    static void Compact(std::vector<Component*>& list);

    struct RoutineEntry {
        Component* Owner = nullptr;
        Ref<Component> OwnerRef;
        std::shared_ptr<detail::RoutineState> State;
        Routine Root;
        RoutineEnds Ends = RoutineEnds::OnDeactivate;
    };

    std::vector<std::unique_ptr<Scene>> m_Scenes;
    Scene* m_Persistent = nullptr;
    std::vector<Component*> m_Update, m_LateUpdate, m_FixedUpdate, m_PendingStart;
    std::vector<RoutineEntry> m_Routines;
    std::vector<RoutineEntry> m_DoomedRoutines;   // scratch of CompactRoutines, kept so a frame allocates nothing
    std::vector<Ref<GameObject>> m_DestroyObjects;
    std::vector<Ref<Component>> m_DestroyComponents;
    // What FlushDestroys works through, swapped with the lists above so both keep their room.
    std::vector<Ref<GameObject>> m_DestroyingObjects;
    std::vector<Ref<Component>> m_DestroyingComponents;
    std::vector<EngineSystem*> m_Systems;
    TimeState m_Time;
};

} // namespace podium
