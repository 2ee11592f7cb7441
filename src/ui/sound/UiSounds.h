#pragma once
// The interface's sounds. Every button and toggle clicked anywhere plays a click, a confirm for
// buttons that go forward (start a race, buy a car, race again) or a back for buttons that return;
// a ButtonSound beside the button says which. The sounds play through this object's AudioSource,
// which the scene routes to the effects group, so the effects volume sets their loudness. The
// object outlives scene changes (a click that starts a race is heard to its end), and a second
// one, brought in by the next scene, removes itself.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>

namespace podium {

class AudioClip;
class AudioSource;
class Selectable;

// Marks a button as one that goes forward ("Confirm") or returns ("Back"); anything else clicks.
class ButtonSound : public Component {
    PODIUM_COMPONENT(ButtonSound)
public:
    std::string Kind = "Click";

    template <class V> void VisitFields(V& v) { v("Kind", Kind); }
};

class UiSounds : public Component {
    PODIUM_COMPONENT(UiSounds)
public:
    std::string ClickSound = "sounds/UiClick.wav";
    std::string ConfirmSound = "sounds/UiConfirm.wav";
    std::string BackSound = "sounds/UiBack.wav";

    template <class V> void VisitFields(V& v) {
        v("ClickSound", ClickSound);
        v("ConfirmSound", ConfirmSound);
        v("BackSound", BackSound);
    }

    static UiSounds* Instance() { return s_Instance.Get(); }
    // The clip key a click on `widget` plays.
    const std::string& SoundFor(const Selectable& widget) const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Play(const std::string& key);

    static inline Ref<UiSounds> s_Instance;
    Ref<AudioSource> m_Source;
    Connection m_Clicked;
};

} // namespace podium
