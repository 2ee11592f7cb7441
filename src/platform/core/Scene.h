#pragma once
// Scenes hold trees of objects; the scene manager loads them from JSON files under assets/,
// replacing the loaded scenes or beside them, asynchronously.
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace podium {

class Scene {
public:
    Scene(std::string name, std::string path) : m_Name(std::move(name)), m_Path(std::move(path)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_Name; }
    // The asset key it was loaded from ("scenes/Garage.json"), empty for scenes made in code.
    const std::string& Path() const { return m_Path; }
    bool IsLoaded() const { return m_Loaded; }
    const std::vector<std::unique_ptr<GameObject>>& RootObjects() const { return m_Roots; }

    // Creates an active, empty object in this scene (under `parent` when given).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Adds a detached tree as a root object (or under `parent`) and brings it to life.
    GameObject* Adopt(std::unique_ptr<GameObject> object, GameObject* parent = nullptr);
    // The object at "Root/Child/..." from this scene's roots.
    GameObject* Find(std::string_view path) const;

private:
    friend class World;
    friend class GameObject;
    friend class SceneManager;
    std::string m_Name;
    std::string m_Path;
    bool m_Loaded = false;
    std::vector<std::unique_ptr<GameObject>> m_Roots;
};

enum class LoadSceneMode { Single, Additive };

// An asynchronous operation the caller can test, wait on in a routine, or be called back from.
class AsyncOperation {
public:
    AsyncOperation();
    bool IsDone() const;
    bool Succeeded() const;
    float Progress() const;
    const std::string& Error() const;
    // Runs at once if already done, else on completion (on the main thread).
    void OnCompleted(std::function<void(const AsyncOperation&)> callback) const;

    // For the engine: progress and completion.
    void SetProgress(float progress) const;
    void Complete(bool success, std::string error = {}) const;

private:
    struct State;
    std::shared_ptr<State> m_State;
};

class SceneManager {
public:
    // `nameOrPath` is a scene name ("Garage" reads assets/scenes/Garage.json) or an asset key
    // ending in .json. The new scene activates at the start of a later frame; with Single every
    // other scene (but the keep-alive one) is unloaded first.
    static AsyncOperation LoadSceneAsync(const std::string& nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once on the calling thread (tests, tools). Returns the scene or null on failure.
    static Scene* LoadScene(const std::string& nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    static bool IsSceneLoaded(std::string_view nameOrPath);
    static Scene* GetSceneByName(std::string_view name);
    // The first loaded scene that is not the keep-alive one.
    static Scene* ActiveScene();
    static const std::vector<std::unique_ptr<Scene>>& Scenes();
    // A new empty loaded scene (built in code).
    static Scene& CreateScene(const std::string& name);
    static void UnloadScene(Scene& scene);
    // Moves a root object (or the root of the given object) to the scene that survives loads.
    static void KeepAlive(GameObject& object);
    static std::string ScenePathFor(const std::string& nameOrPath);
    static void MarkLoaded(Scene& scene);

    // Raised on the main thread when a scene has been loaded and its objects created.
    static inline Event<Scene&> SceneLoaded;
};

// ---- object lifetime ----

// Clones a template tree (components with their field values; references inside the tree point
// at the clones, references outside stay). The clone is brought to life in `parent`'s scene, or
// in the active scene when `parent` is null.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        GameObject* parent = nullptr);
// Clones into a detached tree that belongs to no scene (templates, tools).
std::unique_ptr<GameObject> CloneDetached(const GameObject& original);
// Destroyed at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroyed now (tools and tests; never from inside a callback of the object itself).
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

// Every component of type T in the loaded scenes: scene load order, then hierarchy pre-order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (const auto& scene : SceneManager::Scenes())
        for (const auto& root : scene->RootObjects()) root->GetComponentsInChildren(out, includeInactive);
    if (!includeInactive) std::erase_if(out, [](T* c) { return !c->Enabled(); });
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (const auto& scene : SceneManager::Scenes())
        for (const auto& root : scene->RootObjects()) {
            std::vector<T*> found;
            root->GetComponentsInChildren(found, includeInactive);
            for (T* c : found)
                if (includeInactive || c->Enabled()) return c;
        }
    return nullptr;
}

// A named object in the loaded scenes (first in find order), by name or by path.
GameObject* FindGameObject(std::string_view nameOrPath);

} // namespace podium
