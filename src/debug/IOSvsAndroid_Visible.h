#pragma once
// Shows its object on one of the two phone platforms only (store badges, platform hints). On
// Android the object is shown exactly when Android is set; on iPhones exactly when it is not.
// Desktop and headless runs leave the object as the scene has it.
#include "platform/core/Build.h"
#include "platform/core/Component.h"

#include <optional>

namespace podium {

class IOSvsAndroid_Visible : public Component {
    PODIUM_COMPONENT(IOSvsAndroid_Visible)
public:
    bool Android = false;

    template <class V> void VisitFields(V& v) { v("Android", Android); }

    // Whether the object shows on `platform`; nothing where the rule does not apply.
    static std::optional<bool> VisibleOn(RuntimePlatform platform, bool android);

    void OnCreate() override;
};

} // namespace podium
