#pragma once
// An on-screen pedal or steering button. While a finger holds it (or its keyboard or gamepad
// binding is held) its analogue `input` ramps up to 1 at Sensitivity per second, and it falls
// back at Gravity per second when let go; a trigger or stick gives its own value at once.
// `pressing` tells whether anything holds it this frame.
#include "platform/ui/Selectable.h"
#include "platform/vehicle/DriveControls.h"

namespace podium {

class TouchButton : public Selectable {
    PODIUM_COMPONENT(TouchButton)
public:
    DriveControl Control = DriveControl::None;   // the keyboard and gamepad binding
    float Sensitivity = 4.0f;                    // input per second while held
    float Gravity = 6.0f;                        // input per second once let go

    // Read by the race controls each frame.
    float input = 0.0f;
    bool pressing = false;
    // Set by the race controls while the race is paused: the button holds its value (game time
    // still creeps then, and a let-go pedal would sink with it).
    bool Paused = false;

    template <class V> void VisitFields(V& v) {
        VisitSelectableFields(v);
        v("Control", Control);
        v("Sensitivity", Sensitivity);
        v("Gravity", Gravity);
    }

    // Where `input` is heading this frame: 1 while a finger or key holds the button, else the
    // analogue binding's value. Steering ramps from it at a rate of its own.
    float Target() const { return m_Target; }

    void OnUpdate() override;
    void OnDisable() override;

private:
    float m_Target = 0.0f;
};

} // namespace podium
