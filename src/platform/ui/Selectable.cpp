#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"

namespace podium {

void Selectable::HandlePointerDown(Vector2 position) {
    if (!IsInteractable()) return;
    const bool first = m_PressCount == 0;
    ++m_PressCount;
    RefreshTint();
    OnPressed(position);
    if (first) PointerDown.Invoke();
}

void Selectable::HandlePointerDrag(Vector2 position) {
    if (m_PressCount > 0 && IsInteractable()) OnDragged(position);
}

void Selectable::HandlePointerUp(Vector2 position, bool click) {
    if (m_PressCount == 0) return;
    OnDragged(position);
    if (--m_PressCount == 0) {
        RefreshTint();
        PointerUp.Invoke();
    }
    // A widget turned off by a listener while held takes no click.
    if (click && IsInteractable()) OnClicked();
}

void Selectable::HandlePointerCancel() {
    if (m_PressCount == 0) return;
    if (--m_PressCount == 0) {
        RefreshTint();
        PointerUp.Invoke();
    }
}

void Selectable::RefreshTint() {
    Image* target = TargetGraphic.Get();
    if (!target) target = GetComponent<Image>();
    if (!target) return;
    if (!Interactable) target->SetTint(DisabledColor);
    else target->SetTint(m_PressCount > 0 ? PressedColor : NormalColor);
}

void Selectable::OnDisable() {
    // The UI system drops the pointers of a widget that is no longer shown; forget them here too
    // so that it comes back unpressed.
    if (m_PressCount > 0) {
        m_PressCount = 0;
        PointerUp.Invoke();
    }
    RefreshTint();
}

} // namespace podium
