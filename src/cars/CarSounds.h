#pragma once
// What a car sounds like apart from its engine: tyres squealing as they slide, the scrape of the
// body along a barrier, hits scaled by how hard they are, the wind at speed (the player's car
// only: the camera rides with it) and the roar of a nitro burn. It only reads the car: the wheels'
// slip, the body's contacts, the speed and the nitro's burn; loops fade in and out with what they
// follow, one-shots play on a source of their own.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace podium {

class AudioClip;
class AudioSource;
class CarController;
class CarNitroController;

class CarSounds : public Component {
    PODIUM_COMPONENT(CarSounds)
public:
    template <class V> void VisitFields(V& v) {
        v("SquealClip", SquealClip);
        v("ScrapeClip", ScrapeClip);
        v("WindClip", WindClip);
        v("NitroClip", NitroClip);
        v("ImpactClips", ImpactClips);
        v("Output", Output);
        v("Volume", Volume);
        v("MinDistance", MinDistance);
        v("MaxDistance", MaxDistance);
    }

    std::string SquealClip = "sounds/TyreSqueal.wav";
    std::string ScrapeClip = "sounds/BarrierScrape.wav";
    std::string WindClip = "sounds/Wind.wav";
    std::string NitroClip = "sounds/NitroBurn.wav";
    // Light, medium and heavy hits.
    std::vector<std::string> ImpactClips{"sounds/ImpactLight.wav", "sounds/ImpactMedium.wav", "sounds/ImpactHeavy.wav"};
    std::string Output = "Effects"; // the mixer group every source feeds
    float Volume = 1.0f;
    float MinDistance = 4.0f;   // m
    float MaxDistance = 300.0f; // m

    // Speed change of a hit, in m/s, from which each strength of impact plays.
    static constexpr std::array<float, 3> k_ImpactSpeedsMps{1.5f, 5.0f, 11.0f};

    // What the loops do now, 0..1 before Volume (for tests and the debug panel).
    float SquealLevel() const { return m_Squeal; }
    float ScrapeLevel() const { return m_Scrape; }
    float WindLevel() const { return m_Wind; }
    float NitroLevel() const { return m_Nitro; }
    // Hits heard so far and the strength of the last (0 light .. 2 heavy, -1 none yet).
    int ImpactCount() const { return m_ImpactCount; }
    int LastImpactStrength() const { return m_LastImpactStrength; }
    bool IsScraping() const { return m_ScrapeSeconds > 0.0f; }
    // The barrier being scraped: its normal (towards the car) and its distance from the car's centre.
    const Vector3& ScrapeNormal() const { return m_ScrapeNormal; }
    float ScrapeDistance() const { return m_ScrapeDistance; }

    // The strength of a hit that changes the car's speed by `speedChangeMps`; -1 below the lightest.
    static int ImpactStrength(float speedChangeMps);

    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    void OnCollision(const Collision& collision) override;

private:
    AudioSource* MakeSource(const std::string& clip, bool loop);
    void Follow(AudioSource* source, float level, float pitch);
    bool StillTouchingBarrier(const Vector3& centre);

    Ref<CarController> m_Car;
    Ref<CarNitroController> m_NitroController;
    Ref<AudioSource> m_SquealSource, m_ScrapeSource, m_WindSource, m_NitroSource, m_ImpactSource;
    std::vector<std::shared_ptr<AudioClip>> m_Impacts;
    float m_Squeal = 0.0f, m_Scrape = 0.0f, m_Wind = 0.0f, m_Nitro = 0.0f;
    // A scrape lasts while the barrier it began on is still beside the car.
    float m_ScrapeSeconds = 0.0f;      // left before it fades unless the barrier is found again
    Vector3 m_ScrapeNormal{0.0f};      // from the barrier towards the car
    float m_ScrapeDistance = 0.0f;     // m from the car's centre to the barrier when it began
    float m_ImpactCooldown = 0.0f;
    int m_ImpactCount = 0;
    int m_LastImpactStrength = -1;
};

} // namespace podium
