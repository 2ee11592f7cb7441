#pragma once
// The on-screen pedals, steering and nitro buttons of the race: the one writer of the player's
// car inputs in a race. Every frame it passes the pedal buttons' values to the car, sweeps the
// steering towards what the steering buttons (fingers, keys, the stick) ask at a rate that falls
// with speed, and fires the nitro while its button is held; the nitro button shows only while the
// car holds a charge.
//
// The buttons also follow the keyboard and gamepad, so while these controls drive the car the
// car's own keyboard input is switched off; two writers would fight over the same inputs (a held
// touch would be overwritten by an idle keyboard).
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/vehicle/SteeringRamp.h"

namespace podium {

class CarController;
class CarNitroController;
class PlayerInput;
class RaceManager;
class TouchButton;

class TouchControls : public Component {
    PODIUM_COMPONENT(TouchControls)
public:
    Ref<TouchButton> Left;
    Ref<TouchButton> Right;
    Ref<TouchButton> Gas;
    Ref<TouchButton> Brake;
    Ref<TouchButton> HandBrake;
    Ref<TouchButton> Nos;

    template <class V> void VisitFields(V& v) {
        v("Left", Left);
        v("Right", Right);
        v("Gas", Gas);
        v("Brake", Brake);
        v("HandBrake", HandBrake);
        v("Nos", Nos);
    }

    CarNitroController* NitroController() const { return m_NitroController.Get(); }

    void OnUpdate() override;
    void OnDisable() override;

private:
    void TakeOverKeyboard(CarController& car);

    Ref<CarNitroController> m_NitroController;
    SteeringRamp m_Steering;
    Ref<PlayerInput> m_SilencedInput;
    Ref<RaceManager> m_Race;   // the car's keyboard input, off while these controls drive
};

} // namespace podium
