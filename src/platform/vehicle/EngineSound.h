#pragma once
// The engine's voice on a car model: two synthesised loops, one with the engine pulling and one
// coasting, both pitched by engine speed and cross-faded by the throttle. The car sets EngineRpm,
// MaxRpm and Throttle every frame; the sound follows after the frame's updates. The character
// fields (cylinders, roughness, brightness, exhaust noise, rumble, whine) are set by the car model
// so that each family of cars has an engine of its own; their defaults are a plain four.
#include "platform/audio/AudioDecoders.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <memory>

namespace podium {

class AudioClip;
class AudioSource;

// What an engine sounds like, apart from how fast it turns.
struct EngineVoice {
    int Cylinders = 4;          // four-stroke: Cylinders / 2 firings per revolution
    float Roughness = 0.18f;    // 0..1: how unevenly the cylinders fire, the beat under the note
    float Rolloff = 0.85f;      // how fast the overtones fall when pulling: lower is brighter, harsher
    float ExhaustNoise = 0.35f; // the rasp of each firing when pulling (a sixth of it coasting)
    float Rumble = 0.0f;        // 0..1: the lumpy once-a-cycle burble of a big V8
    float Whine = 0.0f;         // 0..1: a supercharger's or turbo's whistle high above the note
    auto operator<=>(const EngineVoice&) const = default;
};

class EngineSound : public Component {
    PODIUM_COMPONENT(EngineSound)
public:
    template <class V> void VisitFields(V& v) {
        v("EngineRpm", EngineRpm);
        v("MaxRpm", MaxRpm);
        v("Throttle", Throttle);
        v("IdleRpm", IdleRpm);
        v("Cylinders", Cylinders);
        v("Roughness", Roughness);
        v("Rolloff", Rolloff);
        v("ExhaustNoise", ExhaustNoise);
        v("Rumble", Rumble);
        v("Whine", Whine);
        v("Volume", Volume);
        v("MinDistance", MinDistance);
        v("MaxDistance", MaxDistance);
    }

    // Every audio source the vehicle package creates, as it is created: the game routes them into
    // its effects group.
    static inline Event<AudioSource&> AudioSourceCreated;

    // Inputs from the car.
    float EngineRpm = 800.0f;
    float MaxRpm = 7000.0f;
    float Throttle = 0.0f; // 0..1

    // Tuning.
    float IdleRpm = 800.0f;
    // Character (see EngineVoice), read when the component is created.
    int Cylinders = 4;
    float Roughness = 0.18f;
    float Rolloff = 0.85f;
    float ExhaustNoise = 0.35f;
    float Rumble = 0.0f;
    float Whine = 0.0f;
    float Volume = 0.8f;
    float MinDistance = 4.0f;
    float MaxDistance = 400.0f;

    // What the sound does now (for the debug panel and tests).
    float Pitch() const { return m_Pitch; }
    float OnLoadGain() const { return m_OnLoadGain; }
    float OffLoadGain() const { return m_OffLoadGain; }
    AudioSource* OnLoadSource() const { return m_OnLoad.Get(); }
    AudioSource* OffLoadSource() const { return m_OffLoad.Get(); }

    // Firing pulses per second at `rpm`.
    static float FiringFrequency(float rpm, int cylinders);
    EngineVoice Voice() const;
    void SetVoice(const EngineVoice& voice);
    // One seamless loop of the engine at k_LoopRpm, pulling (`onLoad`) or coasting. Deterministic.
    static DecodedAudio SynthesizeLoop(const EngineVoice& voice, bool onLoad, int sampleRate = 44100);
    static DecodedAudio SynthesizeLoop(int cylinders, bool onLoad, int sampleRate = 44100);
    static constexpr float k_LoopRpm = 1500.0f;

    void OnCreate() override;
    void OnEnable() override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    AudioSource* MakeSource(const std::shared_ptr<AudioClip>& clip);
    void Apply(float rpm, float throttle);

    Ref<AudioSource> m_OnLoad;
    Ref<AudioSource> m_OffLoad;
    float m_LoopFrequency = 0.0f; // firing frequency the loops were made at
    float m_SmoothedThrottle = 0.0f;
    float m_Pitch = 1.0f;
    float m_OnLoadGain = 0.0f;
    float m_OffLoadGain = 0.0f;
};

} // namespace podium
