/*
 * Advances the game one frame at a time and carries components and coroutines from activation to
 * destruction. Frame calls its steps in a fixed order; they walk schedules that Register fills and
 * Unregister blanks, so callbacks can enable or disable components in mid-walk. Requested destroys
 * wait in lists until FlushDestroys, and the coroutine frames of ended routines are freed in
 * CompactRoutines. The state hangs off one World created on demand, whose TimeState the Time
 * functions read and write, while the master list of systems sits outside it and outlasts Reset.
 */
#include "platform/core/World.h"

#include "platform/core/Log.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace podium {

namespace {
std::unique_ptr<World>& Instance() {
    static std::unique_ptr<World> world;
    return world;
}
std::vector<EngineSystem*> s_Systems;
// Kept outside the World, because a member would start again with each new instance.
uint64_t s_Generation = 1;

void SetSceneOf(GameObject& object, Scene* scene, std::vector<std::unique_ptr<GameObject>>* unused = nullptr);
} // namespace

uint64_t World::Generation() { return s_Generation; }

World::World() {
    // Destroys requested in a frame (a nitro pickup taken, a car's part gone) find room waiting.
    constexpr size_t k_DestroysReserved = 64;
    // FlushDestroys swaps each request list with its partner, so both of a pair need the room.
    m_DestroyObjects.reserve(k_DestroysReserved);
    m_DestroyingObjects.reserve(k_DestroysReserved);
    m_DestroyComponents.reserve(k_DestroysReserved);
    m_DestroyingComponents.reserve(k_DestroysReserved);
}

World& World::Get() {
    auto& world = Instance();
    if (!world) {
        // The constructor is private, which rules out std::make_unique here.
        world.reset(new World());
        world->m_Systems = s_Systems;
    }
    return *world;
}

void World::Reset() {
    // Raised before the teardown, so destroy callbacks already read the new generation.
    ++s_Generation;
    auto& world = Instance();
    if (world) {
        // Unload in reverse load order so that later scenes see earlier ones while they go.
        while (!world->m_Scenes.empty()) {
            Scene& scene = *world->m_Scenes.back();
            while (!scene.m_Roots.empty()) world->DestroyNow(*scene.m_Roots.back());
            world->m_Scenes.pop_back();
        }
        // unique_ptr::reset stores null before it deletes. A coroutine destructor calling
        // World::Get from inside it would create a new world, so the routines go first, while this
        // one is still current.
        world->m_Routines.clear();
        world.reset();
    }
    // The old world is gone by now; a system that calls World::Get here gets a new one with time
    // at zero.
    for (EngineSystem* system : s_Systems) system->OnWorldReset();
}

void World::AddSystem(EngineSystem* system) {
    // s_Systems is the master and m_Systems this world's copy. Adding a system twice has no
    // effect, and systems are called in the order they were added.
    if (std::find(s_Systems.begin(), s_Systems.end(), system) == s_Systems.end()) s_Systems.push_back(system);
    m_Systems = s_Systems;
}

void World::RemoveSystem(EngineSystem* system) {
    std::erase(s_Systems, system);
    m_Systems = s_Systems;
}

// The frame, after the back end has polled input (step 1):
//  2. completions of background work: scene loads activate and asset loads finish here;
//  3. fixed physics steps (as many as the game time owes, at most MaxStepsPerFrame): physics-step
//     callbacks, the simulation step, the buffered contacts delivered, then the routines waiting
//     for the physics step;
//  4. first-frame callbacks of components that have not started yet;
//  5. every-frame callbacks;
//  6. routines waiting on frames, game time, real time, conditions or loads;
//  7. after-frame callbacks (then the systems' after-update: audio follows the listener);
//  8. rendering (cameras by depth, then canvases), interpolated between physics steps;
//  9. deferred destroys.
void World::Frame(float realDeltaSeconds) {
    BeginFrame(realDeltaSeconds);
    TaskQueue::PumpMainThread();
    RunFixedSteps();
    RunStarts();
    RunUpdates();
    RunRoutines();
    RunLateUpdates();
    RunRender();
    // Comes last so that an object whose destroy was requested during the frame stays allocated
    // through the steps above.
    FlushDestroys();
}

void World::BeginFrame(float realDeltaSeconds) {
    TimeState& t = m_Time;
    ++t.FrameCount;
    t.UnscaledDeltaTime = realDeltaSeconds;
    t.UnscaledTime += realDeltaSeconds;
    // The cap applies to real time, before scaling: a 0.5 s stall with the default cap of 0.1 and
    // a scale of 0.5 advances game time by 0.05 s. Unscaled time still takes the full 0.5 s.
    t.DeltaTime = std::min(realDeltaSeconds, t.MaximumDeltaTime) * t.TimeScale;
    t.GameTime += t.DeltaTime;
    t.Accumulator += t.DeltaTime;
}

void World::RunFixedSteps() {
    TimeState& t = m_Time;
    int steps = 0;
    // With 1/60 s steps, 0.04 s in the accumulator runs two steps and leaves about 0.0067 s for
    // later frames and for the interpolation in RunRender.
    while (t.Accumulator >= t.FixedDeltaTime && steps < t.MaxStepsPerFrame) {
        t.InFixedStep = true;
        t.FixedTime += t.FixedDeltaTime;
        ++t.PhysicsStepCount;
        // The count is fixed before the callbacks, so components registered by them wait for the
        // next pass. Access goes by index because such a push_back may reallocate the list, and
        // entries may turn null when a callback unregisters a component.
        const size_t count = m_FixedUpdate.size();
        for (size_t i = 0; i < count; ++i)
            if (Component* c = m_FixedUpdate[i]; c && c->m_Started) c->OnFixedUpdate();
        for (EngineSystem* system : m_Systems) system->PhysicsStep(t.FixedDeltaTime);
        for (EngineSystem* system : m_Systems) system->DeliverContacts();
        // Lowered before the routines resume, so those waiting for the physics step read the
        // frame's DeltaTime and GameTime, not the step's.
        t.InFixedStep = false;
        ResumeRoutines(true);
        t.Accumulator -= t.FixedDeltaTime;
        ++steps;
    }
    // A frame that owed more steps than the cap drops them instead of spiralling.
    if (t.Accumulator >= t.FixedDeltaTime) t.Accumulator = std::fmod(t.Accumulator, static_cast<double>(t.FixedDeltaTime));
    // Null entries are removed only after the walk; erasing them during it would shift later
    // components under the index.
    Compact(m_FixedUpdate);
}

void World::RunStarts() {
    std::vector<Component*> pending;
    // Swapping the list out means a component registered by an OnStart starts in the next frame,
    // not in this loop.
    pending.swap(m_PendingStart);
    for (Component* c : pending) {
        // A component that an earlier OnStart disabled and enabled again stands both here and in
        // the new m_PendingStart; m_Started keeps it from starting twice. One that is disabled now
        // is skipped, and Register queues it again when it is enabled.
        if (!c || c->m_Started || !c->m_Registered || c->m_DestroyRequested) continue;
        c->m_Started = true;
        c->OnStart();
    }
}

void World::RunUpdates() {
    // Runs after RunStarts, so a component gets its first OnUpdate in the same frame as its
    // OnStart.
    const size_t count = m_Update.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = m_Update[i]; c && c->m_Started) c->OnUpdate();
    Compact(m_Update);
}

void World::RunRoutines() {
    ResumeRoutines(false);
    CompactRoutines();
}

void World::RunLateUpdates() {
    const size_t count = m_LateUpdate.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = m_LateUpdate[i]; c && c->m_Started) c->OnLateUpdate();
    Compact(m_LateUpdate);
    for (EngineSystem* system : m_Systems) system->AfterUpdate();
}

void World::RunRender() {
    // About 0.0067 s left of a 1/60 s step gives 0.4. The ratio can pass 1 if a callback shortens
    // the step after the physics ran: 0.0125 s left over a new step of 1/120 s is 1.5, hence the
    // clamp below.
    const float interpolation = m_Time.FixedDeltaTime > 0.0f
                                    ? static_cast<float>(m_Time.Accumulator / m_Time.FixedDeltaTime)
                                    : 0.0f;
    for (EngineSystem* system : m_Systems) system->Render(std::clamp(interpolation, 0.0f, 1.0f));
}

void World::Compact(std::vector<Component*>& list) {
    std::erase(list, nullptr);
}

// ---- scenes ----

Scene& World::PersistentScene() {
    if (!m_Persistent) {
        auto scene = std::make_unique<Scene>("KeepAlive", "");
        scene->m_Loaded = true;
        m_Persistent = scene.get();
        // Placed at the front so that Reset, which unloads from the back, destroys it last. Other
        // scenes keep their addresses, as only the owning pointers move.
        m_Scenes.insert(m_Scenes.begin(), std::move(scene));
    }
    return *m_Persistent;
}

Scene& World::AddScene(std::unique_ptr<Scene> scene) {
    m_Scenes.push_back(std::move(scene));
    return *m_Scenes.back();
}

void World::RemoveScene(Scene& scene) {
    while (!scene.m_Roots.empty()) DestroyNow(*scene.m_Roots.back());
    // Cleared before the scene is freed, so the next PersistentScene call creates a new one
    // instead of returning a dead pointer.
    if (&scene == m_Persistent) m_Persistent = nullptr;
    std::erase_if(m_Scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
}

namespace {
void SetSceneOf(GameObject& object, Scene* scene, std::vector<std::unique_ptr<GameObject>>*) {
    object.Walk([scene](GameObject& o) {
        World::SetSceneField(o, scene);
        return true;
    });
}
} // namespace

void World::SetSceneField(GameObject& object, Scene* scene) { object.m_Scene = scene; }

void World::AttachRoots(Scene& scene, std::vector<std::unique_ptr<GameObject>> roots) {
    // Plain pointers, because ownership moves into the scene below and callbacks may change
    // m_Roots while the roots are activated.
    std::vector<GameObject*> attached;
    for (auto& root : roots) {
        attached.push_back(root.get());
        root->m_Parent = nullptr;
        SetSceneOf(*root, &scene);
        scene.m_Roots.push_back(std::move(root));
    }
    // Callbacks of an earlier root may have requested the destroy of a later one or moved it to
    // another scene; such a root is not activated here.
    for (GameObject* root : attached)
        if (!root->m_DestroyRequested && root->m_Scene == &scene) Activate(*root);
}

void World::MoveRoot(GameObject& root, Scene& to) {
    Scene* from = root.m_Scene;
    // Only a root that is in a scene can move; a child, a detached object or a move to the same
    // scene is silently ignored. No lifecycle callbacks run for a move.
    if (!from || from == &to || root.m_Parent) return;
    auto it = std::find_if(from->m_Roots.begin(), from->m_Roots.end(), [&](const auto& p) { return p.get() == &root; });
    if (it == from->m_Roots.end()) return;
    // Ownership is taken out before the erase, which would otherwise delete the object.
    std::unique_ptr<GameObject> moved = std::move(*it);
    from->m_Roots.erase(it);
    SetSceneOf(root, &to);
    to.m_Roots.push_back(std::move(moved));
}

// ---- lifecycle ----

void World::Register(Component& c) {
    if (c.m_Registered) return;
    c.m_Registered = true;
    const uint32_t mask = c.CallbackMask();
    if (mask & k_CallbackUpdate) m_Update.push_back(&c);
    if (mask & k_CallbackLateUpdate) m_LateUpdate.push_back(&c);
    if (mask & k_CallbackFixedUpdate) m_FixedUpdate.push_back(&c);
    // The frame loops skip components that are not started, so one with per-frame callbacks but no
    // start callback must pass through m_PendingStart too. A component with none of these counts
    // as started at once, and one enabled again later does not get a second OnStart.
    if (!c.m_Started) {
        if (mask & (k_CallbackStart | k_CallbackUpdate | k_CallbackLateUpdate | k_CallbackFixedUpdate))
            m_PendingStart.push_back(&c);
        else
            c.m_Started = true;
    }
}

void World::Unregister(Component& c) {
    if (!c.m_Registered) return;
    c.m_Registered = false;
    // Entries are blanked instead of erased because a frame loop may be walking the same list by
    // index.
    for (auto* list : {&m_Update, &m_LateUpdate, &m_FixedUpdate, &m_PendingStart})
        for (Component*& entry : *list)
            if (entry == &c) entry = nullptr;
}

void World::Activate(GameObject& root) {
    if (!root.m_Scene || !root.ActiveInHierarchy()) return;
    // Index loops: callbacks may add components and children while we walk.
    for (size_t i = 0; i < root.m_Components.size(); ++i) {
        Component& c = *root.m_Components[i];
        // A callback of an earlier component may have deactivated the object, in which case the
        // rest wait for the next activation.
        if (!root.ActiveInHierarchy()) return;
        if (c.m_DestroyRequested) continue;
        if (!c.m_Created) {
            // Set before the call, so that an OnCreate that toggles its own enabled state cannot
            // be created a second time through OnEnabledChanged. A disabled component is created
            // here as well, but gets no OnEnable.
            c.m_Created = true;
            c.OnCreate();
        }
        // Everything is tested again because OnCreate may have disabled the component, registered
        // it, deactivated the object or requested a destroy.
        if (c.m_Enabled && !c.m_Registered && root.ActiveInHierarchy() && !c.m_DestroyRequested) {
            // Registered before OnEnable: if OnEnable disables the component, OnEnabledChanged
            // finds it registered and pairs the call with OnDisable.
            Register(c);
            c.OnEnable();
        }
    }
    for (size_t i = 0; i < root.m_Children.size(); ++i) {
        GameObject& child = *root.m_Children[i];
        if (child.m_ActiveSelf) Activate(child);
    }
}

void World::DisableTree(GameObject& object) {
    for (size_t i = 0; i < object.m_Components.size(); ++i) {
        Component& c = *object.m_Components[i];
        if (c.m_Registered) {
            Unregister(c);
            c.OnDisable();
        }
        // Deactivating an object stops all routines of its components, whatever their Ends value;
        // disabling a single component stops only those bound to OnDisable.
        StopRoutines(c, false);
    }
    for (size_t i = 0; i < object.m_Children.size(); ++i) {
        GameObject& child = *object.m_Children[i];
        // A child switched off by itself was not active before, so its subtree has nothing to
        // disable.
        if (child.m_ActiveSelf) DisableTree(child);
    }
}

void World::OnActiveChanged(GameObject& object, bool wasActive) {
    if (!object.m_Scene) return;
    // Under an inactive parent both values are false, so switching such an object on or off
    // triggers nothing until the parent becomes active.
    const bool isActive = object.ActiveInHierarchy();
    if (isActive && !wasActive) Activate(object);
    else if (!isActive && wasActive) DisableTree(object);
}

void World::OnEnabledChanged(Component& c) {
    GameObject* owner = c.m_GameObject;
    if (!owner || !owner->m_Scene || !owner->ActiveInHierarchy() || c.m_DestroyRequested) return;
    if (c.m_Enabled && !c.m_Registered) {
        if (!c.m_Created) {
            c.m_Created = true;
            c.OnCreate();
        }
        // Tested again because OnCreate may have changed the enabled state, and a nested call may
        // already have registered the component.
        if (c.m_Enabled && !c.m_Registered) {
            Register(c);
            c.OnEnable();
        }
    } else if (!c.m_Enabled && c.m_Registered) {
        Unregister(c);
        c.OnDisable();
        StopRoutines(c, true);
    }
}

void World::OnComponentAdded(Component& c) {
    GameObject* owner = c.m_GameObject;
    // On a detached or inactive object nothing happens yet; Activate creates the component when
    // the object comes to life.
    if (!owner || !owner->m_Scene || !owner->ActiveInHierarchy()) return;
    c.m_Created = true;
    c.OnCreate();
    if (c.m_Enabled && !c.m_Registered && owner->ActiveInHierarchy() && !c.m_DestroyRequested) {
        Register(c);
        c.OnEnable();
    }
}

void World::RequestDestroy(GameObject& object) {
    if (object.m_DestroyRequested) return;
    object.m_DestroyRequested = true;
    m_DestroyObjects.emplace_back(&object);
}

void World::RequestDestroy(Component& c) {
    if (c.m_DestroyRequested) return;
    // Until the flush a marked component still gets its per-frame callbacks, but it no longer
    // receives a first OnStart and cannot start routines.
    c.m_DestroyRequested = true;
    m_DestroyComponents.emplace_back(&c);
}

void World::FlushDestroys() {
    // Destroy callbacks may destroy more: loop until nothing is pending.
    while (!m_DestroyObjects.empty() || !m_DestroyComponents.empty()) {
        // The swap leaves an empty list for requests made by destroy callbacks, so the list being
        // walked does not change; the outer loop picks the new ones up.
        m_DestroyingComponents.swap(m_DestroyComponents);
        for (const Ref<Component>& c : m_DestroyingComponents)
            if (Component* live = c.Get()) DestroyNow(*live);
        m_DestroyingComponents.clear();
        m_DestroyingObjects.swap(m_DestroyObjects);
        // Each reference is resolved just before use, since an earlier destroy may have taken the
        // target along, as when a parent and its child were both requested.
        for (const Ref<GameObject>& o : m_DestroyingObjects)
            if (GameObject* live = o.Get()) DestroyNow(*live);
        m_DestroyingObjects.clear();
    }
    CompactRoutines();
}

void World::DestroyNow(Component& c) {
    GameObject* owner = c.m_GameObject;
    // Also set for direct calls, so a callback below that toggles the enabled state cannot
    // register the component again.
    c.m_DestroyRequested = true;
    if (c.m_Registered) {
        Unregister(c);
        c.OnDisable();
    }
    StopRoutines(c, false);
    // A component whose object was never active had no OnCreate and therefore gets no OnDestroy.
    if (c.m_Created) c.OnDestroy();
    Unregister(c);
    if (owner) {
        auto& list = owner->m_Components;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
        if (it != list.end()) {
            // Held until the block ends, so the destructor runs when the owner's list no longer
            // contains the component. The reference c is dead after that.
            std::unique_ptr<Component> doomed = std::move(*it);
            list.erase(it);
        }
    }
}

void World::DestroyNow(GameObject& object) {
    object.m_DestroyRequested = true;
    // Disables the whole active tree first, so these OnDisable calls come before the first
    // OnDestroy below.
    if (object.m_Scene && object.ActiveInHierarchy()) DisableTree(object);
    // Destroyed callbacks for the whole tree, pre-order, then the memory.
    object.Walk([this](GameObject& o) {
        o.m_DestroyRequested = true;
        for (size_t i = 0; i < o.m_Components.size(); ++i) {
            Component& c = *o.m_Components[i];
            c.m_DestroyRequested = true;
            StopRoutines(c, false);
            Unregister(c);
            if (c.m_Created) {
                // Cleared before the call, so that a nested destroy of the same component does not
                // repeat OnDestroy.
                c.m_Created = false;
                c.OnDestroy();
            }
        }
        return true;
    });
    // Declared outside the lambda so that the object outlives the erase and is freed only when the
    // function returns; the caller's reference is dead from then on.
    std::unique_ptr<GameObject> doomed;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
        if (it != list.end()) {
            doomed = std::move(*it);
            list.erase(it);
        }
    };
    if (object.m_Parent) take(object.m_Parent->m_Children);
    else if (object.m_Scene) take(object.m_Scene->m_Roots);
    // A detached tree that nothing owns here is its owner's to free.
}

// ---- routines ----

RoutineHandle World::StartRoutine(Component& owner, Routine routine, RoutineEnds ends) {
    if (!routine.Valid()) return {};
    if (owner.m_DestroyRequested) return {};
    if (!owner.m_GameObject || !owner.m_GameObject->ActiveInHierarchy()) {
        Log::Warning(std::string("a routine of ") + owner.TypeName() + " cannot start: its object is inactive");
        return {};
    }
    auto state = std::make_shared<detail::RoutineState>();
    // The coroutine gets a bare pointer, and the entry's shared_ptr keeps the state alive. State
    // is declared before Root in RoutineEntry, so members are destroyed in the order that frees
    // the coroutine first.
    routine.GetHandle().promise().State = state.get();
    state->Leaf = routine.GetHandle();
    RoutineEntry entry;
    // The plain pointer serves for comparison in StopRoutines; OwnerRef is what tells whether the
    // owner still exists.
    entry.Owner = &owner;
    entry.OwnerRef = &owner;
    entry.State = state;
    entry.Root = std::move(routine);
    entry.Ends = ends;
    m_Routines.push_back(std::move(entry));
    // Runs the routine up to its first suspension before returning, so the handle may already
    // refer to a finished routine.
    Resume(m_Routines.size() - 1);
    return RoutineHandle(state);
}

void World::Resume(size_t index) {
    // A copy of the shared pointer, because the routine may start others and make m_Routines
    // reallocate during the resume.
    std::shared_ptr<detail::RoutineState> state = m_Routines[index].State;
    // Running blocks a nested resume of a coroutine that is already executing, which would be
    // undefined behaviour.
    if (state->Finished || state->StopRequested || state->Running) return;
    state->Running = true;
    // Cleared before resuming, so the old wait cannot wake the routine again; ResumeRoutines never
    // treats None as ready.
    state->Wait = detail::WaitKind::None;
    state->Condition = nullptr;
    std::coroutine_handle<> leaf = state->Leaf;
    leaf.resume();
    state->Running = false;
}

void World::ResumeRoutines(bool physicsStep) {
    // Routines started during this pass have already run their first stretch and are left for a
    // later pass.
    const size_t count = m_Routines.size();
    for (size_t i = 0; i < count; ++i) {
        // The reference survives growth of m_Routines, because the state is a separate heap
        // object.
        detail::RoutineState& s = *m_Routines[i].State;
        if (s.Finished || s.StopRequested || s.Running) continue;
        if (!m_Routines[i].OwnerRef) {
            s.StopRequested = true;
            continue;
        }
        bool ready = false;
        if (physicsStep) {
            // A routine that suspended in step 7 has to wait for step 8, even if it suspended
            // before the routines of step 7 were resumed.
            ready = s.Wait == detail::WaitKind::PhysicsStep && s.SuspendedStep < m_Time.PhysicsStepCount;
        } else if (s.SuspendedFrame < m_Time.FrameCount) {
            // Reached only in a later frame than the suspension, so a wait of zero seconds still
            // takes one frame. Times are compared with the frame's clocks, and a missing condition
            // counts as met.
            switch (s.Wait) {
            case detail::WaitKind::Frame: ready = true; break;
            case detail::WaitKind::GameTime: ready = m_Time.GameTime >= s.Until; break;
            case detail::WaitKind::UnscaledTime: ready = m_Time.UnscaledTime >= s.Until; break;
            case detail::WaitKind::Condition: ready = !s.Condition || s.Condition(); break;
            case detail::WaitKind::None:
            case detail::WaitKind::PhysicsStep: break;
            }
        }
        if (ready) Resume(i);
    }
}

void World::StopRoutine(const RoutineHandle& handle) {
    // Only sets a flag. A routine that stops itself runs on to its next suspension, and
    // CompactRoutines frees it later.
    if (auto state = handle.State().lock()) state->StopRequested = true;
}

void World::StopRoutines(Component& owner, bool onlyDisableBound) {
    for (RoutineEntry& entry : m_Routines)
        if (entry.Owner == &owner && (!onlyDisableBound || entry.Ends == RoutineEnds::OnDisable))
            entry.State->StopRequested = true;
}

void World::CompactRoutines() {
    // Frames are destroyed here, never while one of them is running. The list of the finished
    // keeps its room from frame to frame: a routine ending allocates nothing.
    std::vector<RoutineEntry> doomed = std::move(m_DoomedRoutines);
    if (doomed.capacity() == 0) doomed.reserve(64);
    for (size_t i = 0; i < m_Routines.size();) {
        const detail::RoutineState& s = *m_Routines[i].State;
        // A running routine stays listed until a later call, as its frame is still in use. Erasing
        // in place keeps the others in the order they were started.
        if ((s.Finished || s.StopRequested) && !s.Running) {
            doomed.push_back(std::move(m_Routines[i]));
            m_Routines.erase(m_Routines.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Destroying frames may run destructors that start or stop routines: the list is consistent.
    for (RoutineEntry& entry : doomed) entry.State->Finished = true;
    // Runs the coroutine frames' destructors but keeps the capacity, which is then handed back for
    // the next call.
    doomed.clear();
    // A destructor above that compacted again left its own list here: the larger one stays.
    if (doomed.capacity() > m_DoomedRoutines.capacity()) m_DoomedRoutines = std::move(doomed);
}

// ---- time ----

namespace detail {
uint64_t CurrentFrame() { return World::Get().GetTime().FrameCount; }
uint64_t CurrentPhysicsStep() { return World::Get().GetTime().PhysicsStepCount; }
double CurrentGameTime() { return Time::GameTimeAsDouble(); }
double CurrentUnscaledTime() { return World::Get().GetTime().UnscaledTime; }
} // namespace detail

float Time::DeltaTime() {
    const auto& t = World::Get().GetTime();
    return t.InFixedStep ? t.FixedDeltaTime : t.DeltaTime;
}
float Time::UnscaledDeltaTime() { return World::Get().GetTime().UnscaledDeltaTime; }
float Time::FixedDeltaTime() { return World::Get().GetTime().FixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // Zero must be refused: RunFixedSteps would subtract nothing and run to its cap, and fmod by
    // zero gives NaN.
    if (seconds > 0.0f) World::Get().GetTime().FixedDeltaTime = seconds;
}
// Sums are kept in double because a float near 40000 s can only change in steps of about 0.004 s,
// a quarter of a 1/60 s physics step.
float Time::GameTime() { return static_cast<float>(GameTimeAsDouble()); }
double Time::GameTimeAsDouble() {
    const auto& t = World::Get().GetTime();
    return t.InFixedStep ? t.FixedTime : t.GameTime;
}
float Time::UnscaledTime() { return static_cast<float>(World::Get().GetTime().UnscaledTime); }
uint64_t Time::FrameCount() { return World::Get().GetTime().FrameCount; }
float Time::TimeScale() { return World::Get().GetTime().TimeScale; }
// Negative values become 0, which stops game time and physics steps while unscaled time goes on.
void Time::SetTimeScale(float scale) { World::Get().GetTime().TimeScale = std::max(0.0f, scale); }
float Time::MaximumDeltaTime() { return World::Get().GetTime().MaximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { World::Get().GetTime().MaximumDeltaTime = seconds; }
int Time::MaxStepsPerFrame() { return World::Get().GetTime().MaxStepsPerFrame; }
// At least one step, since a cap of 0 would keep physics from ever advancing.
void Time::SetMaxStepsPerFrame(int steps) { World::Get().GetTime().MaxStepsPerFrame = std::max(1, steps); }
bool Time::InFixedStep() { return World::Get().GetTime().InFixedStep; }

} // namespace podium
