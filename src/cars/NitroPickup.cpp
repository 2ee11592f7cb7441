/*
 * Hands a charge to the car whose collider enters the trigger, then hides or destroys the can.
 */
#include "cars/NitroPickup.h"

#include "cars/CarNitroController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(NitroPickup)

void NitroPickup::OnTrigger(Collider& other) {
    if (m_Collected) return;
    GameObject* object = other.GetGameObject();
    // Searched for up the hierarchy, since the collider may sit below the controller; without one
    // the can stays uncollected.
    CarNitroController* nitro = object ? object->GetComponentInParent<CarNitroController>() : nullptr;
    if (!nitro) return;
    m_Collected = true;
    PickedUp.Raise(*this);
    nitro->AddNitro();
    if (Reusable)
        GetGameObject()->SetActive(false);
    else
        Destroy(GetGameObject());
}

} // namespace podium
