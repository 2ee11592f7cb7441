#pragma once
// The base of every widget that takes pointer presses (buttons, toggles, sliders). The UI system
// routes each pointer to the topmost widget under it when it goes down and keeps it there until it
// goes up, so two fingers can hold two widgets at once (pedals and steering). The target image is
// tinted by the widget's state.
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

#include <cstdint>

namespace podium {

class Selectable : public Component {
public:
    bool Interactable = true;
    Ref<Image> TargetGraphic;       // none: the image on the same object, if any
    Color NormalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // While held the widget and what it holds are drawn this much smaller about their centre, so
    // a press shows under the finger; where the widget takes presses does not change.
    float PressedScale = 0.94f;
    // False: keys and the gamepad pass the widget by (a carousel's arrows that Left and Right
    // already turn, development aids); pointers still press it.
    bool Navigable = true;

    // Raised when a pointer goes down on the widget and when the last one holding it goes up
    // (or is taken away because the widget was hidden).
    UiEvent<> PointerDown;
    UiEvent<> PointerUp;
    // Raised for every click of a button or toggle, before the widget's own listeners run, so
    // that one listener (the interface's sounds) hears them all. Pedals and sliders raise none.
    static inline Event<Selectable&> Clicked;

    template <class V> void VisitSelectableFields(V& v) {
        v("Interactable", Interactable);
        v("TargetGraphic", TargetGraphic);
        v("NormalColor", NormalColor);
        v("PressedColor", PressedColor);
        v("DisabledColor", DisabledColor);
        v("PressedScale", PressedScale);
        v("Navigable", Navigable);
    }

    // Held by at least one pointer.
    bool IsPressed() const { return m_PressCount > 0; }
    bool IsInteractable() const { return Interactable && IsActiveAndEnabled(); }
    // Clicks it from code (keyboard shortcuts, tests), when it is interactable: what a tap does.
    void Activate() {
        if (IsInteractable()) OnClicked();
    }
    // Where the widget was at the last layout, in window pixels.
    const UiRect& ScreenRect() const { return m_ScreenRect; }

    // ---- for the UI system (and tests that press without a canvas) ----
    void SetScreenRect(const UiRect& rect) { m_ScreenRect = rect; }
    void HandlePointerDown(Vector2 position);
    void HandlePointerDrag(Vector2 position);
    // `click`: released over the widget it went down on.
    void HandlePointerUp(Vector2 position, bool click);
    // The pointer was taken away (its canvas hidden, the widget disabled): no click.
    void HandlePointerCancel();
    // Applies the state colour to the target image.
    void RefreshTint();

    void OnDisable() override;

protected:
    virtual void OnPressed(Vector2) {}
    virtual void OnDragged(Vector2) {}
    virtual void OnClicked() {}

private:
    int m_PressCount = 0;
    UiRect m_ScreenRect;
};

} // namespace podium
