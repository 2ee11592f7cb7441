#pragma once
// The speedometer: the player's speed in km/h or, with imperial units, mph (0.62 of the whole
// km/h), with its unit on a second label. The texts of 0 to 449 are made once, so a race formats
// no numbers per frame.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <array>
#include <string>

namespace podium {

class SpeedUI : public Component {
    PODIUM_COMPONENT(SpeedUI)
public:
    static constexpr int k_TableSize = 450;
    static constexpr float k_MilesPerKilometre = 0.62f;

    Ref<Text> UnitLabel;

    template <class V> void VisitFields(V& v) { v("UnitLabel", UnitLabel); }

    // Re-reads the unit setting and rewrites the unit label.
    void RefreshUnits();
    bool UsesMiles() const { return m_UseMiles; }

    // The number shown for a speed in km/h.
    static int DisplayedSpeed(float speedKph, bool useMiles);
    // The text of a shown speed: from the table below 450, formatted above it.
    std::string SpeedText(int speed) const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Show(std::string_view text);

    bool m_UseMiles = false;
    std::array<std::string, k_TableSize> m_SpeedTexts;
    Ref<Text> m_Text;
    ScopedConnection m_PreferencesClosed;
};

} // namespace podium
