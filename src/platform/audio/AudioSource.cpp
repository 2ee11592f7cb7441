/*
 * Turns the component's fields into voice parameters and feeds them to one main voice and a pool
 * of one-shot voices. The clip and the mixer group each start as a key and are resolved to an
 * object when first needed, with the clip also loaded ahead in OnCreate. Play and PlayOneShot
 * compute parameters for the current listener pose, so a sound starts in the right place, and
 * UpdateVoices recomputes them for as long as a voice holds a clip. Disabling or destroying the
 * component stops every voice.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(AudioSource)

namespace {
// Enough for a burst of pick-up chimes and thuds on one object; past it the oldest is cut off.
constexpr size_t k_MaxOneShotsPerSource = 16;
// Made with the source, so that the first few overlapping one-shots (a scrape and its bumps while
// racing) allocate nothing.
constexpr size_t k_PreparedOneShots = 4;
} // namespace

std::shared_ptr<AudioClip> AudioSource::Clip() {
    // A clip that is already set wins over the key. If loading fails the key is cleared, so later
    // calls return null without trying or warning again.
    if (!m_Clip.Data && !m_Clip.Key.empty()) {
        std::string error;
        if (std::shared_ptr<AudioClip> clip = AudioClip::Load(m_Clip.Key, error)) {
            m_Clip.Data = std::move(clip);
        } else {
            Log::Warning("audio source " + (GetGameObject() ? GetGameObject()->Name : std::string()) + ": " + error);
            m_Clip.Key.clear(); // once is enough
        }
    }
    return std::static_pointer_cast<AudioClip>(m_Clip.Data);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    m_Clip.Key = clip ? clip->Name() : std::string();
    m_Clip.Data = std::move(clip);
}

std::shared_ptr<AudioMixerGroup> AudioSource::OutputAudioMixerGroup() {
    // The flag limits the lookup to one try. EffectiveGain comes through here on each update with
    // a voice in use, so a wrong name would otherwise warn every frame. A group created under that
    // name after the failed try is not picked up.
    if (!m_Output.Data && !m_Output.Key.empty() && !m_OutputResolved) {
        m_OutputResolved = true;
        m_Output.Data = AudioMixer::Main()->FindGroup(m_Output.Key);
        if (!m_Output.Data) Log::Warning("no mixer group named " + m_Output.Key);
    }
    return std::static_pointer_cast<AudioMixerGroup>(m_Output.Data);
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    m_Output.Key = group ? group->Path() : std::string();
    m_Output.Data = std::move(group);
    m_OutputResolved = true;
}

float AudioSource::EffectiveGain() {
    if (Mute) return 0.0f;
    const std::shared_ptr<AudioMixerGroup> group = OutputAudioMixerGroup();
    // A negative Volume counts as 0, but nothing here caps it at 1. Volume 0.5 into a group with
    // gain 0.1 gives 0.05.
    return std::max(0.0f, Volume) * (group ? group->EffectiveGain() : 1.0f);
}

VoiceParams AudioSource::ParamsFor(const AudioListenerPose& listener) {
    VoiceParams params;
    params.Gain = EffectiveGain();
    params.Pitch = Pitch;
    params.MinDistance = MinDistance;
    params.MaxDistance = MaxDistance;
    // Between 2D and 3D the sound slides from the listener's head to its place, so both its
    // direction and its attenuation blend.
    const float blend = std::clamp(SpatialBlend, 0.0f, 1.0f);
    // A sound 10 metres to the right with a blend of 0.5 is placed 5 metres to the right. At 0 the
    // listener plays no part and the position keeps its default.
    if (blend > 0.0f) params.Position = blend * AudioEngine::ToListenerSpace(listener, GetTransform().Position());
    return params;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    std::shared_ptr<AudioClip> clip = Clip();
    if (!clip) {
        // Playing with no clip ends the sound of the previous Play, but leaves the one-shots
        // running.
        m_Main.Stop();
        return;
    }
    m_Main.Start(std::move(clip), Loop, 1.0f, ParamsFor(AudioEngine::Get().ListenerPose()));
}

void AudioSource::Stop() {
    m_Main.Stop();
    for (auto& voice : m_OneShots) voice->Stop();
}

// Looks for an idle voice first, then grows the pool, and at the limit returns a voice that is
// still playing. That is fine for PlayOneShot, because Start stops whatever the voice was doing.
AudioVoice* AudioSource::FreeOneShotVoice() {
    for (auto& voice : m_OneShots)
        if (!voice->IsPlaying()) return voice.get();
    if (m_OneShots.size() < k_MaxOneShotsPerSource) return m_OneShots.emplace_back(std::make_unique<AudioVoice>()).get();
    // All busy: cut off the one furthest into its clip.
    auto oldest = std::max_element(m_OneShots.begin(), m_OneShots.end(),
                                   [](const auto& a, const auto& b) { return a->Time() < b->Time(); });
    // The choice goes by position in the clip, not by starting order: a voice 3 seconds into a
    // long clip is cut before one 1 second into a short clip.
    return oldest->get();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    FreeOneShotVoice()->Start(std::move(clip), false, std::max(0.0f, volumeScale),
                              ParamsFor(AudioEngine::Get().ListenerPose()));
}

bool AudioSource::IsPlaying() const {
    if (m_Main.IsPlaying()) return true;
    return std::any_of(m_OneShots.begin(), m_OneShots.end(), [](const auto& v) { return v->IsPlaying(); });
}

float AudioSource::Time() const { return m_Main.Time(); }

void AudioSource::OnCreate() {
    m_OneShots.reserve(k_MaxOneShotsPerSource);
    while (m_OneShots.size() < k_PreparedOneShots) m_OneShots.push_back(std::make_unique<AudioVoice>());
    if (m_Clip.Data || m_Clip.Key.empty()) return;
    // Decode ahead so that the first Play() does not stall the frame.
    Ref<AudioSource> self(this);
    const std::string key = m_Clip.Key;
    // By the time the load ends the source may be gone or have another clip, so the result is kept
    // only if the source still exists, has no clip and still has the same key. A failed load
    // changes nothing here; the key stays, and Clip() tries again and logs the error.
    AudioClip::LoadAsync(key, [self, key](std::shared_ptr<AudioClip> clip, const std::string&) {
        if (AudioSource* source = self.Get(); source && clip && !source->m_Clip.Data && source->m_Clip.Key == key)
            source->m_Clip.Data = std::move(clip);
    });
}

void AudioSource::OnEnable() {
    AudioEngine::Get().AddSource(*this);
    // Since OnDisable stops everything, enabling the source again plays the clip from its start.
    if (PlayOnCreate) Play();
}

void AudioSource::OnDisable() {
    // The engine updates only the sources on its list, so a voice left running after removal would
    // no longer follow the object, refill its stream or give its source back.
    Stop();
    AudioEngine::Get().RemoveSource(*this);
}

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::UpdateVoices(const AudioListenerPose& listener, float realSeconds) {
    // Looks for a clip instead of asking IsPlaying, because a voice that has just finished still
    // holds its clip and its device source until one more Update releases them.
    const bool anyVoice = m_Main.Clip() || std::any_of(m_OneShots.begin(), m_OneShots.end(),
                                                       [](const auto& v) { return v->Clip() != nullptr; });
    if (!anyVoice) return;
    const VoiceParams params = ParamsFor(listener);
    m_Main.Update(params, realSeconds);
    for (auto& voice : m_OneShots) voice->Update(params, realSeconds);
}

} // namespace podium
