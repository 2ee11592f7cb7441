/*
 * Fits out the car model it is attached to in one pass, started by OnCreate or by a direct call to
 * Setup. OnCreate first asks IsGamePlaying, which depends on the count of open AuthoringSession
 * objects, so a session must be open before the component is created. Setup finds the controller,
 * asks FindWheel for each wheel, then sees to colliders, components and the centre of mass. Each
 * step changes the model directly and a failure rolls nothing back, so steps that add parts look
 * for existing ones first.
 */
#include "cars/authoring/VehicleSetupHelper.h"

#include "ai/CarAI.h"
#include "cars/CarId.h"
#include "cars/CarNitroController.h"
#include "cars/CarRespawnController.h"
#include "cars/Utils.h"
#include "platform/core/Build.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WheelCollider.h"
#include "track/PositionTracker.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace podium {

PODIUM_REGISTER_COMPONENT(VehicleSetupHelper)

namespace {

// A count instead of a flag, so sessions can overlap: with two open, closing one leaves 1 and
// IsOpen still answers true.
int s_OpenSessions = 0;

// The names model makers give their wheels, per position.
constexpr std::string_view k_FrontLeftNames[] = {"Whl HD FL", "Whl FL", "wheel_FL", "_FL_Wheel", "Wheel_LF",
                                                 "Wheel_Front_Left"};
constexpr std::string_view k_FrontRightNames[] = {"Whl HD FR", "Whl FR", "wheel_FR", "_FR_Wheel", "Wheel_RF",
                                                  "Wheel_Front_Right"};
constexpr std::string_view k_RearLeftNames[] = {"Whl HD RL", "Whl RL", "wheel_RL", "_RL_Wheel", "Wheel_LB",
                                                "Wheel_Back_Left", "Wheel_Rear_Left"};
constexpr std::string_view k_RearRightNames[] = {"Whl HD RR", "Whl RR", "wheel_RR", "_RR_Wheel", "Wheel_RB",
                                                 "Wheel_Back_Right", "Wheel_Rear_Right"};
// Indexed by the numeric value of WheelPosition, as are k_PositionNames and the slots in Setup.
// All of them must keep the enum's order, or wheels are bound to the wrong corner.
constexpr std::array<std::span<const std::string_view>, 4> k_WheelNames = {k_FrontLeftNames, k_FrontRightNames,
                                                                           k_RearLeftNames, k_RearRightNames};
constexpr const char* k_PositionNames[] = {"front left", "front right", "rear left", "rear right"};

constexpr std::string_view k_WheelMark[] = {"_Wheel"};
// Steering knuckles and brake discs sit where the wheels are and share their names.
constexpr std::string_view k_NotWheels[] = {"Steering", "Brake"};

// Zero counts as positive, so a wheel exactly on an axis is sorted as front or as right.
int SignOf(float v) { return v >= 0.0f ? 1 : -1; }

// Objects that carry a WheelCollider are physics wheels, not the visible ones, so they are left
// out even when their name matches.
bool IsWheelCandidate(const GameObject& object) {
    return !object.GetComponent<WheelCollider>() && Utils::NameContainsAny(object.Name, k_WheelMark) &&
           !Utils::NameContainsAny(object.Name, k_NotWheels);
}

std::vector<GameObject*> SortedWheelCandidates(GameObject& root) {
    std::vector<GameObject*> candidates;
    root.Walk(
        [&](GameObject& o) {
            if (IsWheelCandidate(o)) candidates.push_back(&o);
            return true;
        },
        true);
    const Transform& frame = root.GetTransform();
    struct Place {
        GameObject* Object;
        int Forward;
        int Right;
    };
    std::vector<Place> places;
    places.reserve(candidates.size());
    for (GameObject* o : candidates) {
        // Positions are taken in the root's own frame, so the order does not depend on how the car
        // is placed or turned. A wheel at x -0.8, z 1.3 becomes Forward 1, Right -1 and sorts
        // first; one at x 0.8, z -1.3 becomes Forward -1, Right 1 and sorts last.
        const Vector3 local = frame.InverseTransformPoint(o->GetTransform().Position());
        places.push_back({o, SignOf(local.z), SignOf(local.x)});
    }
    // Front before rear, then left before right; equal places keep the hierarchy's order.
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        if (a.Forward != b.Forward) return a.Forward > b.Forward;
        return a.Right < b.Right;
    });
    for (size_t i = 0; i < places.size(); ++i) candidates[i] = places[i].Object;
    return candidates;
}

// Uses the same test as SortedWheelCandidates, so the number in Setup's error is the number
// FindWheel had to choose from.
size_t CountWheelCandidates(GameObject& root) {
    size_t count = 0;
    root.Walk(
        [&](GameObject& o) {
            count += IsWheelCandidate(o) ? 1 : 0;
            return true;
        },
        true);
    return count;
}

// Looks on the root object only, not on its children. The result is true only when a component was
// really added, which Setup uses to decide whether a CarId is new.
template <class T>
bool AddIfMissing(GameObject& root, VehicleSetupHelper::Report* report) {
    if (root.GetComponent<T>()) return false;
    root.AddComponent<T>();
    if (report) report->Lines.push_back(std::string("added ") + T::k_TypeName);
    return true;
}

void Note(VehicleSetupHelper::Report* report, std::string line) {
    if (report) report->Lines.push_back(std::move(line));
}

MeshCollider* AddMeshCollider(GameObject& object, bool convex, VehicleSetupHelper::Report* report) {
    auto* collider = object.AddComponent<MeshCollider>();
    collider->Convex = convex;
    Note(report, "added a mesh collider to \"" + object.Name + "\"");
    return collider;
}

} // namespace

AuthoringSession::AuthoringSession() { ++s_OpenSessions; }
AuthoringSession::~AuthoringSession() { --s_OpenSessions; }
bool AuthoringSession::IsOpen() { return s_OpenSessions > 0; }

// On Android and iPhone this is true whatever sessions are open; on other platforms an open
// session is what marks authoring.
bool VehicleSetupHelper::IsGamePlaying() {
    const RuntimePlatform platform = CurrentPlatform();
    const bool device = platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
    return device || !AuthoringSession::IsOpen();
}

void VehicleSetupHelper::OnCreate() {
    if (IsGamePlaying()) return;
    std::string error;
    const std::string car = GetGameObject()->Name;
    if (!Setup(error)) Log::Error("Vehicle set-up of \"" + car + "\": " + error);
}

GameObject* VehicleSetupHelper::FindWheel(WheelPosition pos) const {
    GameObject& root = *GetGameObject();
    const auto index = static_cast<size_t>(pos);
    // A known name wins over position. The sorted list is built only when no name matches, and the
    // enum value is then the place in it: RearLeft takes the third candidate.
    if (GameObject* named = Utils::FindRecursive(root, k_WheelNames[index])) return named;
    std::vector<GameObject*> candidates = SortedWheelCandidates(root);
    return index < candidates.size() ? candidates[index] : nullptr;
}

bool VehicleSetupHelper::Setup(std::string& error, Report* report) {
    GameObject& root = *GetGameObject();
    auto* controller = root.GetComponentInChildren<CarController>(true);
    if (!controller) {
        error = "no CarController on \"" + root.Name + "\" or below it";
        return false;
    }

    Ref<GameObject>* slots[] = {&controller->FrontLeftWheel, &controller->FrontRightWheel,
                                &controller->RearLeftWheel, &controller->RearRightWheel};
    for (size_t i = 0; i < 4; ++i) {
        GameObject* wheel = FindWheel(static_cast<WheelPosition>(i));
        if (!wheel) {
            error = std::string("not enough wheels: none is named for the ") + k_PositionNames[i] +
                    " wheel, and only " + std::to_string(CountWheelCandidates(root)) +
                    " objects have \"_Wheel\" in their names (4 needed)";
            return false;
        }
        *slots[i] = wheel;
        Note(report, std::string(k_PositionNames[i]) + " wheel: \"" + wheel->Path() + "\"");
    }
    // Drops any extra rear wheels the controller already listed, leaving it with the four wheels
    // bound above.
    controller->ExtraRearWheels.clear();

    static constexpr std::string_view k_CollidersName[] = {"Wheel Colliders"};
    // An existing "Wheel Colliders" object is kept as it is, so a set-up repeated after a later
    // failure does not build over it.
    if (!Utils::FindRecursive(root, k_CollidersName)) {
        controller->CreateWheelColliders();
        Note(report, "made the wheel colliders");
    }
    controller->UseDamage = false;

    // Written on every run, so colliders that were already on the model get the same values as new
    // ones.
    for (WheelCollider* wheel : root.GetComponentsInChildren<WheelCollider>(false)) {
        wheel->SuspensionDistance = k_SuspensionDistance;
        wheel->ForceAppPointDistance = k_ForceAppPointDistance;
    }

    // The convex collider is kept only when there is no mesh collider at all. If both kinds exist,
    // the other branch runs and works on the mesh collider.
    if (!root.GetComponentInChildren<MeshCollider>(true) && root.GetComponentInChildren<ConvexCollider>(true)) {
        // A hull made by other means is already the convex body mesh; a second one would double it.
        Note(report, "kept the body's convex collider");
    } else {
        // The body is sought in order of preference: a mesh collider already present, a "Body"
        // object with a renderer, an "_Assembly" object, and last the roof.
        MeshCollider* body = root.GetComponentInChildren<MeshCollider>(true);
        if (!body) {
            static constexpr std::string_view k_Body[] = {"Body"};
            const Utils::ObjectFilter drawn = [](const GameObject& o) { return o.GetComponent<MeshRenderer>() != nullptr; };
            if (GameObject* found = Utils::FindRecursive(root, drawn, k_Body)) body = AddMeshCollider(*found, false, report);
        }
        if (!body) {
            static constexpr std::string_view k_Assembly[] = {"_Assembly"};
            static constexpr std::string_view k_Roof[] = {"_Roof"};
            if (GameObject* found = Utils::FindRecursive(root, k_Assembly)) body = AddMeshCollider(*found, false, report);
            // The roof gets its own convex collider even when the assembly supplied the body; it
            // stands in as the body only when nothing else was found.
            if (GameObject* roof = Utils::FindRecursive(root, k_Roof)) {
                MeshCollider* roofCollider = AddMeshCollider(*roof, true, report);
                if (!body) body = roofCollider;
            }
        }
        if (!body) {
            error = "no collision mesh: no mesh collider, no drawn \"Body\", no \"_Assembly\" and no \"_Roof\"";
            return false;
        }
        // Applies to whichever body was chosen, including a mesh collider that came with the model
        // and was not convex.
        body->Convex = true;
    }

    AddIfMissing<CarAI>(root, report);
    // A CarId that already holds a value is left alone, so setting up a car again does not change
    // its identity.
    if (AddIfMissing<CarId>(root, report)) {
        root.GetComponent<CarId>()->Generate();
    } else if (CarId* id = root.GetComponent<CarId>(); id->Value().empty()) {
        // An empty identity would file this car's purchase under the same key as every other such car.
        id->Generate();
        Note(report, "gave the empty CarId an identity");
    }
    AddIfMissing<PositionTracker>(root, report);
    AddIfMissing<CarRespawnController>(root, report);
    AddIfMissing<CarNitroController>(root, report);

    static constexpr std::string_view k_Com[] = {"COM"};
    GameObject* com = Utils::FindRecursive(root, k_Com);
    if (!com) {
        error = "no \"COM\" object below \"" + root.Name + "\" to hold the centre of mass";
        return false;
    }
    // This is a local position, measured in the frame of the COM object's parent, and it replaces
    // whatever offset the model had.
    com->GetTransform().LocalPosition = Vector3(0.0f, -0.5f, 0.0f);

    // Inside the engine's callbacks the component may not vanish under its caller: it is marked
    // destroyed now (no longer found) and freed at the end of the frame.
    if (root.GetScene()) Destroy(this);
    else DestroyImmediate(this);
    // The component is destroyed or marked so by now; no member may be touched after that point.
    return true;
}

} // namespace podium
