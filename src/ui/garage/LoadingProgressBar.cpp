/*
 * Copies the scene load's progress, held between 0 and 1, into the image's fill amount each
 * update.
 */
#include "ui/garage/LoadingProgressBar.h"

#include "platform/ui/Image.h"
#include "scenes/LoadingScreen.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(LoadingProgressBar)

void LoadingProgressBar::OnUpdate() {
    if (Fill) Fill->FillAmount = std::clamp(LoadingScreen::Progress(), 0.0f, 1.0f);
}

} // namespace podium
