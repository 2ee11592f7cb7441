/*
 * Copies the stored settings into the widgets when enabled, then attaches listeners that carry
 * changes back. Sliders and the post-processing toggle write straight to Preferences, whereas the
 * grouped toggles only raise a dirty flag that OnUpdate resolves later. That delay matters because
 * switching a group touches two toggles, and a write in between could record a half-made choice.
 * The canvas's active state is the only record of whether the panel is open.
 */
#include "ui/settings/PreferencesPanel.h"

#include "platform/core/GameObject.h"
#include "platform/storage/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "settings/Preferences.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(PreferencesPanel)

void PreferencesPanel::Open() {
    if (Canvas) Canvas->SetActive(true);
    Preferences::Opened.Raise();
}

void PreferencesPanel::Close() {
    Store::Flush();
    // Listeners run while the canvas is still active, so IsOpen still returns true for them; in
    // Open, too, the canvas is shown before the event.
    Preferences::Closed.Raise();
    if (Canvas) Canvas->SetActive(false);
    // A toggle change not yet committed is dropped with the panel.
    m_TogglesDirty = false;
}

bool PreferencesPanel::IsOpen() const { return Canvas && Canvas->ActiveSelf(); }

void PreferencesPanel::OnCreate() {
    if (Canvas) Canvas->SetActive(false);
}

// A missing group gives an empty list. OnUpdate needs exactly one toggle on in each group, so
// without one of the groups it commits neither.
std::vector<Toggle*> PreferencesPanel::CollectToggles(const Ref<GameObject>& group) {
    std::vector<Toggle*> toggles;
    if (group) group->GetComponentsInChildren(toggles, true);
    return toggles;
}

void PreferencesPanel::OnEnable() {
    // No listener is attached yet, so setting the widgets writes nothing.
    if (MusicVolumeSlider) MusicVolumeSlider->SetValue(Preferences::MusicVolume());
    if (SfxVolumeSlider) SfxVolumeSlider->SetValue(Preferences::SfxVolume());
    if (ResolutionSlider) ResolutionSlider->SetValue(Preferences::ResolutionMultiplier());
    if (SteeringSensitivitySlider) SteeringSensitivitySlider->SetValue(Preferences::SteeringSensitivity());
    if (PostProcessingToggle) PostProcessingToggle->SetIsOn(Preferences::IsPostProcessingEnabled());

    auto onToggle = [this](bool on) { OnToggleChanged(on); };
    m_QualityToggles.clear();
    for (Toggle* toggle : CollectToggles(QualityToggleGroup)) {
        // The position in this list is the quality level that OnUpdate stores, so the order of the
        // toggles under the group must match the levels.
        m_QualityToggles.emplace_back(toggle);
        m_Listeners.push_back(toggle->OnValueChanged.AddListener(onToggle));
        toggle->SetIsOn(false);
    }
    m_UnitsToggles.clear();
    for (Toggle* toggle : CollectToggles(UnitsToggleGroup)) {
        m_UnitsToggles.emplace_back(toggle);
        m_Listeners.push_back(toggle->OnValueChanged.AddListener(onToggle));
    }
    const int32_t quality = Preferences::Quality();
    // A stored level with no matching toggle selects nothing here, and as long as no quality
    // toggle is on, OnUpdate holds back the units as well.
    if (quality >= 0 && quality < static_cast<int32_t>(m_QualityToggles.size()) && m_QualityToggles[static_cast<size_t>(quality)])
        m_QualityToggles[static_cast<size_t>(quality)]->SetIsOn(true);
    if (m_UnitsToggles.size() >= 2) {
        const bool imperial = Preferences::UseImperialUnits();
        if (m_UnitsToggles[0]) m_UnitsToggles[0]->SetIsOn(imperial);
        if (m_UnitsToggles[1]) m_UnitsToggles[1]->SetIsOn(!imperial);
    }

    if (CloseButton) m_Listeners.push_back(CloseButton->OnClick.AddListener([this] { Close(); }));
    if (MusicVolumeSlider)
        m_Listeners.push_back(MusicVolumeSlider->OnValueChanged.AddListener([](float v) { Preferences::SetMusicVolume(v); }));
    if (SfxVolumeSlider)
        m_Listeners.push_back(SfxVolumeSlider->OnValueChanged.AddListener([](float v) { Preferences::SetSfxVolume(v); }));
    if (ResolutionSlider)
        m_Listeners.push_back(ResolutionSlider->OnValueChanged.AddListener([](float v) { Preferences::SetResolutionMultiplier(v); }));
    if (SteeringSensitivitySlider)
        m_Listeners.push_back(
            SteeringSensitivitySlider->OnValueChanged.AddListener([](float v) { Preferences::SetSteeringSensitivity(v); }));
    if (PostProcessingToggle)
        m_Listeners.push_back(
            PostProcessingToggle->OnValueChanged.AddListener([](bool on) { Preferences::SetIsPostProcessingEnabled(on); }));
}

void PreferencesPanel::OnDisable() {
    for (Connection& listener : m_Listeners) listener.Disconnect();
    // Emptying the list lets OnEnable attach afresh without keeping the dead connections of the
    // previous round.
    m_Listeners.clear();
}

// A toggle that no longer exists counts as off.
int PreferencesPanel::CountOn(const std::vector<Ref<Toggle>>& toggles) {
    int on = 0;
    for (const Ref<Toggle>& toggle : toggles) on += toggle && toggle->IsOn() ? 1 : 0;
    return on;
}

void PreferencesPanel::OnUpdate() {
    if (!m_TogglesDirty) return;
    if (!IsOpen()) {
        // Changes made while hidden (the enabling steps) are never written.
        m_TogglesDirty = false;
        return;
    }
    // A group in the middle of a change (none or two on) waits for a settled frame.
    if (CountOn(m_QualityToggles) != 1 || CountOn(m_UnitsToggles) != 1) return;
    // Cleared only once both groups have settled; a change that is still waiting returned above
    // with the flag set and is tried again on the next frame.
    m_TogglesDirty = false;
    for (size_t i = 0; i < m_QualityToggles.size(); ++i)
        if (m_QualityToggles[i] && m_QualityToggles[i]->IsOn()) {
            // Both settings are written on each commit, even when only one group changed.
            Preferences::SetQuality(static_cast<int32_t>(i));
            break;
        }
    // Index 0 exists here, because a units count of exactly one rules out an empty list.
    Preferences::SetUseImperialUnits(m_UnitsToggles[0] && m_UnitsToggles[0]->IsOn());
}

// Covers a panel destroyed without Close having run.
void PreferencesPanel::OnDestroy() { Store::Flush(); }

} // namespace podium
