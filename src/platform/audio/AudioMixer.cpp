/*
 * Keeps a tree of volume groups and turns their decibel levels into one linear factor by walking
 * from a group up to its root. The mixer holds its groups in a flat list that starts with Master,
 * while each group holds its parent, so lookups scan the list and gains follow the parent links.
 * Named parameters keep no level of their own, only a group and a default, so setting one by name
 * or setting its group directly changes the same number and the last write wins.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace podium {

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : m_Name(std::move(name)), m_Parent(std::move(parent)) {}

std::string AudioMixerGroup::Path() const { return m_Parent ? m_Parent->Path() + "/" + m_Name : m_Name; }

void AudioMixerGroup::SetVolumeDb(float db) {
    // NaN would pass through std::clamp unchanged, so it is dropped here and the old level stays.
    if (std::isnan(db)) return;
    m_VolumeDb = std::clamp(db, k_SilenceDb, k_MaxDb);
}

float AudioMixerGroup::DbToGain(float db) {
    // -80 dB would still be 1e-4 of full scale; the volume settings use it as "off".
    if (!(db > k_SilenceDb)) return 0.0f;
    // 0 dB gives 1, -20 dB gives 0.1, and the +20 dB ceiling gives 10.
    return std::pow(10.0f, std::min(db, k_MaxDb) / 20.0f);
}

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    // Factors multiply, so a group at -20 dB under a Master at -20 dB ends at 0.1 * 0.1 = 0.01. A
    // mute anywhere on the way up silences the group.
    for (const AudioMixerGroup* g = this; g; g = g->m_Parent.get()) {
        if (g->m_Muted) return 0.0f;
        gain *= DbToGain(g->m_VolumeDb);
    }
    return gain;
}

AudioMixer::AudioMixer(std::string name)
    : m_Name(std::move(name)), m_Master(std::make_shared<AudioMixerGroup>("Master", nullptr)) {
    m_Groups.push_back(m_Master);
}

const std::shared_ptr<AudioMixer>& AudioMixer::Main() {
    static const std::shared_ptr<AudioMixer> mixer = [] {
        auto m = std::make_shared<AudioMixer>("Main");
        m->ExposeParameter("MasterVolume", m->Master());
        m->ExposeParameter("MusicVolume", m->CreateGroup("Music"));
        m->ExposeParameter("SfxVolume", m->CreateGroup("Effects"));
        m->ExposeParameter("UiVolume", m->CreateGroup("Interface"));
        return m;
    }();
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::CreateGroup(const std::string& name,
                                                         const std::shared_ptr<AudioMixerGroup>& parent) {
    // FindGroup takes a string with a slash for a path, so a name containing one could never be
    // found by name.
    if (name.empty() || name.find('/') != std::string::npos) return nullptr;
    // The existing group keeps its place in the tree, even when another parent was asked for.
    if (auto existing = FindGroup(name)) return existing;
    std::shared_ptr<AudioMixerGroup> under = parent ? parent : m_Master;
    // A parent from another mixer is refused.
    if (std::find(m_Groups.begin(), m_Groups.end(), under) == m_Groups.end()) return nullptr;
    auto group = std::make_shared<AudioMixerGroup>(name, under);
    m_Groups.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view nameOrPath) const {
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    for (const auto& group : m_Groups)
        if (isPath ? group->Path() == nameOrPath : group->Name() == nameOrPath) return group;
    return nullptr;
}

bool AudioMixer::ExposeParameter(const std::string& name, const std::shared_ptr<AudioMixerGroup>& group,
                                 float defaultDb) {
    if (name.empty() || !group || std::find(m_Groups.begin(), m_Groups.end(), group) == m_Groups.end()) return false;
    // Exposing a name again replaces its group and default, and the group jumps to the new default
    // at once.
    m_Parameters[name] = Parameter{group, defaultDb};
    group->SetVolumeDb(defaultDb);
    return true;
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    auto it = m_Parameters.find(name);
    if (it == m_Parameters.end()) return false;
    it->second.Group->SetVolumeDb(value);
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    auto it = m_Parameters.find(name);
    if (it == m_Parameters.end()) return false;
    // Reads back the clamped level: after SetFloat with -100 this gives -80.
    value = it->second.Group->VolumeDb();
    return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    auto it = m_Parameters.find(name);
    if (it == m_Parameters.end()) return false;
    it->second.Group->SetVolumeDb(it->second.DefaultDb);
    return true;
}

void AudioMixer::ResetToDefaults() {
    // Groups go to 0 dB first because some may have no parameter; the second loop then puts the
    // exposed ones at their own defaults. Groups and parameters themselves stay.
    for (const auto& group : m_Groups) {
        group->SetVolumeDb(0.0f);
        group->SetMuted(false);
    }
    for (const auto& [name, parameter] : m_Parameters) parameter.Group->SetVolumeDb(parameter.DefaultDb);
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
    std::vector<std::string> names;
    for (const auto& [name, parameter] : m_Parameters) names.push_back(name);
    // The map has no fixed order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace podium
