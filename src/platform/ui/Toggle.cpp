/*
 * Keeps a switch's value, its check graphic and its group in step. m_Group is the group asked for,
 * while m_JoinedGroup is the one whose list holds the toggle, from enabling until disabling or
 * destruction. Value changes go through Set, which tells the joined group when the toggle turns
 * on; the group then turns the others off through Set as well, and since turning off does not call
 * back into the group, the exchange ends there.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(Toggle)
PODIUM_REGISTER_COMPONENT(ToggleGroup)

Toggle::~Toggle() { Leave(); }

void Toggle::OnCreate() { RefreshGraphic(); }

void Toggle::OnEnable() {
    Join();
    RefreshTint();
    RefreshGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    Leave();
}

void Toggle::SetGroup(ToggleGroup* group) {
    Leave();
    m_Group = group;
    if (IsActiveAndEnabled()) Join();
}

void Toggle::Join() {
    ToggleGroup* group = m_Group.Get();
    if (group == m_JoinedGroup) return;
    Leave();
    if (!group) return;
    group->Register(*this);
    m_JoinedGroup = group;
    // A group holds at most one toggle that is on: a newcomer that is on wins.
    if (m_IsOn) group->NotifyToggleOn(*this, true);
}

void Toggle::Leave() {
    if (!m_JoinedGroup) return;
    // A group that goes first lets its members go (see ~ToggleGroup), so this one is alive.
    m_JoinedGroup->Unregister(*this);
    m_JoinedGroup = nullptr;
}

void Toggle::OnClicked() {
    Clicked.Raise(*this);
    // Only clicks are held back here; setting the value from code can still turn the last one off.
    if (m_IsOn && m_JoinedGroup && !m_JoinedGroup->AllowSwitchOff) return;
    SetIsOn(!m_IsOn);
}

void Toggle::Set(bool on, bool notify) {
    if (on == m_IsOn) return;
    // Stored before anyone is told, so listeners read the new value. In a group, the others' off
    // events come before this one's on event.
    m_IsOn = on;
    RefreshGraphic();
    if (on && m_JoinedGroup) m_JoinedGroup->NotifyToggleOn(*this, notify);
    if (notify) OnValueChanged.Invoke(on);
}

void Toggle::RefreshGraphic() {
    if (Image* graphic = Graphic.Get()) {
        Color tint = graphic->Tint();
        tint.a = m_IsOn ? 1.0f : 0.0f;
        graphic->SetTint(tint);
    }
}

ToggleGroup::~ToggleGroup() {
    // Each SetGroup(nullptr) below calls Unregister on this group, so the loop walks a list that
    // those calls do not touch.
    const std::vector<Toggle*> toggles = std::move(m_Toggles);
    m_Toggles.clear();
    for (Toggle* toggle : toggles) toggle->SetGroup(nullptr);
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* toggle : m_Toggles)
        if (toggle->IsOn()) return toggle;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const std::vector<Toggle*> toggles = m_Toggles;   // listeners may change the group
    for (Toggle* toggle : toggles) {
        if (notify) toggle->SetIsOn(false);
        else toggle->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::Register(Toggle& toggle) {
    if (std::find(m_Toggles.begin(), m_Toggles.end(), &toggle) == m_Toggles.end()) m_Toggles.push_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) { std::erase(m_Toggles, &toggle); }

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    const std::vector<Toggle*> toggles = m_Toggles;
    for (Toggle* other : toggles) {
        if (other == &toggle || !other->IsOn()) continue;
        if (notify) other->SetIsOn(false);
        else other->SetIsOnWithoutNotify(false);
    }
}

} // namespace podium
