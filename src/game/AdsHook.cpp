/*
 * Keeps the first created instance alive across scene changes and subscribes it to scene loads
 * while enabled.
 */
#include "game/AdsHook.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(AdsHook)

void AdsHook::ShowRewardedAd() { PODIUM_DEV_LOG(k_RewardedAdLine); }

void AdsHook::OnCreate() {
    // A later copy, such as one from a reloaded scene, removes its whole hierarchy from the root
    // down and leaves s_Instance pointing at the first.
    if (s_Instance && s_Instance.Get() != this) {
        Destroy(GetGameObject()->Root());
        return;
    }
    s_Instance = this;
    SceneManager::KeepAlive(*GetGameObject());
    m_Audio = GetComponent<AudioSource>();
}

void AdsHook::OnEnable() {
    m_SceneLoaded = SceneManager::SceneLoaded.Subscribe([this](Scene& scene) { OnSceneLoaded(scene); });
}

void AdsHook::OnDisable() { m_SceneLoaded.Disconnect(); }

} // namespace podium
