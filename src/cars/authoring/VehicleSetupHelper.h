#pragma once
// Prepares an imported car model for racing. Attached to the root of a car model while the model
// is being authored, it binds the visible wheels to the car controller, makes the wheel colliders
// with short suspension, gives the body a convex collision mesh, adds the game's per-car
// components the model lacks, puts the centre of mass half a metre below the car, and removes
// itself. In a running game it does nothing: a shipped car is never rebuilt on the fly.
#include "platform/core/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace podium {

class GameObject;

enum class WheelPosition : int32_t { FrontLeft = 0, FrontRight = 1, RearLeft = 2, RearRight = 3 };

// Open while an authoring tool works on models; set-up components created outside one (in the
// game) leave their car alone.
class AuthoringSession {
public:
    AuthoringSession();
    ~AuthoringSession();
    AuthoringSession(const AuthoringSession&) = delete;
    AuthoringSession& operator=(const AuthoringSession&) = delete;

    static bool IsOpen();
};

class VehicleSetupHelper : public Component {
    PODIUM_COMPONENT(VehicleSetupHelper)
public:
    template <class V> void VisitFields(V&) {}

    static constexpr float k_SuspensionDistance = 0.1f;       // m, short travel keeps the cars planted
    static constexpr float k_ForceAppPointDistance = 0.1f;    // m above the contact, less body roll

    // What one set-up did, for the author to read.
    struct Report {
        std::vector<std::string> Lines;
    };

    // Outside play, runs the set-up; a failure is logged and the component stays on the model.
    void OnCreate() override;

    // The visible wheel object for a position: the first object below the car named for it, or
    // else the position's place among the "_Wheel" objects sorted front to rear, left to right.
    // Null when there are too few of them.
    GameObject* FindWheel(WheelPosition pos) const;

    // Runs the whole set-up on the car this component is on. It stops at the first missing piece
    // with `error` saying what is missing; what was done up to there stays done and the component
    // stays. On success the component removes itself (do not use it afterwards).
    bool Setup(std::string& error, Report* report = nullptr);

    // Whether the game is running, as opposed to a model being authored.
    static bool IsGamePlaying();
};

} // namespace podium
