#pragma once
// Ticks while the counting number beside it moves (the coins of the finish panel counting up):
// one tick each time the number has moved and the last tick is at least IntervalSeconds old, and
// one as it lands on its final value, so a long count does not blur into a buzz. Real time, like
// the count itself. Plays through the AudioSource on its object.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>

namespace podium {

class AudioSource;
class CountingText;

class CountTicker : public Component {
    PODIUM_COMPONENT(CountTicker)
public:
    std::string TickSound = "sounds/CoinTick.wav";
    float IntervalSeconds = 0.07f;

    template <class V> void VisitFields(V& v) {
        v("TickSound", TickSound);
        v("IntervalSeconds", IntervalSeconds);
    }

    int32_t TickCount() const { return m_Ticks; }

    void OnCreate() override;
    void OnLateUpdate() override;

private:
    Ref<CountingText> m_Counter;
    Ref<AudioSource> m_Source;
    int32_t m_LastShown = 0;
    bool m_Seen = false;
    float m_LastTickAt = -1.0e9f;
    int32_t m_Ticks = 0;
};

} // namespace podium
