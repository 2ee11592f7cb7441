/*
 * On creation, switches its object on or off by comparing the running phone platform with one
 * flag.
 */
#include "debug/IOSvsAndroid_Visible.h"

#include "platform/core/GameObject.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(IOSvsAndroid_Visible)

std::optional<bool> IOSvsAndroid_Visible::VisibleOn(RuntimePlatform platform, bool android) {
    switch (platform) {
    case RuntimePlatform::Android: return android;
    case RuntimePlatform::IPhonePlayer: return !android;
    case RuntimePlatform::LinuxPlayer:
    case RuntimePlatform::Headless: break;
    }
    return std::nullopt;
}

void IOSvsAndroid_Visible::OnCreate() {
    // The condition tests whether there is an answer, not what it is: an answer of false still
    // enters and hides the object.
    if (const std::optional<bool> visible = VisibleOn(CurrentPlatform(), Android)) GetGameObject()->SetActive(*visible);
}

} // namespace podium
