/*
 * Runs authoring commands chosen by label, on a live object or on a whole level file. RunOnFile is
 * a wrapper around Run: it brings the file's objects to life in a temporary scene, resolves the
 * target, lets Run do the work and saves the outcome. Run checks the label and the need for casts
 * against the table in List, then hands over to WaypointAuthoring or to one of the point
 * generators. Failures travel back as text, in `error` from Run and in `message` from RunOnFile.
 */
#include "track/authoring/AuthoringCommands.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "track/Track.h"
#include "track/Waypoint.h"
#include "track/authoring/SceneCasts.h"
#include "track/authoring/SplinePointsGenerator.h"
#include "track/authoring/TrackColliderSplineGenerator.h"
#include "track/authoring/WaypointAuthoring.h"

#include <unordered_set>

namespace podium {

namespace {

constexpr const char* k_SceneName = "Authoring";

// Writes `error` only when the component is missing, so callers just return false on null.
template <class T>
T* Require(GameObject& object, const char* label, std::string& error) {
    T* component = object.GetComponent<T>();
    if (!component)
        error = std::string("\"") + label + "\" runs on an object with a " + T::k_TypeName + ", and \"" +
                object.Path() + "\" has none";
    return component;
}

// A path match wins over a name match. The name search is a fallback for text without a slash, so
// a mistyped path such as "Track/Nod" fails instead of matching some object's name.
GameObject* FindTarget(const Scene& scene, const std::string& path) {
    if (GameObject* found = scene.Find(path)) return found;
    if (path.find('/') != std::string::npos) return nullptr;
    GameObject* named = nullptr;
    for (const auto& root : scene.RootObjects()) {
        root->Walk([&](GameObject& o) {
            if (o.Name == path) named = &o;
            return named == nullptr;
        });
        if (named) break;
    }
    return named;
}

void CollectTree(const std::vector<std::unique_ptr<GameObject>>& roots, std::unordered_set<const GameObject*>& out) {
    for (const auto& root : roots)
        root->Walk([&](GameObject& o) { out.insert(&o); return true; });
}

} // namespace

// The table is built on the first call and never changes afterwards, so the pointers that Find
// returns stay valid.
const std::vector<AuthoringCommandInfo>& AuthoringCommands::List() {
    static const std::vector<AuthoringCommandInfo> commands{
        {"Generate Waypoints", Track::k_TypeName, true},
        {"Delete Waypoints", Track::k_TypeName, false},
        {"Offset Left", Waypoint::k_TypeName, false},
        {"Offset Right", Waypoint::k_TypeName, false},
        {"Insert Waypoint", Waypoint::k_TypeName, false},
        {"Generate", TrackColliderSplineGenerator::k_TypeName, true},
        {"Execute", SplinePointsGenerator::k_TypeName, true},
        {"Clear", "TrackColliderSplineGenerator or SplinePointsGenerator", false},
    };
    return commands;
}

const AuthoringCommandInfo* AuthoringCommands::Find(const std::string& label) {
    for (const AuthoringCommandInfo& info : List())
        if (label == info.Label) return &info;
    return nullptr;
}

bool AuthoringCommands::Run(const std::string& label, GameObject& object, SceneCasts* casts, std::string& error) {
    const AuthoringCommandInfo* info = Find(label);
    if (!info) {
        error = "unknown command \"" + label + "\"";
        return false;
    }
    // "Generate Waypoints" is let through without casts because it needs them only to order spline
    // points; a track built from road sections alone does without. WaypointAuthoring reports the
    // error itself when it does need them.
    if (info->NeedsCasts && !casts && label != "Generate Waypoints") {
        error = "\"" + label + "\" casts against the level's physics, and no physics scene is available";
        return false;
    }
    const char* l = info->Label;
    if (label == "Generate Waypoints" || label == "Delete Waypoints") {
        Track* track = Require<Track>(object, l, error);
        if (!track) return false;
        if (label == "Delete Waypoints") {
            WaypointAuthoring::DeleteWaypoints(*track);
            return true;
        }
        return WaypointAuthoring::GenerateWaypoints(*track, casts, error);
    }
    if (label == "Offset Left" || label == "Offset Right" || label == "Insert Waypoint") {
        Waypoint* node = Require<Waypoint>(object, l, error);
        if (!node) return false;
        if (label == "Offset Left") return WaypointAuthoring::OffsetLeft(*node, error);
        if (label == "Offset Right") return WaypointAuthoring::OffsetRight(*node, error);
        return WaypointAuthoring::InsertWaypoint(*node, error);
    }
    // `*casts` may be dereferenced here and for "Execute" only because both are marked NeedsCasts
    // in the table, so the check above has already turned null away.
    if (label == "Generate") {
        auto* generator = Require<TrackColliderSplineGenerator>(object, l, error);
        return generator && generator->Generate(*casts, error);
    }
    if (label == "Execute") {
        auto* generator = Require<SplinePointsGenerator>(object, l, error);
        return generator && generator->Execute(*casts, error);
    }
    // Clear: either generator.
    if (auto* outline = object.GetComponent<TrackColliderSplineGenerator>()) {
        // An object carrying both generators gets only this one cleared, as the function returns
        // here.
        outline->Clear();
        return true;
    }
    if (auto* probe = object.GetComponent<SplinePointsGenerator>()) {
        probe->Clear();
        return true;
    }
    error = "\"Clear\" runs on a point generator, and \"" + object.Path() + "\" carries none";
    return false;
}

bool AuthoringCommands::RunOnFile(const std::string& label, const std::string& filePath, const std::string& objectPath,
                                  const SceneCastsFactory& makeCasts, std::string& message) {
    if (!Find(label)) {
        message = "unknown command \"" + label + "\"";
        return false;
    }
    std::string error;
    std::vector<std::unique_ptr<GameObject>> roots = SceneFile::LoadFile(filePath, error);
    if (roots.empty()) {
        message = filePath + ": " + (error.empty() ? "the level holds no objects" : error);
        return false;
    }
    // Must be filled before the roots are adopted: anything in the scene afterwards that is not in
    // this set was made by the components. Adoption moves the owning pointers, not the objects, so
    // the addresses still match.
    std::unordered_set<const GameObject*> fromFile;
    CollectTree(roots, fromFile);

    Scene& scene = SceneManager::CreateScene(k_SceneName);
    for (auto& root : roots) scene.Adopt(std::move(root));
    // What the components made for themselves on creation is rebuilt at every load.
    std::vector<Ref<GameObject>> madeOnLoad;
    for (const auto& root : scene.RootObjects())
        root->Walk([&](GameObject& o) {
            if (!fromFile.contains(&o)) madeOnLoad.emplace_back(&o);
            return true;
        });

    bool ok = false;
    if (GameObject* target = FindTarget(scene, objectPath)) {
        // Made after adoption, so the factory receives a populated scene. An empty factory gives
        // null, which Run accepts for commands that cast nothing.
        std::unique_ptr<SceneCasts> casts = makeCasts ? makeCasts(scene) : nullptr;
        ok = Run(label, *target, casts.get(), error);
    } else {
        error = "no object \"" + objectPath + "\" in the level";
    }
    if (ok) {
        // Removed only after the command, which therefore still runs with these objects in the
        // scene. Objects the command itself created are not in the list and get saved. The null
        // test covers an object that already went with its parent.
        for (const Ref<GameObject>& made : madeOnLoad)
            if (made) DestroyImmediate(made.Get());
        std::vector<const GameObject*> saved;
        for (const auto& root : scene.RootObjects()) saved.push_back(root.get());
        ok = SceneFile::Save(filePath, saved, error);
    }
    // Reached on success and on failure alike, so the temporary scene does not outlive the call.
    SceneManager::UnloadScene(scene);
    message = ok ? "\"" + label + "\" done on \"" + objectPath + "\" in " + filePath : filePath + ": " + error;
    return ok;
}

} // namespace podium
