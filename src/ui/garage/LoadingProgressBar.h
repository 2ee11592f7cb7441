#pragma once
// The loading overlay's bar: fills with the progress of the scene load the overlay stands for.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace podium {

class Image;

class LoadingProgressBar : public Component {
    PODIUM_COMPONENT(LoadingProgressBar)
public:
    Ref<Image> Fill; // a filled image

    template <class V> void VisitFields(V& v) { v("Fill", Fill); }

    void OnEnable() override { OnUpdate(); }
    void OnUpdate() override;
};

} // namespace podium
