#pragma once
// A number that counts to its new value rather than jumping there (coins paid, coins spent): the
// label on its object shows Prefix, the number in decimal digits and Suffix. It counts in real
// time, so it also runs under a paused race's time scale.
#include "platform/core/Component.h"

#include <cstdint>
#include <string>

namespace podium {

class CountingText : public Component {
    PODIUM_COMPONENT(CountingText)
public:
    std::string Prefix;
    std::string Suffix;
    float CountSeconds = 0.8f;

    template <class V> void VisitFields(V& v) {
        v("Prefix", Prefix);
        v("Suffix", Suffix);
        v("CountSeconds", CountSeconds);
    }

    // Counts from the value shown to `value`; the first value after creation, or `immediate`,
    // shows at once.
    void SetTarget(int32_t value, bool immediate = false);
    // Counts from `from` to `value` (a reward counted up from nothing).
    void CountFrom(int32_t from, int32_t value);
    int32_t Target() const { return m_Target; }
    // Where the current count started.
    int32_t From() const { return m_From; }
    int32_t Shown() const { return m_Shown; }
    bool IsCounting() const { return m_Shown != m_Target; }

    void OnUpdate() override;

private:
    void Write();

    int32_t m_From = 0;
    int32_t m_Target = 0;
    int32_t m_Shown = 0;
    float m_Elapsed = 0.0f;
    bool m_HasValue = false;
};

} // namespace podium
