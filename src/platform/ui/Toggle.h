#pragma once
// An on/off switch: a click flips it. In a toggle group, turning one on turns the others off, and
// the one that is on cannot be clicked off unless the group allows it. The check graphic shows
// while it is on.
#include "platform/ui/Selectable.h"

namespace podium {

class ToggleGroup;

class Toggle : public Selectable {
    PODIUM_COMPONENT(Toggle)
public:
    Ref<Image> Graphic;             // the check mark
    UiEvent<bool> OnValueChanged;

    template <class V> void VisitFields(V& v) {
        VisitSelectableFields(v);
        v("IsOn", m_IsOn);
        v("Graphic", Graphic);
        v("Group", m_Group);
    }

    ~Toggle() override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsOn() const { return m_IsOn; }
    // Raises OnValueChanged when the value changes.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* Group() const { return m_Group.Get(); }
    void SetGroup(ToggleGroup* group);

protected:
    void OnClicked() override;

private:
    void Set(bool on, bool notify);
    void RefreshGraphic();
    void Join();
    void Leave();

    bool m_IsOn = false;
    Ref<ToggleGroup> m_Group;
    ToggleGroup* m_JoinedGroup = nullptr;
};

class ToggleGroup : public Component {
    PODIUM_COMPONENT(ToggleGroup)
public:
    // Lets the player turn the last one off again by clicking it.
    bool AllowSwitchOff = false;

    template <class V> void VisitFields(V& v) { v("AllowSwitchOff", AllowSwitchOff); }

    ~ToggleGroup() override;

    bool AnyTogglesOn() const;
    // The first one that is on, in the order they joined; none when all are off.
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Toggle*>& Toggles() const { return m_Toggles; }

    // ---- for Toggle ----
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // `toggle` was turned on: every other one goes off.
    void NotifyToggleOn(Toggle& toggle, bool notify);

private:
    std::vector<Toggle*> m_Toggles;
};

} // namespace podium
