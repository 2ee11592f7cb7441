#pragma once
// The car: engine, automatic gearbox, brakes and steering over four (or more) wheel colliders on
// the car's Rigidbody. Its inputs are plain values that the player's controls, an AI driver or a
// test write; the controller turns them into wheel torques and steering at every physics step.
//
// Direction is +1 forwards and -1 in reverse; in reverse the brake input drives the car
// backwards and the gas input brakes it. Under the player's controls (ExternalControl off) the
// direction switches by itself when the car stands and the other pedal is pressed; an external
// driver sets Direction itself. With CanControl off (the countdown) the wheels are braked and the
// engine idles. Every frame the car's engine sound (if it has one) follows the revs and throttle.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace podium {

class AudioSource;
class EngineSound;
class Rigidbody;
class WheelCollider;

class CarController : public Component {
    PODIUM_COMPONENT(CarController)
public:
    // ---- inputs: gas, brake and handbrake 0..1; steering -1 (left) .. +1 (right) ----
    float GasInput = 0.0f;
    float BrakeInput = 0.0f;
    float SteerInput = 0.0f;
    float HandbrakeInput = 0.0f;
    bool ExternalControl = false;        // inputs come from a driver, not the player's controls
    bool CanControl = true;              // off: braked, no drive

    // ---- engine and brakes ----
    float MaxSpeedKph = 220.0f;          // the drive stops pulling here
    float MaxReverseSpeedKph = 45.0f;
    float EngineTorque = 450.0f;         // N·m at the crank
    float BrakeTorque = 4000.0f;         // N·m per wheel at full brake
    float MinEngineRpm = 900.0f;
    float MaxEngineRpm = 7000.0f;
    float EngineRpm = 900.0f;            // written every step (a nitro boost may override it)
    int Direction = 1;                   // +1 forwards, -1 reverse
    int Gears = 6;                       // top gear puts MaxEngineRpm at MaxSpeedKph
    float AeroDrag = 0.36f;              // N per (m/s)², half of air density times drag area
    float Downforce = 0.8f;              // N per (m/s)², keeps fast cars on the road

    // ---- steering ----
    float SteerAngle = 38.0f;                   // degrees at low speed
    float HighSpeedSteerAngle = 8.0f;           // degrees at HighSpeedSteerAngleAtSpeed and above
    float HighSpeedSteerAngleAtSpeed = 200.0f;  // km/h
    float SteeringSensitivity = 3.0f;           // full steering sweeps per second the wheels follow

    // ---- set-up switches ----
    bool UseRevLimiter = false;
    bool UseExhaustFlame = false;
    bool UseNitrous = false;
    bool UseTurbo = false;
    bool UseDamage = false;

    // ---- wheels: the visible wheel objects, matched to wheel colliders ----
    Ref<GameObject> FrontLeftWheel;
    Ref<GameObject> FrontRightWheel;
    Ref<GameObject> RearLeftWheel;
    Ref<GameObject> RearRightWheel;
    std::vector<Ref<GameObject>> ExtraRearWheels;
    bool FrontWheelDrive = false;
    bool RearWheelDrive = true;

    template <class V> void VisitFields(V& v) {
        v("ExternalControl", ExternalControl);
        v("CanControl", CanControl);
        v("MaxSpeed", MaxSpeedKph);
        v("MaxReverseSpeed", MaxReverseSpeedKph);
        v("EngineTorque", EngineTorque);
        v("BrakeTorque", BrakeTorque);
        v("MinEngineRpm", MinEngineRpm);
        v("MaxEngineRpm", MaxEngineRpm);
        v("Gears", Gears);
        v("AeroDrag", AeroDrag);
        v("Downforce", Downforce);
        v("SteerAngle", SteerAngle);
        v("HighSpeedSteerAngle", HighSpeedSteerAngle);
        v("HighSpeedSteerAngleAtSpeed", HighSpeedSteerAngleAtSpeed);
        v("SteeringSensitivity", SteeringSensitivity);
        v("UseRevLimiter", UseRevLimiter);
        v("UseExhaustFlame", UseExhaustFlame);
        v("UseNitrous", UseNitrous);
        v("UseTurbo", UseTurbo);
        v("UseDamage", UseDamage);
        v("FrontLeftWheel", FrontLeftWheel);
        v("FrontRightWheel", FrontRightWheel);
        v("RearLeftWheel", RearLeftWheel);
        v("RearRightWheel", RearRightWheel);
        v("ExtraRearWheels", ExtraRearWheels);
        v("FrontWheelDrive", FrontWheelDrive);
        v("RearWheelDrive", RearWheelDrive);
    }

    // Speed in the car's own ground plane, km/h, never negative.
    float Speed() const { return m_Speed; }
    // Signed speed along the car's forward axis, km/h.
    float ForwardSpeed() const { return m_ForwardSpeed; }
    // The steering angle that full steering gives at the current speed, degrees.
    float MaxSteerAngle() const;
    // The current gear, 1-based; 0 while standing in neutral, -1 in reverse.
    int Gear() const { return m_Gear; }
    Rigidbody* Rigid() const;
    const std::vector<WheelCollider*>& WheelColliders() const { return m_Wheels; }

    // Makes a "Wheel Colliders" object under the car with one wheel collider per wheel object
    // (front left, front right, rear left, rear right, then the extra rear wheels), each at its
    // wheel's place and sized to its mesh. Does nothing for wheel objects that are not set.
    void CreateWheelColliders();

    // The car the player drives (null when there is none).
    static CarController* CurrentPlayerVehicle();
    static void SetPlayerVehicle(CarController* car);
    // Raised for every audio source the vehicle package creates (the engine sound's voices), so
    // that the game can route them into its effects group.
    static Event<AudioSource&>& AudioSourceCreated();

    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void FindWheels();
    void UpdateDirection();
    float DriveForceScale(float speedKph, float limitKph) const;
    void ApplyAero(Rigidbody& body, const Vector3& velocity, float topRatio, float wheelRadius);

    std::vector<WheelCollider*> m_Wheels;           // refreshed when the hierarchy changes
    std::vector<Ref<WheelCollider>> m_WheelRefs;
    std::vector<Ref<GameObject>> m_WheelVisuals;    // per wheel collider, may be empty
    std::vector<Quaternion> m_VisualRestRotations;  // visible wheel's turn relative to the car
    Ref<EngineSound> m_Sound;
    float m_Speed = 0.0f;
    float m_ForwardSpeed = 0.0f;
    float m_Steer = 0.0f;                           // -1..1 the wheels follow
    int m_Gear = 0;
};

} // namespace podium
