#pragma once
// The mixer: a tree of groups whose volumes (in decibels) multiply down to every source routed
// into them, and named parameters that drive a group's volume. The game's mixer, Main(), is
//
//     Master           parameter "MasterVolume"
//       Music          parameter "MusicVolume"
//       Effects        parameter "SfxVolume"
//       Interface      parameter "UiVolume"
//
// and scene files route a source into a group by its name ("Effects") or path ("Master/Effects").
// Main thread.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace podium {

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent);

    const std::string& Name() const { return m_Name; }
    // "Master/Effects".
    std::string Path() const;
    const std::shared_ptr<AudioMixerGroup>& Parent() const { return m_Parent; }

    float VolumeDb() const { return m_VolumeDb; }
    // Clamped to -80..+20 dB; -80 dB and below is silence.
    void SetVolumeDb(float db);
    bool Muted() const { return m_Muted; }
    void SetMuted(bool muted) { m_Muted = muted; }
    // This group's gain times its parents', as a linear factor.
    float EffectiveGain() const;

    static constexpr float k_SilenceDb = -80.0f;
    static constexpr float k_MaxDb = 20.0f;
    // Linear gain of a level in decibels, exactly 0 at or below k_SilenceDb.
    static float DbToGain(float db);

private:
    std::string m_Name;
    std::shared_ptr<AudioMixerGroup> m_Parent;
    float m_VolumeDb = 0.0f;
    bool m_Muted = false;
};

class AudioMixer {
public:
    explicit AudioMixer(std::string name);

    // The game's mixer, built on first use.
    static const std::shared_ptr<AudioMixer>& Main();

    const std::string& Name() const { return m_Name; }
    const std::shared_ptr<AudioMixerGroup>& Master() const { return m_Master; }
    // A new group under `parent` (under Master when null). Names are unique within the mixer;
    // an existing name returns the existing group.
    std::shared_ptr<AudioMixerGroup> CreateGroup(const std::string& name,
                                                 const std::shared_ptr<AudioMixerGroup>& parent = nullptr);
    // By name or by path from Master; null when absent.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view nameOrPath) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return m_Groups; }

    // Exposes the volume of `group` (one of this mixer's) under `name`, in decibels.
    bool ExposeParameter(const std::string& name, const std::shared_ptr<AudioMixerGroup>& group, float defaultDb = 0.0f);
    // False for a name that is not exposed.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    // Back to the parameter's default.
    bool ClearFloat(const std::string& name);
    // Every parameter back to its default, every mute off (world reset in tests).
    void ResetToDefaults();
    std::vector<std::string> ExposedParameters() const;

private:
    struct Parameter {
        std::shared_ptr<AudioMixerGroup> Group;
        float DefaultDb = 0.0f;
    };
    std::string m_Name;
    std::shared_ptr<AudioMixerGroup> m_Master;
    std::vector<std::shared_ptr<AudioMixerGroup>> m_Groups;
    std::unordered_map<std::string, Parameter> m_Parameters;
};

} // namespace podium
