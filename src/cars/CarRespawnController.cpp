/*
 * Decides when a car must be put back on the track and moves it there over two physics steps.
 * Requests come from the sampling loop that OnStart begins and, for opponents only, from the
 * watches in OnUpdate and from OnCollision; they meet in StartRespawn. m_IsRespawning lets one
 * respawn run at a time. The references stored by OnStart are needed throughout: without them the
 * other methods return early.
 */
#include "cars/CarRespawnController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WheelCollider.h"
#include "track/PositionTracker.h"
#include "track/Track.h"

#include <cmath>
#include <limits>
#include <vector>

namespace podium {

PODIUM_REGISTER_COMPONENT(CarRespawnController)

void CarRespawnController::OnStart() {
    PositionTracker* tracker = GetComponent<PositionTracker>();
    if (!tracker || !tracker->CurrentTrack()) {
        // Leaving before the references are stored keeps them empty, so a callback that still
        // arrives cannot start a respawn.
        Destroy(this);  // a car shown outside a race
        return;
    }
    m_PositionTracker = tracker;
    m_CarController = GetComponent<CarController>();
    // Disabling the component (the race does when the car finishes) ends the loop and any respawn.
    StartRoutine(Check_Coroutine(), RoutineEnds::OnDisable);
}

namespace {
// The next frame or the next sample 2 s on, as one wait: clang 14 fails to compile this routine
// with a different wait in each branch.
struct NextCheck : detail::WaitBase {
    explicit NextCheck(bool closely) : Closely(closely) {}
    bool Closely;
    void await_suspend(Routine::Handle h) {
        if (Closely)
            Suspend(h, detail::WaitKind::Frame);
        else
            Suspend(h, detail::WaitKind::GameTime).Until = detail::CurrentGameTime() + RespawnChecks::k_CheckIntervalSeconds;
    }
};
} // namespace

Routine CarRespawnController::Check_Coroutine() {
    if (!m_PositionTracker || !m_PositionTracker->CurrentTrack()) co_return;
    // Created outside the loop so that its state carries over from one sample to the next.
    RespawnChecks checks(m_PositionTracker->CurrentTrack()->MaxWidth(), m_IsAI);
    for (;;) {
        // The flag can be set after the loop has started, so it is passed on again at each pass.
        checks.SetIsAI(m_IsAI);
        // Both are looked up afresh after each wait; once either is gone the loop ends for good.
        PositionTracker* tracker = m_PositionTracker.Get();
        CarController* controller = m_CarController.Get();
        if (!tracker || !controller) co_return;
        RespawnChecks::Reading reading;
        reading.LateralPosition = tracker->GetLateralPosition();
        reading.RollDegrees = GetTransform().EulerAngles().z;
        reading.SpeedKph = controller->Speed();
        reading.GasInput = controller->GasInput;
        for (const WheelCollider* wheel : controller->WheelColliders()) reading.WheelsOnGround += wheel->IsGrounded() ? 1 : 0;
        const RespawnChecks::Verdict verdict = checks.Check(reading, Time::DeltaTime());
        // This does not wait for the respawn: sampling goes on meanwhile, and further requests are
        // dropped by the flag.
        if (verdict.Respawn) StartRespawn();
        co_await NextCheck(verdict.WatchClosely);
    }
}

void CarRespawnController::OnUpdate() {
    // Runs before the opponent check because the player's flips count too. Up().y is the cosine of
    // the tilt: 1 upright, 0.5 at 60 degrees, -1 upside down.
    m_FlipWatch.Update(GetTransform().Up().y);
    if (!m_IsAI) return;
    const CarController* controller = m_CarController.Get();
    if (!controller) return;
    if (m_ReverseWatch.Update(controller->Direction == -1, Time::GameTime())) StartRespawn();
    const PositionTracker* tracker = m_PositionTracker.Get();
    if (tracker && m_ProgressWatch.Update(tracker->CurrentSegmentIdx(), controller->CanControl, Time::GameTime()))
        StartRespawn();
}

void CarRespawnController::OnCollision(const Collision& collision) {
    if (!m_IsAI) return;
    PositionTracker* tracker = m_PositionTracker.Get();
    if (!tracker) return;
    if (m_CollisionSeries.OnCollision(Time::GameTime(), collision.OtherHasBody, tracker->GetLateralPosition(),
                                      tracker->GetCurrentTrackWidth()))
        StartRespawn();
}

void CarRespawnController::StartRespawn() {
    if (m_IsRespawning) return;  // the routine would end at once anyway; spare starting it
    StartRoutine(Respawn_Coroutine(), RoutineEnds::OnDisable);
}

Routine CarRespawnController::Respawn_Coroutine() {
    PositionTracker* tracker = m_PositionTracker.Get();
    if (!tracker) co_return;
    // The segment is read once, before the lift, so the car returns to where the respawn was
    // requested.
    co_await Respawn_Coroutine(tracker->CurrentSegmentIdx());
}

Routine CarRespawnController::Respawn_Coroutine(int32_t segmentIdx) {
    // Checked here as well as in StartRespawn, since other code can start these routines directly.
    if (m_IsRespawning) co_return;
    CarController* controller = m_CarController.Get();
    if (!controller) co_return;
    Rigidbody* body = controller->Rigid();
    if (!body) co_return;
    // Set only after the early exits, so a request that cannot proceed does not block later ones.
    m_IsRespawning = true;

    // Lift: controller and wheels off, the body held still where it is.
    controller->SetEnabled(false);
    std::vector<WheelCollider*> wheels = GetGameObject()->GetComponentsInChildren<WheelCollider>(true);
    for (WheelCollider* wheel : wheels) {
        wheel->BrakeTorque = std::numeric_limits<float>::infinity();
        wheel->SetEnabled(false);
    }
    // Cleared while the body is still dynamic, so that no old motion carries on after its release.
    body->SetVelocity(Vector3(0.0f));
    body->SetAngularVelocity(Vector3(0.0f));
    body->IsKinematic = true;

    co_await NextPhysicsStep{};

    // Place: upright over the segment's start. The controller sets the wheels' brake torque again
    // on its first step once enabled.
    if (PositionTracker* tracker = m_PositionTracker.Get(); tracker && tracker->CurrentTrack()) {
        const RespawnPose pose = RespawnPoseOn(tracker->CurrentTrack()->GetSegment(segmentIdx));
        body->SetRotation(pose.Rotation);
        body->SetPosition(pose.Position);
    }
    for (WheelCollider* wheel : wheels) wheel->SetEnabled(true);
    controller->SetEnabled(true);

    // The body stays kinematic for one more step, so the car is let go only after a step in its
    // new pose with wheels and controller back on.
    co_await NextPhysicsStep{};

    body->IsKinematic = false;
    m_IsRespawning = false;
    ++m_RespawnCount;
    // An opponent's respawn must leave the camera alone, or the view would jump to that car.
    if (!m_IsAI)
        if (CarCamera* camera = FindObjectOfType<CarCamera>()) camera->SetTarget(GetGameObject());
}

} // namespace podium
