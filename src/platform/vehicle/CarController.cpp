#include "platform/vehicle/CarController.h"

#include "platform/assets/MeshFilter.h"
#include "platform/core/RunOptions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(CarController)

namespace {

Ref<CarController> s_PlayerVehicle;

constexpr float k_MpsToKph = 3.6f;
// Below this the car counts as standing, for switching between forwards and reverse.
constexpr float k_StandingKph = 3.0f;
// The drive fades out over the last part of the speed range instead of cutting off.
constexpr float k_LimiterBand = 0.03f;
// Rolling resistance and engine braking of an idle wheel, N·m.
constexpr float k_CoastBrakeTorque = 60.0f;
// The ratio between first and top gear.
constexpr float k_GearSpread = 3.2f;
// Shift up before the red line.
constexpr float k_ShiftUpRpmFraction = 0.92f;
constexpr float k_DefaultWheelRadius = 0.34f;
constexpr float k_DefaultSuspension = 0.1f;

GameObject* FindNamed(GameObject& root, const std::string& name) {
    GameObject* found = nullptr;
    root.Walk([&](GameObject& o) {
        if (&o != &root && o.Name == name) found = &o;
        return found == nullptr;
    });
    return found;
}

float WheelRadiusOf(GameObject& wheel) {
    auto* filter = wheel.GetComponent<MeshFilter>();
    std::shared_ptr<MeshData> mesh = filter ? filter->Mesh() : nullptr;
    if (!mesh || mesh->Positions.empty()) return k_DefaultWheelRadius;
    const Vector3 size = (mesh->BoundsMax - mesh->BoundsMin) * wheel.GetTransform().LossyScale();
    return std::max(0.1f, std::max(size.y, size.z) * 0.5f);
}

} // namespace

CarController* CarController::CurrentPlayerVehicle() { return s_PlayerVehicle.Get(); }
void CarController::SetPlayerVehicle(CarController* car) { s_PlayerVehicle = car; }
Event<AudioSource&>& CarController::AudioSourceCreated() { return EngineSound::AudioSourceCreated; }

Rigidbody* CarController::Rigid() const { return GetGameObject()->GetComponentInParent<Rigidbody>(); }

float CarController::MaxSteerAngle() const {
    const float t = HighSpeedSteerAngleAtSpeed > 0.0f ? math::Clamp01(m_Speed / HighSpeedSteerAngleAtSpeed) : 1.0f;
    return SteerAngle + (HighSpeedSteerAngle - SteerAngle) * t;
}

void CarController::OnEnable() { m_Wheels.clear(); }

void CarController::OnStart() {
    if (Rigidbody* body = Rigid())
        if (GameObject* com = FindNamed(*GetGameObject(), "COM")) {
            const Transform& root = body->GetTransform();
            body->CenterOfMass = glm::inverse(root.Rotation()) * (com->GetTransform().Position() - root.Position());
        }
    FindWheels();
    m_Sound = GetGameObject()->GetComponentInChildren<EngineSound>(true);
}

void CarController::OnUpdate() {
    EngineSound* sound = m_Sound.Get();
    if (!sound) return;
    // The revs as the last step left them (a nitro boost may have raised them), the pedal that
    // drives in the current direction.
    sound->EngineRpm = EngineRpm;
    sound->MaxRpm = MaxEngineRpm;
    const float pedal = Direction < 0 ? BrakeInput : GasInput;
    sound->Throttle = CanControl && std::isfinite(pedal) ? math::Clamp01(pedal) : 0.0f;
}

void CarController::OnDisable() {
    // Let go of the wheels: a disabled car neither drives nor brakes by itself.
    for (WheelCollider* wheel : m_Wheels) {
        wheel->MotorTorque = 0.0f;
        wheel->SteerAngle = 0.0f;
        wheel->Lock = 0.0f;
    }
}

void CarController::FindWheels() {
    m_Wheels = GetGameObject()->GetComponentsInChildren<WheelCollider>(true);
    m_WheelRefs.assign(m_Wheels.begin(), m_Wheels.end());
    // Each wheel collider turns the visible wheel nearest to it.
    std::vector<GameObject*> visuals;
    for (const Ref<GameObject>* slot : {&FrontLeftWheel, &FrontRightWheel, &RearLeftWheel, &RearRightWheel})
        if (GameObject* o = slot->Get()) visuals.push_back(o);
    for (const Ref<GameObject>& extra : ExtraRearWheels)
        if (GameObject* o = extra.Get()) visuals.push_back(o);
    const Transform& root = GetTransform();
    const Quaternion inverseRoot = glm::inverse(root.Rotation());
    m_WheelVisuals.clear();
    m_VisualRestRotations.clear();
    for (WheelCollider* wheel : m_Wheels) {
        GameObject* best = nullptr;
        float bestDistance = math::k_MaxFloat;
        for (GameObject* visual : visuals) {
            const float d = math::SqrMagnitude(math::Horizontal(visual->GetTransform().Position() - wheel->GetTransform().Position()));
            if (d < bestDistance) {
                bestDistance = d;
                best = visual;
            }
        }
        m_WheelVisuals.emplace_back(best);
        m_VisualRestRotations.push_back(best ? inverseRoot * best->GetTransform().Rotation() : math::Identity());
    }
}

void CarController::CreateWheelColliders() {
    GameObject& root = *GetGameObject();
    auto holder = std::make_unique<GameObject>("Wheel Colliders");
    const Transform& rootTransform = root.GetTransform();
    const Quaternion inverseRoot = glm::inverse(rootTransform.Rotation());
    struct Slot {
        GameObject* Wheel;
        bool Front;
    };
    std::vector<Slot> slots = {{FrontLeftWheel.Get(), true},
                               {FrontRightWheel.Get(), true},
                               {RearLeftWheel.Get(), false},
                               {RearRightWheel.Get(), false}};
    for (const Ref<GameObject>& extra : ExtraRearWheels) slots.push_back({extra.Get(), false});
    for (const Slot& slot : slots) {
        if (!slot.Wheel) continue;
        auto object = std::make_unique<GameObject>(slot.Wheel->Name);
        // The mount sits above the wheel's centre by the half travel it rests at.
        const Vector3 centre = inverseRoot * (slot.Wheel->GetTransform().Position() - rootTransform.Position());
        object->GetTransform().LocalPosition = centre + math::k_Up * (k_DefaultSuspension * 0.5f);
        object->Layer = root.Layer;
        auto* wheel = object->AddComponent<WheelCollider>();
        wheel->Radius = WheelRadiusOf(*slot.Wheel);
        wheel->SuspensionDistance = k_DefaultSuspension;
        wheel->Steers = slot.Front;
        wheel->Drives = slot.Front ? FrontWheelDrive : RearWheelDrive;
        holder->AdoptChild(std::move(object));
    }
    holder->Layer = root.Layer;
    root.AdoptChild(std::move(holder));
    m_Wheels.clear();
}

float CarController::DriveForceScale(float speedKph, float limitKph) const {
    if (limitKph <= 0.0f) return 0.0f;
    return math::Clamp01((limitKph - speedKph) / (limitKph * k_LimiterBand));
}

void CarController::UpdateDirection() {
    const bool standing = std::fabs(m_ForwardSpeed) < k_StandingKph;
    if (Direction >= 0 && BrakeInput > 0.1f && GasInput < 0.1f && standing) Direction = -1;
    else if (Direction < 0 && GasInput > 0.1f && BrakeInput < 0.1f && standing) Direction = 1;
}

void CarController::OnFixedUpdate() {
    bool wheelsGone = m_Wheels.empty();
    for (const Ref<WheelCollider>& ref : m_WheelRefs) wheelsGone = wheelsGone || !ref;
    if (wheelsGone) FindWheels();
    Rigidbody* body = Rigid();
    if (!body || m_Wheels.empty()) return;
    const float dt = Time::DeltaTime();

    const Vector3 velocity = body->Velocity();
    const Quaternion rotation = body->Rotation();
    const Vector3 forward = rotation * math::k_Forward;
    m_ForwardSpeed = glm::dot(velocity, forward) * k_MpsToKph;
    // Over the ground: the suspension's push on a standing car is not speed.
    const Vector3 up = rotation * math::k_Up;
    m_Speed = math::Magnitude(velocity - up * glm::dot(velocity, up)) * k_MpsToKph;
    if (!ExternalControl) UpdateDirection();

    // Inputs may arrive outside their range (a driver's raw controller output), or not be numbers.
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    const float gas = math::Clamp01(finite(GasInput));
    const float brake = math::Clamp01(finite(BrakeInput));
    const float handbrake = math::Clamp01(finite(HandbrakeInput));
    const float steerTarget = std::clamp(finite(SteerInput), -1.0f, 1.0f);
    m_Steer = math::MoveTowards(m_Steer, steerTarget, std::max(SteeringSensitivity, 0.1f) * dt);

    const bool reverse = Direction < 0;
    float drive = reverse ? brake : gas;
    float footBrake = reverse ? gas : brake;
    if (!CanControl) {
        drive = 0.0f;
        footBrake = 1.0f;
    }
    const float alongDrive = reverse ? -m_ForwardSpeed : m_ForwardSpeed;
    const float limit = reverse ? MaxReverseSpeedKph : MaxSpeedKph;

    // Automatic gearbox: the lowest gear that keeps the engine below the shift point.
    const float wheelRadius = std::max(m_Wheels.front()->Radius, 0.05f);
    const float wheelOmega = std::max(alongDrive, 0.0f) / k_MpsToKph / wheelRadius;
    const float maxOmega = MaxEngineRpm * 2.0f * math::k_Pi / 60.0f;
    const float topRatio = maxOmega * wheelRadius / std::max(MaxSpeedKph / k_MpsToKph, 1.0f);
    const int gears = std::max(Gears, 1);
    float ratio = topRatio * k_GearSpread;
    int gear = 1;
    for (int g = 0; g < gears; ++g) {
        const float t = gears > 1 ? static_cast<float>(g) / static_cast<float>(gears - 1) : 1.0f;
        ratio = topRatio * std::pow(k_GearSpread, 1.0f - t);
        gear = g + 1;
        if (wheelOmega * ratio <= maxOmega * k_ShiftUpRpmFraction) break;
    }
    m_Gear = reverse ? -1 : (m_Speed < k_StandingKph && drive <= 0.0f ? 0 : gear);
    EngineRpm = std::clamp(wheelOmega * ratio * 60.0f / (2.0f * math::k_Pi), MinEngineRpm, MaxEngineRpm);
    if (drive > 0.0f && wheelOmega * ratio < maxOmega * 0.3f) EngineRpm = std::max(EngineRpm, MinEngineRpm + (MaxEngineRpm - MinEngineRpm) * 0.3f * drive);

    int driven = 0;
    for (WheelCollider* wheel : m_Wheels)
        if (wheel->Drives) ++driven;
    const float totalTorque = EngineTorque * ratio * drive * DriveForceScale(alongDrive, limit);
    const float perWheel = driven > 0 ? totalTorque / static_cast<float>(driven) : 0.0f;
    const float steerAngle = m_Steer * MaxSteerAngle();
    const bool coasting = drive <= 0.0f && footBrake <= 0.0f;

    for (size_t i = 0; i < m_Wheels.size(); ++i) {
        WheelCollider& wheel = *m_Wheels[i];
        const bool rear = !wheel.Steers;
        wheel.MotorTorque = wheel.Drives ? perWheel * (reverse ? -1.0f : 1.0f) : 0.0f;
        wheel.BrakeTorque = coasting ? k_CoastBrakeTorque : BrakeTorque * footBrake;
        // The handbrake locks the rear wheels: they slide, and the tail comes round.
        wheel.Lock = rear ? handbrake : 0.0f;
        if (rear && handbrake > 0.0f) wheel.MotorTorque = 0.0f;
        if (wheel.Steers) wheel.SteerAngle = steerAngle;
    }
    ApplyAero(*body, velocity, topRatio, wheelRadius);
}

void CarController::ApplyAero(Rigidbody& body, const Vector3& velocity, float topRatio, float wheelRadius) {
    const float speed = math::Magnitude(velocity);
    if (speed < 0.5f) return;
    // The drag never takes more than half of what top gear pulls at top speed, so that every car
    // reaches its MaxSpeedKph whatever its torque.
    const float topSpeed = std::max(MaxSpeedKph / k_MpsToKph, 1.0f);
    const float topForce = EngineTorque * topRatio / wheelRadius;
    const float drag = std::min(AeroDrag, 0.5f * topForce / (topSpeed * topSpeed));
    // Drag never more than halves the speed in a step, whatever the speed (a car flung by a
    // pile-up must slow down, not oscillate).
    const float maxDrag = body.Mass * speed / std::max(Time::DeltaTime(), 1e-4f) * 0.5f;
    body.AddForce(-velocity / speed * std::min(speed * speed * drag, maxDrag));
    // Downforce only presses a car onto the road it stands on: tumbling through the air it would
    // push the car away ever faster.
    int grounded = 0;
    for (const WheelCollider* wheel : m_Wheels) grounded += wheel->IsGrounded() ? 1 : 0;
    if (grounded >= 2) body.AddForce(-(body.Rotation() * math::k_Up) * (Downforce * speed * speed));
}

void CarController::OnLateUpdate() {
    // A race nobody watches leaves the visible wheels where they are.
    if (RunOptions::Current().Unwatched) return;
    for (size_t i = 0; i < m_Wheels.size() && i < m_WheelVisuals.size(); ++i) {
        GameObject* visual = m_WheelVisuals[i].Get();
        if (!visual || !m_WheelRefs[i]) continue;
        Vector3 position;
        Quaternion rotation;
        m_Wheels[i]->GetWorldPose(position, rotation);
        // The wheel's frame holds the car's turn, the steering and the spin; keep the mesh's own.
        visual->GetTransform().SetPositionAndRotation(position, rotation * m_VisualRestRotations[i]);
    }
}

} // namespace podium
