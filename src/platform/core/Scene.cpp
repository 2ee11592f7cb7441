/*
 * Turns scene files into live object trees and offers the calls that find, clone and destroy
 * objects. A load has two halves: SceneFile::Prepare reads what is needed, as a queued task when
 * asynchronous, and ActivatePrepared then builds the roots, removes old scenes in Single mode and
 * attaches the new scene. The World owns the list of scenes, so the manager asks it on each call
 * and keeps no list of its own. Copies of an AsyncOperation share one State, which is how
 * completion reaches the copy the caller kept. Clones are placed before they are adopted, since
 * adoption brings them to life.
 */
#include "platform/core/Scene.h"

#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/World.h"

#include <algorithm>

namespace podium {

// ---- Scene ----

Scene::~Scene() {
    // Roots go without callbacks here; World unloads scenes properly before dropping them.
    while (!m_Roots.empty()) m_Roots.pop_back();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    return Adopt(std::move(object), parent);
}

// With a parent the tree joins whatever scene the parent is in, and this scene plays no part.
// Without one the raw pointer is taken before the move; it stays good because ownership changes
// hands, not the object's address.
GameObject* Scene::Adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
    if (parent) return parent->AdoptChild(std::move(object));
    GameObject* adopted = object.get();
    std::vector<std::unique_ptr<GameObject>> roots;
    roots.push_back(std::move(object));
    World::Get().AttachRoots(*this, std::move(roots));
    return adopted;
}

// "Track/Start/Flag" compares root names with "Track" and hands "Start/Flag" to the root found.
// Roots may share a name, so when one of them lacks the rest of the path the search goes on to the
// next.
GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : m_Roots)
        if (root->Name == rootName) {
            if (slash == std::string_view::npos) return root.get();
            if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
        }
    return nullptr;
}

// ---- AsyncOperation ----

struct AsyncOperation::State {
    bool Done = false;
    bool Success = false;
    float Progress = 0.0f;
    std::string Error;
    std::vector<std::function<void(const AsyncOperation&)>> Callbacks;
};

AsyncOperation::AsyncOperation() : m_State(std::make_shared<State>()) {}
bool AsyncOperation::IsDone() const { return m_State->Done; }
bool AsyncOperation::Succeeded() const { return m_State->Success; }
float AsyncOperation::Progress() const { return m_State->Progress; }
const std::string& AsyncOperation::Error() const { return m_State->Error; }

// Const because it changes the shared state and not this handle, so a routine or lambda holding a
// const copy can still add a callback.
void AsyncOperation::OnCompleted(std::function<void(const AsyncOperation&)> callback) const {
    if (m_State->Done) callback(*this);
    else m_State->Callbacks.push_back(std::move(callback));
}

void AsyncOperation::SetProgress(float progress) const { m_State->Progress = progress; }

// The first call wins and later ones change nothing. Progress becomes 1 on failure too, so a full
// bar does not mean success; Succeeded() tells the two apart.
void AsyncOperation::Complete(bool success, std::string error) const {
    if (m_State->Done) return;
    m_State->Done = true;
    m_State->Success = success;
    m_State->Progress = 1.0f;
    m_State->Error = std::move(error);
    // The list leaves the shared state before the callbacks run. A callback that captured a copy
    // of this operation would otherwise keep the state alive, and the state the callback. One
    // added from inside a callback runs at once, as Done is already set.
    auto callbacks = std::move(m_State->Callbacks);
    for (auto& callback : callbacks) callback(*this);
}

// ---- SceneManager ----

namespace {
std::string SceneNameOf(const std::string& key) {
    const size_t slash = key.rfind('/');
    std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
    if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
    return name;
}

// Main thread: swaps in a prepared scene.
Scene* ActivatePrepared(const std::string& key, LoadSceneMode mode, std::string& error) {
    std::vector<std::unique_ptr<GameObject>> roots = SceneFile::Build(key, error);
    // No roots and no error is a valid file with an empty list, and gives an empty scene. Building
    // comes before any unloading, so a failed load leaves the current scenes in place.
    if (roots.empty() && !error.empty()) return nullptr;
    World& world = World::Get();
    if (mode == LoadSceneMode::Single) {
        Scene* keep = nullptr;
        for (const auto& scene : world.Scenes())
            if (scene->Name() == "KeepAlive" && scene->Path().empty()) keep = scene.get();
        // Gathered first and removed afterwards, because removing a scene may change the list the
        // loop walks.
        std::vector<Scene*> doomed;
        for (const auto& scene : world.Scenes())
            if (scene.get() != keep) doomed.push_back(scene.get());
        for (Scene* scene : doomed) world.RemoveScene(*scene);
    }
    Scene& scene = world.AddScene(std::make_unique<Scene>(SceneNameOf(key), key));
    world.AttachRoots(scene, std::move(roots));
    // Set only after the roots are attached: until then IsSceneLoaded answers false for this
    // scene, while SceneLoaded listeners already get true.
    SceneManager::MarkLoaded(scene);
    SceneManager::SceneLoaded.Raise(scene);
    return &scene;
}
} // namespace

void SceneManager::MarkLoaded(Scene& scene) { scene.m_Loaded = true; }

std::string SceneManager::ScenePathFor(const std::string& nameOrPath) {
    if (nameOrPath.ends_with(".json")) return nameOrPath;
    return "scenes/" + nameOrPath + ".json";
}

AsyncOperation SceneManager::LoadSceneAsync(const std::string& nameOrPath, LoadSceneMode mode) {
    AsyncOperation op;
    const std::string key = ScenePathFor(nameOrPath);
    // Remembered at the start, so that a load outlived by its World is reported as failed and not
    // activated in the World that followed. The error and the prepared flag are shared by both
    // lambdas and outlive this call.
    const uint64_t generation = World::Generation();
    auto error = std::make_shared<std::string>();
    auto prepared = std::make_shared<bool>(false);
    TaskQueue::Run(
        [key, error, prepared] { *prepared = SceneFile::Prepare(key, *error); },
        [op, key, mode, generation, error, prepared] {
            if (generation != World::Generation()) {
                op.Complete(false, "the engine was reset during the load");
                return;
            }
            if (*prepared && ActivatePrepared(key, mode, *error)) {
                op.Complete(true);
                return;
            }
            Log::Error("cannot load scene " + key + ": " + *error);
            op.Complete(false, *error);
        });
    return op;
}

Scene* SceneManager::LoadScene(const std::string& nameOrPath, LoadSceneMode mode) {
    const std::string key = ScenePathFor(nameOrPath);
    std::string error;
    Scene* scene = SceneFile::Prepare(key, error) ? ActivatePrepared(key, mode, error) : nullptr;
    if (!scene) Log::Error("cannot load scene " + key + ": " + error);
    return scene;
}

bool SceneManager::IsSceneLoaded(std::string_view nameOrPath) {
    for (const auto& scene : World::Get().Scenes())
        if (scene->IsLoaded() && (scene->Name() == nameOrPath || scene->Path() == nameOrPath)) return true;
    return false;
}

// Unlike IsSceneLoaded this does not test the loaded flag, so it can return a scene that is still
// being attached. Of several with the same name the first in the list wins.
Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (const auto& scene : World::Get().Scenes())
        if (scene->Name() == name || scene->Path() == name) return scene.get();
    return nullptr;
}

Scene* SceneManager::ActiveScene() {
    World& world = World::Get();
    for (const auto& scene : world.Scenes())
        if (!(scene->Name() == "KeepAlive" && scene->Path().empty())) return scene.get();
    return nullptr;
}

const std::vector<std::unique_ptr<Scene>>& SceneManager::Scenes() { return World::Get().Scenes(); }

Scene& SceneManager::CreateScene(const std::string& name) {
    // The empty path marks a scene made in code. Together with the name "KeepAlive" it would be
    // taken for the persistent scene, so that name must not be used here.
    Scene& scene = World::Get().AddScene(std::make_unique<Scene>(name, ""));
    scene.m_Loaded = true;
    return scene;
}

void SceneManager::UnloadScene(Scene& scene) { World::Get().RemoveScene(scene); }

void SceneManager::KeepAlive(GameObject& object) {
    // The whole tree moves, siblings and parents of the object included. A tree that is in no
    // scene is left alone.
    GameObject& root = *object.Root();
    if (!root.GetScene()) return;
    World& world = World::Get();
    world.MoveRoot(root, world.PersistentScene());
}

// ---- lifetime ----

std::unique_ptr<GameObject> CloneDetached(const GameObject& original) { return CloneTree(original); }

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    std::unique_ptr<GameObject> copy = CloneTree(original);
    if (parent) return parent->AdoptChild(std::move(copy));
    Scene* scene = SceneManager::ActiveScene();
    if (!scene) scene = &SceneManager::CreateScene("Untitled");
    return scene->Adopt(std::move(copy));
}

// Position and rotation are in world space and are converted when there is a parent. Under an
// unrotated, unscaled parent at (10, 0, 0), position (12, 0, 0) becomes local (2, 0, 0). The scale
// stays the original's local one.
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation, GameObject* parent) {
    std::unique_ptr<GameObject> copy = CloneTree(original);
    Transform& t = copy->GetTransform();
    if (parent) {
        const Transform& p = parent->GetTransform();
        t.LocalPosition = p.InverseTransformPoint(position);
        // World rotation is parent times local, so the parent's inverse goes on the left.
        t.LocalRotation = glm::normalize(glm::inverse(p.Rotation()) * rotation);
        return parent->AdoptChild(std::move(copy));
    }
    t.LocalPosition = position;
    t.LocalRotation = rotation;
    Scene* scene = SceneManager::ActiveScene();
    if (!scene) scene = &SceneManager::CreateScene("Untitled");
    return scene->Adopt(std::move(copy));
}

void Destroy(GameObject* object) {
    if (!object) return;
    if (!object->GetScene()) {
        Log::Warning("Destroy of " + object->Name + ", which is in no scene: its owner frees it");
        return;
    }
    World::Get().RequestDestroy(*object);
}

void Destroy(Component* component) {
    if (component) World::Get().RequestDestroy(*component);
}

void DestroyImmediate(GameObject* object) {
    if (object) World::Get().DestroyNow(*object);
}

void DestroyImmediate(Component* component) {
    if (component) World::Get().DestroyNow(*component);
}

GameObject* FindGameObject(std::string_view nameOrPath) {
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    for (const auto& scene : SceneManager::Scenes()) {
        if (isPath) {
            // A path may lead to an inactive object; that one is passed over and the next scene is
            // tried.
            if (GameObject* found = scene->Find(nameOrPath); found && found->ActiveInHierarchy()) return found;
            continue;
        }
        for (const auto& root : scene->RootObjects()) {
            GameObject* found = nullptr;
            root->Walk(
                [&](GameObject& o) {
                    if (o.Name == nameOrPath) {
                        found = &o;
                        return false;
                    }
                    return true;
                },
                false);
            if (found) return found;
        }
    }
    return nullptr;
}

} // namespace podium
