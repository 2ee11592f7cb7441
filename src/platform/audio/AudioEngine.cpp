#include "platform/audio/AudioEngine.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace podium {

AudioEngine& AudioEngine::Get() {
    static AudioEngine* engine = [] {
        auto* e = new AudioEngine(); // never destroyed: sources may unregister during static teardown
        World::Get().AddSystem(e);
        return e;
    }();
    return *engine;
}

namespace {
// Joins the frame before main: joining later, from a source first enabled inside another
// system's callback (a collision sound), would grow the system list while the world walks it.
const bool s_JoinedFrame = (AudioEngine::Get(), true);
} // namespace

bool AudioEngine::OpenDefaultDevice() {
    Get();
    return AudioDevice::Get().OpenPlayback();
}

void AudioEngine::Shutdown() { AudioDevice::Get().Close(); }

void AudioEngine::AddSource(AudioSource& source) {
    if (std::find(m_Sources.begin(), m_Sources.end(), &source) == m_Sources.end()) m_Sources.push_back(&source);
}

void AudioEngine::RemoveSource(AudioSource& source) { std::erase(m_Sources, &source); }

void AudioEngine::AddListener(AudioListener& listener) {
    if (std::find(m_Listeners.begin(), m_Listeners.end(), &listener) == m_Listeners.end())
        m_Listeners.push_back(&listener);
}

void AudioEngine::RemoveListener(AudioListener& listener) { std::erase(m_Listeners, &listener); }

AudioListener* AudioEngine::ActiveListener() const { return m_Listeners.empty() ? nullptr : m_Listeners.front(); }

AudioListenerPose AudioEngine::ListenerPose() const {
    if (const AudioListener* listener = ActiveListener()) return listener->Pose();
    AudioListenerPose pose;
    if (s_FallbackListener && s_FallbackListener(pose)) return pose;
    return {};
}

void AudioEngine::SetFallbackListener(ListenerPoseSource source) { s_FallbackListener = source; }

Vector3 AudioEngine::ToListenerSpace(const AudioListenerPose& listener, const Vector3& world) {
    const Vector3 local = glm::inverse(listener.Rotation) * (world - listener.Position);
    // Ours is left-handed with +z ahead; OpenAL's is right-handed with -z ahead.
    return {local.x, local.y, -local.z};
}

void AudioEngine::AfterUpdate() {
    const AudioListenerPose listener = ListenerPose();
    const float realSeconds = Time::UnscaledDeltaTime();
    for (AudioSource* source : m_Sources) source->UpdateVoices(listener, realSeconds);
}

void AudioEngine::OnWorldReset() {
    // The scenes are gone, and with them every source and listener; the mixer starts afresh.
    m_Sources.clear();
    m_Listeners.clear();
    AudioMixer::Main()->ResetToDefaults();
}

} // namespace podium
