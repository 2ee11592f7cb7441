/*
 * Toggles the row's objects so that at most the one at ShownIndex is active.
 */
#include "props/CarRowSwitcher.h"

#include "platform/app/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(CarRowSwitcher)

void CarRowSwitcher::Show(int32_t index) {
    const auto count = static_cast<int32_t>(Cars.size());
    if (count == 0) return;
    // % keeps the sign in C++, hence the second one: with 5 cars, -1 gives -1, then 4.
    ShownIndex = ((index % count) + count) % count;
    for (int32_t i = 0; i < count; ++i)
        if (GameObject* car = Cars[static_cast<size_t>(i)].Get()) car->SetActive(i == ShownIndex);
}

void CarRowSwitcher::OnStart() {
    Time::SetTimeScale(1.0f);
    Window::SetKeepScreenOn(true);
    Show(ShownIndex);
}

} // namespace podium
