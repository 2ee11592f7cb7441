/*
 * Listens to the one click event shared by all selectables, picks a clip key from the mark on the
 * clicked widget and plays it. The first instance created claims the static reference, and the
 * later steps check that claim so that a duplicate stays silent.
 */
#include "ui/sound/UiSounds.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Selectable.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(ButtonSound)
PODIUM_REGISTER_COMPONENT(UiSounds)

const std::string& UiSounds::SoundFor(const Selectable& widget) const {
    const ButtonSound* mark = widget.GetComponent<ButtonSound>();
    if (!mark) return ClickSound;
    // The match is exact and case-sensitive; any other kind falls through to the click.
    if (mark->Kind == "Confirm") return ConfirmSound;
    if (mark->Kind == "Back") return BackSound;
    return ClickSound;
}

void UiSounds::OnCreate() {
    if (s_Instance && s_Instance.Get() != this) {
        Destroy(GetGameObject());
        return;
    }
    s_Instance = this;
    SceneManager::KeepAlive(*GetGameObject());
    m_Source = GetComponent<AudioSource>();
}

void UiSounds::OnEnable() {
    // A duplicate must not subscribe, or one click would sound twice.
    if (s_Instance.Get() != this) return;
    m_Clicked = Selectable::Clicked.Subscribe([this](Selectable& widget) { Play(SoundFor(widget)); });
}

void UiSounds::OnDisable() { m_Clicked.Disconnect(); }

void UiSounds::OnDestroy() {
    // A duplicate being destroyed must leave the surviving instance's claim in place.
    if (s_Instance.Get() == this) s_Instance.Reset();
}

void UiSounds::Play(const std::string& key) {
    AudioSource* source = m_Source.Get();
    if (!source || key.empty()) return;
    // Clips are cached by key, so each is read from disk once.
    if (std::shared_ptr<AudioClip> clip = AudioClip::Load(key)) source->PlayOneShot(std::move(clip));
}

} // namespace podium
