#pragma once
// A car's nitro: one stored charge at most, fired by the player's nitro button (or forced by the
// race's catch-up tuning for opponents far behind). A burn lasts 1.5 s: full throttle, the engine
// held near its maximum speed and every wheel driven with seven times the engine torque, while a
// flame plays over an invisible, slightly enlarged copy of the car body.
#include "cars/NitroCharge.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace podium {

class CarController;
class EngineSound;
class GameObject;
class MeshRenderer;
class WheelCollider;

class CarNitroController : public Component {
    PODIUM_COMPONENT(CarNitroController)
public:
    std::string NitroEffectTemplate = "prefabs/NitroEffect.json";  // an effect laid over a mesh
    Ref<MeshRenderer> BodyRenderer;  // the body; empty: the car's first renderer drawn close up

    static constexpr float k_Duration = NitroCharge::k_Duration;
    static constexpr float k_MaxFiringTiltDegrees = 60.0f;

    template <class V> void VisitFields(V& v) {
        v("NitroEffectTemplate", NitroEffectTemplate);
        v("BodyRenderer", BodyRenderer);
    }

    bool HasNitro() const { return m_Charge.HasNitro(); }
    float RemainingSeconds() const { return m_Charge.RemainingSeconds(); }

    // Fires the stored charge, if any. Neither fires on a car tilted past 60 degrees or with no
    // wheel on the ground, whoever asks (the player, a driver, the catch-up tuning).
    void Activate();
    // Burns for 1.5 s from now without a charge (catch-up tuning).
    void ForceActivate();
    // A pick-up: more burn time while burning, otherwise a stored charge.
    void AddNitro();

    // For the race statistics: pick-ups collected, and burns started from rest (a forced burn
    // renewed while burning is the same burn).
    int32_t PickupCount() const { return m_PickupCount; }
    int32_t BurnCount() const { return m_BurnCount; }
    GameObject* EffectObject() const { return m_EffectObject.Get(); }

    void OnCreate() override;
    // The player's nitro key or button fires a stored charge.
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    bool Active() const { return m_Charge.Active(); }
    bool CanFire() const;
    void FindWheels();
    void CreateEffect();
    MeshRenderer* CloseUpBody() const;

    NitroCharge m_Charge;
    Ref<GameObject> m_EffectObject;
    Ref<EngineSound> m_EngineSound;
    Ref<CarController> m_CarController;
    std::vector<Ref<WheelCollider>> m_WheelColliders;
    int32_t m_PickupCount = 0;
    int32_t m_BurnCount = 0;
};

} // namespace podium
