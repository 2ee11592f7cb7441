#pragma once
// The audio system of the frame: after every frame's late updates it moves every enabled source
// to its object's place relative to the active listener, applies the mixer's gains, lets finished
// one-shots go and runs the clocks of silent voices. Also the entry point for the back ends:
// open the sound card (or nothing, in headless runs) and close it at exit.
#include "platform/audio/AudioListener.h"
#include "platform/core/World.h"

#include <vector>

namespace podium {

class AudioSource;

class AudioEngine final : public EngineSystem {
public:
    // Joins the frame on first use.
    static AudioEngine& Get();

    // The window back end: the sound card if there is one (false: silent). Headless runs open
    // nothing.
    static bool OpenDefaultDevice();
    static void Shutdown();

    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    AudioListener* ActiveListener() const;
    AudioListenerPose ListenerPose() const;
    // Where the ears are when no listener is enabled (the application puts them on the main
    // camera); without one they sit at the origin.
    using ListenerPoseSource = bool (*)(AudioListenerPose& pose);
    static void SetFallbackListener(ListenerPoseSource source);
    size_t SourceCount() const { return m_Sources.size(); }

    // Places a world position relative to the listener in OpenAL's frame (right-handed, -z ahead).
    static Vector3 ToListenerSpace(const AudioListenerPose& listener, const Vector3& world);

    void AfterUpdate() override;
    void OnWorldReset() override;

private:
    AudioEngine() = default;
    std::vector<AudioSource*> m_Sources;
    std::vector<AudioListener*> m_Listeners;
    static inline ListenerPoseSource s_FallbackListener = nullptr;
};

} // namespace podium
