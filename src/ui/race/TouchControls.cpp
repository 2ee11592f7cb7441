#include "ui/race/TouchControls.h"

#include "cars/CarNitroController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/PlayerInput.h"
#include "platform/vehicle/TouchButton.h"
#include "race/RaceManager.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(TouchControls)

namespace {
float InputOf(const Ref<TouchButton>& button) { return button ? button->input : 0.0f; }
float TargetOf(const Ref<TouchButton>& button) { return button ? button->Target() : 0.0f; }
} // namespace

void TouchControls::TakeOverKeyboard(CarController& car) {
    PlayerInput* input = car.GetComponent<PlayerInput>();
    if (!input || !input->Enabled() || input == m_SilencedInput.Get()) return;
    input->SetEnabled(false);
    // Its nitro flag would otherwise stay as it was when it stopped updating.
    input->NitroPressed = false;
    m_SilencedInput = input;
}

void TouchControls::OnUpdate() {
    if (!m_Race) m_Race = FindObjectOfType<RaceManager>();
    // While paused the car keeps what it was given, and the buttons what they held.
    const bool paused = m_Race && m_Race->IsPaused();
    for (const Ref<TouchButton>* button : {&Left, &Right, &Gas, &Brake, &HandBrake, &Nos})
        if (TouchButton* b = button->Get()) b->Paused = paused;
    if (paused) return;
    CarController* car = CarController::CurrentPlayerVehicle();
    if (!car) return;
    TakeOverKeyboard(*car);

    // A cached component of an earlier car (gone, or no longer the player's) is looked up anew.
    CarNitroController* nitro = m_NitroController.Get();
    if (!nitro || nitro->GetGameObject() != car->GetGameObject()) {
        nitro = car->GetComponent<CarNitroController>();
        m_NitroController = nitro;
    }
    if (Nos) {
        GameObject* button = Nos->GetGameObject();
        const bool show = nitro && nitro->HasNitro();
        if (button->ActiveSelf() != show) button->SetActive(show);
    }

    car->GasInput = InputOf(Gas);
    car->BrakeInput = InputOf(Brake);
    car->SteerInput = m_Steering.Update(TargetOf(Right) - TargetOf(Left), car->Speed(), Time::DeltaTime());
    car->HandbrakeInput = InputOf(HandBrake);

    if (nitro && Nos && Nos->pressing) nitro->Activate();
}

void TouchControls::OnDisable() {
    // Hidden at the finish or with the race: the keyboard gets its car back.
    if (PlayerInput* input = m_SilencedInput.Get()) input->SetEnabled(true);
    m_SilencedInput.Reset();
}

} // namespace podium
