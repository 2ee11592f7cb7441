/*
 * Hides the panel at the start and raises it for ShowSeconds only when the store reports a save
 * problem.
 */
#include "scenes/SaveNotice.h"

#include "platform/core/GameObject.h"
#include "platform/storage/Store.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(SaveNotice)

void SaveNotice::OnStart() {
    GameObject* panel = Panel.Get();
    if (!panel) return;
    panel->SetActive(false);
    if (Store::SaveProblem().empty()) return;
    StartRoutine(Show_Coroutine());
}

Routine SaveNotice::Show_Coroutine() {
    if (GameObject* panel = Panel.Get()) panel->SetActive(true);
    co_await SecondsRealtime{ShowSeconds};
    // Looked up again, since the panel may have gone during the wait.
    if (GameObject* panel = Panel.Get()) panel->SetActive(false);
}

} // namespace podium
