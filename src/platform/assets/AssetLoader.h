#pragma once
// The asynchronous asset loader: load or instantiate by key (a path under assets/), a handle to
// wait on, test and release. Files are read and decoded on worker threads; completion (and any GPU
// upload the asset needs) runs on the main thread at the start of a frame.
//
//     AssetHandle h = AssetLoader::InstantiateAsync("prefabs/cars/Hatch.json", pos, rot);
//     co_await h;                          // in a routine
//     GameObject* car = h.Instance();
//     ...
//     AssetLoader::Release(h);             // destroys the instance
#include "platform/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>

namespace podium {

class AssetHandle {
public:
    AssetHandle() = default;
    // A handle that refers to a load; default-constructed and released handles are not valid.
    bool IsValid() const;
    bool IsDone() const;
    bool Succeeded() const;
    const std::string& Key() const;
    const std::string& Error() const;
    // The loaded asset: for prefabs and models, the template object tree (never in a scene).
    template <class T> std::shared_ptr<T> Get() const { return std::static_pointer_cast<T>(Asset()); }
    const GameObject* Template() const { return Get<GameObject>().get(); }
    // The created object, for instantiate requests (null once it has been destroyed).
    GameObject* Instance() const;
    bool operator==(const AssetHandle& other) const { return m_State == other.m_State; }

    struct State;
    explicit AssetHandle(std::shared_ptr<State> state) : m_State(std::move(state)) {}
    const std::shared_ptr<State>& GetState() const { return m_State; }

private:
    std::shared_ptr<void> Asset() const;
    std::shared_ptr<State> m_State;
};

class AssetLoader {
public:
    // Decoder for a kind of asset other than object trees (audio clips): runs on a worker thread.
    using Decoder = std::function<std::shared_ptr<void>(const std::string& key, std::string& error)>;
    static void RegisterDecoder(const std::string& extension, Decoder decoder);

    static AssetHandle LoadAssetAsync(const std::string& key);
    // Loads (if needed) and creates an instance at a world pose, in the active scene or under
    // `parent`. The loader tracks the instance until it is released.
    static AssetHandle InstantiateAsync(const std::string& key, const Vector3& position, const Quaternion& rotation,
                                        GameObject* parent = nullptr);
    // Releases a load (the asset is freed when no handle holds it) or an instance (destroyed).
    // The handle is invalid afterwards.
    static void Release(AssetHandle& handle);
    // Releases the instance handle that created `instance`; false if the loader did not make it.
    static bool ReleaseInstance(GameObject* instance);
    // Blocks until the handle completes (tests and tools on the main thread only).
    static bool WaitForCompletion(const AssetHandle& handle);
    // Loads that are held (not released), for leak checks.
    static int LiveHandleCount();
};

} // namespace podium
