/*
 * Compares the number shown by the counter with the one last ticked for, late in each frame, and
 * plays a clip when they differ and enough time has passed. The component does nothing without a
 * CountingText on its object.
 */
#include "ui/sound/CountTicker.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CountingText.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(CountTicker)

void CountTicker::OnCreate() {
    m_Counter = GetComponent<CountingText>();
    m_Source = GetComponent<AudioSource>();
}

void CountTicker::OnLateUpdate() {
    const CountingText* counter = m_Counter.Get();
    if (!counter) return;
    const int32_t shown = counter->Shown();
    // What the label shows when the ticker first looks, or when a new count begins, is no movement.
    if (!m_Seen || shown == counter->From()) {
        m_Seen = true;
        m_LastShown = shown;
        return;
    }
    if (shown == m_LastShown) return;
    const float now = Time::UnscaledTime();
    const bool landed = !counter->IsCounting();
    // The last shown number is left as it was, so the movement stays due. At 60 frames a second
    // and 0.07 s, a number changing every frame ticks on every fifth frame.
    if (!landed && now - m_LastTickAt < IntervalSeconds) return;
    m_LastShown = shown;
    m_LastTickAt = now;
    // Counted before the sound is looked for, so TickCount also grows when nothing can be played.
    ++m_Ticks;
    AudioSource* source = m_Source.Get();
    if (!source || TickSound.empty()) return;
    if (std::shared_ptr<AudioClip> clip = AudioClip::Load(TickSound)) source->PlayOneShot(std::move(clip));
}

} // namespace podium
