/*
 * Each frame the player's car speed is turned into a whole number, then into text, and written if
 * it differs from the label's current text. The unit choice is cached and re-read at creation and
 * when the preferences close, not per frame.
 */
#include "ui/race/SpeedUI.h"

#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "settings/Preferences.h"

#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(SpeedUI)

int SpeedUI::DisplayedSpeed(float speedKph, bool useMiles) {
    // Drops the fraction before any conversion, so 99.9 shows as 99.
    const int kph = static_cast<int>(speedKph);
    if (!useMiles) return kph;
    // Of the whole km/h, in single precision, halves to the even neighbour (the default rounding).
    const float miles = static_cast<float>(kph) * k_MilesPerKilometre;
    // 75 km/h gives 46.5 and shows 46, while 25 km/h gives 15.5 and shows 16.
    return static_cast<int>(std::nearbyint(miles));
}

void SpeedUI::OnCreate() {
    m_Text = GetComponent<Text>();
    for (int i = 0; i < k_TableSize; ++i) m_SpeedTexts[i] = std::to_string(i);
    if (Text* label = m_Text.Get()) label->WarmTexts.emplace_back("0123456789");
    if (Text* unit = UnitLabel.Get()) unit->WarmTexts = {"km/h", "mph"};
    RefreshUnits();
}

void SpeedUI::OnEnable() {
    m_PreferencesClosed = Preferences::Closed.Subscribe([this] { RefreshUnits(); });
}

void SpeedUI::OnDisable() { m_PreferencesClosed.Disconnect(); }

void SpeedUI::RefreshUnits() {
    m_UseMiles = Preferences::UseImperialUnits();
    if (Text* unit = UnitLabel.Get()) unit->SetText(m_UseMiles ? "mph" : "km/h");
}

void SpeedUI::Show(std::string_view text) {
    Text* label = m_Text.Get();
    if (label && label->GetText() != text) label->SetText(text);
}

void SpeedUI::OnUpdate() {
    const CarController* car = CarController::CurrentPlayerVehicle();
    if (!car) {
        // Without a player car the display reads 0.
        Show(m_SpeedTexts[0]);
        return;
    }
    Show(SpeedText(DisplayedSpeed(car->Speed(), m_UseMiles)));
}

std::string SpeedUI::SpeedText(int speed) const {
    // The bounds check also sends negative speeds to the formatter, as they have no table entry.
    if (speed >= 0 && speed < k_TableSize) return m_SpeedTexts[speed];
    return std::to_string(speed);
}

} // namespace podium
