#pragma once
// A button: a click is a pointer that went down on it and came up over it.
#include "platform/ui/Selectable.h"

namespace podium {

class Button : public Selectable {
    PODIUM_COMPONENT(Button)
public:
    UiEvent<> OnClick;

    template <class V> void VisitFields(V& v) { VisitSelectableFields(v); }

    // Clicks it from code (keyboard shortcuts, tests), when it is interactable.
    void Click() { Activate(); }

protected:
    void OnClicked() override {
        Clicked.Raise(*this);
        OnClick.Invoke();
    }
};

} // namespace podium
