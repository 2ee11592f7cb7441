/*
 * Turns asset keys into shared load states that handles can poll. A request creates a state,
 * StartLoad prepares or decodes the key through TaskQueue, and a completion callback on the main
 * thread stores the result or the error in that state. Object trees need a second step there,
 * where the template is built; other assets arrive fully decoded. Release marks the state, which
 * every copy of the handle sees, so a load still under way drops its result.
 */
#include "platform/assets/AssetLoader.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/World.h"

#include <map>
#include <mutex>

namespace podium {

// Shared by the copies of a handle, the pending callback and, for live instances, s_Instances.
// Releasing an unfinished load leaves Done false, so the handle's queries test Released as well.
struct AssetHandle::State {
    std::string Key;
    bool Done = false;
    bool Success = false;
    bool Released = false;
    bool IsInstance = false;
    std::string Error;
    std::shared_ptr<void> Asset;
    Ref<GameObject> Instance;
};

namespace {
// Made on first use: decoders register themselves from other files' static initialisers.
std::mutex& DecoderMutex() {
    static std::mutex mutex;
    return mutex;
}
// Hold DecoderMutex while touching this map, since workers look decoders up here.
std::map<std::string, AssetLoader::Decoder>& Decoders() {
    static std::map<std::string, AssetLoader::Decoder> decoders;
    return decoders;
}
// Counts from the request until Release, so a failed load still counts until its handle is
// released.
int s_LiveHandles = 0;

// Instances the loader made, so that releasing by object finds its handle.
std::vector<std::shared_ptr<AssetHandle::State>> s_Instances;

// Keeps the dot: "audio/horn.ogg" gives ".ogg". Decoders must be registered in that form, with
// matching case.
std::string ExtensionOf(const std::string& key) {
    const size_t dot = key.rfind('.');
    return dot == std::string::npos ? std::string() : key.substr(dot);
}

bool IsObjectAsset(const std::string& key) {
    const std::string extension = ExtensionOf(key);
    return extension == ".json" || SceneFile::ImporterFor(key) != nullptr;
}

// Returns a copy, so the lock is not held while the decoder runs.
AssetLoader::Decoder FindDecoder(const std::string& key) {
    std::lock_guard lock(DecoderMutex());
    auto it = Decoders().find(ExtensionOf(key));
    return it == Decoders().end() ? AssetLoader::Decoder() : it->second;
}

// Carries the result between the two callbacks: the background one fills it, the main-thread one
// reads it.
struct Work {
    bool Prepared = false;
    std::string Error;
    std::shared_ptr<void> Decoded;
};

// Starts the background part of a load and calls `finish` on the main thread with the result.
void StartLoad(const std::string& key, std::function<void(bool, std::string, std::shared_ptr<void>)> finish) {
    auto work = std::make_shared<Work>();
    TaskQueue::Run(
        [key, work] {
            if (IsObjectAsset(key)) {
                work->Prepared = SceneFile::Prepare(key, work->Error);
            } else if (AssetLoader::Decoder decoder = FindDecoder(key)) {
                work->Decoded = decoder(key, work->Error);
                work->Prepared = work->Decoded != nullptr;
            } else {
                work->Error = "no loader for assets like " + key;
            }
        },
        [key, work, finish = std::move(finish)] {
            if (!work->Prepared) {
                finish(false, work->Error, nullptr);
                return;
            }
            // Decoded stays null for object assets, which were only prepared and still need their
            // template built.
            if (work->Decoded) {
                finish(true, {}, work->Decoded);
                return;
            }
            std::string error;
            std::unique_ptr<GameObject> made = SceneFile::InstantiateTemplate(key, error);
            if (!made) {
                finish(false, error, nullptr);
                return;
            }
            // Going through shared_ptr<GameObject> keeps the right deleter once the type is erased
            // to void.
            finish(true, {}, std::shared_ptr<GameObject>(made.release()));
        });
}

void Fail(AssetHandle::State& state, std::string error) {
    state.Done = true;
    state.Success = false;
    state.Error = std::move(error);
    Log::Error("cannot load " + state.Key + ": " + state.Error);
}
} // namespace

bool AssetHandle::IsValid() const { return m_State && !m_State->Released; }
// Empty and released handles count as done, so a wait on them ends; Succeeded tells them from a
// finished load.
bool AssetHandle::IsDone() const { return !m_State || m_State->Done || m_State->Released; }
bool AssetHandle::Succeeded() const { return m_State && m_State->Success && !m_State->Released; }
const std::string& AssetHandle::Key() const {
    static const std::string empty;
    return m_State ? m_State->Key : empty;
}
const std::string& AssetHandle::Error() const {
    static const std::string empty;
    return m_State ? m_State->Error : empty;
}
std::shared_ptr<void> AssetHandle::Asset() const { return IsValid() ? m_State->Asset : nullptr; }
GameObject* AssetHandle::Instance() const { return IsValid() ? m_State->Instance.Get() : nullptr; }

void AssetLoader::RegisterDecoder(const std::string& extension, Decoder decoder) {
    std::lock_guard lock(DecoderMutex());
    Decoders()[extension] = std::move(decoder);
}

AssetHandle AssetLoader::LoadAssetAsync(const std::string& key) {
    auto state = std::make_shared<AssetHandle::State>();
    state->Key = key;
    ++s_LiveHandles;
    StartLoad(key, [state](bool ok, std::string error, std::shared_ptr<void> asset) {
        // Released while loading: the asset is dropped and, for InstantiateAsync, no object is
        // created.
        if (state->Released) return;
        if (!ok) return Fail(*state, std::move(error));
        state->Asset = std::move(asset);
        state->Success = true;
        state->Done = true;
    });
    return AssetHandle(state);
}

AssetHandle AssetLoader::InstantiateAsync(const std::string& key, const Vector3& position, const Quaternion& rotation,
                                          GameObject* parent) {
    auto state = std::make_shared<AssetHandle::State>();
    state->Key = key;
    state->IsInstance = true;
    ++s_LiveHandles;
    const uint64_t generation = World::Generation();
    Ref<GameObject> parentRef = parent;
    // Remembered separately because an empty parentRef alone could mean either no parent was asked
    // for or it has since been destroyed.
    const bool hasParent = parent != nullptr;
    StartLoad(key, [state, generation, parentRef, hasParent, position, rotation](bool ok, std::string error,
                                                                             std::shared_ptr<void> asset) {
        if (state->Released) return;
        if (!ok) return Fail(*state, std::move(error));
        if (generation != World::Generation()) return Fail(*state, "the engine was reset during the load");
        if (hasParent && !parentRef) return Fail(*state, "the parent was destroyed during the load");
        auto templateObject = std::static_pointer_cast<GameObject>(asset);
        GameObject* instance = Instantiate(*templateObject, position, rotation, parentRef.Get());
        state->Instance = instance;
        state->Asset = std::move(asset);
        state->Success = true;
        state->Done = true;
        s_Instances.push_back(state);
    });
    return AssetHandle(state);
}

void AssetLoader::Release(AssetHandle& handle) {
    const std::shared_ptr<AssetHandle::State>& state = handle.GetState();
    if (!state || state->Released) {
        handle = AssetHandle();
        return;
    }
    // Set on the shared state, so releasing a second copy of the handle only empties that copy and
    // does not lower the count again.
    state->Released = true;
    --s_LiveHandles;
    if (GameObject* instance = state->Instance.Get()) Destroy(instance);
    state->Asset.reset();
    std::erase(s_Instances, state);
    // Must come last: state is a reference into handle, and this assignment clears it.
    handle = AssetHandle();
}

bool AssetLoader::ReleaseInstance(GameObject* instance) {
    // Without this check, null would match a tracked entry whose object is already destroyed.
    if (!instance) return false;
    for (const auto& state : s_Instances)
        if (state->Instance.Get() == instance) {
            // A separate handle keeps the state alive while Release erases its entry from
            // s_Instances; the loop must return afterwards, as its iterators are no longer valid.
            AssetHandle handle(state);
            Release(handle);
            return true;
        }
    return false;
}

bool AssetLoader::WaitForCompletion(const AssetHandle& handle) {
    // Waiting for the workers is not enough, because Done is set by callbacks that run in the
    // pump. The round limit ends the wait, and an unfinished load then returns false.
    for (int i = 0; i < 100000 && !handle.IsDone(); ++i) {
        TaskQueue::WaitIdle();
        TaskQueue::PumpMainThread();
    }
    return handle.Succeeded();
}

int AssetLoader::LiveHandleCount() { return s_LiveHandles; }

} // namespace podium
