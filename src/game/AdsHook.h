#pragma once
// A persistent object reserved for advertising: it lives across every scene change, hears every
// scene load and offers the operations that scene controls may bind. No advertising service sits
// behind it; the game shows no adverts.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

#include <string>

namespace podium {

class AudioSource;
class Scene;

class AdsHook : public Component {
    PODIUM_COMPONENT(AdsHook)
public:
    static constexpr const char* k_AppId = "podium-no-ads";
    static constexpr const char* k_RewardedAdLine = "ads: a rewarded advert was asked for; none is shown";

    std::string AdsAppID = k_AppId;
    bool RekDis = false; // adverts switched off

    template <class V> void VisitFields(V& v) {
        v("AdsAppID", AdsAppID);
        v("RekDis", RekDis);
    }

    static AdsHook* Instance() { return s_Instance.Get(); }
    AudioSource* Audio() const { return m_Audio.Get(); }

    void reklamka() {}
    void ShowRewardedAd();
    void ReklamaOn() { RekDis = false; }
    void OnSceneLoaded(Scene& scene) {}

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline Ref<AdsHook> s_Instance;
    Ref<AudioSource> m_Audio;
    ScopedConnection m_SceneLoaded;
};

} // namespace podium
