#pragma once
// The finish panel. The game manager fills its labels and shows it when the race result arrives;
// the panel itself lists every car of the race in its finishing order with its time (the winner)
// or its gap to the winner, still racing cars after the finished ones, and offers to race the
// circuit again, to go on to the next circuit, or (its own GarageButton) back to the garage.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace podium {

class Button;
class CarManager;
class GameManager;
class GameObject;
class PositionTracker;
class RaceManager;

class RaceFinishedScreen : public Component {
    PODIUM_COMPONENT(RaceFinishedScreen)
public:
    Ref<Text> FinalPositionText;
    Ref<Text> RaceFinishedInfoText;
    Ref<Text> RaceFinishedCoinText;
    Ref<podium::RaceManager> RaceManager;
    Ref<podium::GameManager> GameManager;
    // One row of the standings, with children "Place", "Name" and "Time"; cloned per car beside
    // itself and then hidden.
    Ref<GameObject> RowTemplate;
    Ref<Button> RaceAgainButton;
    Ref<Button> NextCircuitButton;
    // Shown when this race set a new record time.
    Ref<GameObject> NewRecordNotice;
    std::string CarManager = "cars/CarManager.json";
    Color PlayerRowColor{1.0f, 0.85f, 0.25f, 1.0f};

    template <class V> void VisitFields(V& v) {
        v("FinalPositionText", FinalPositionText);
        v("RaceFinishedInfoText", RaceFinishedInfoText);
        v("RaceFinishedCoinText", RaceFinishedCoinText);
        v("RaceManager", RaceManager);
        v("GameManager", GameManager);
        v("RowTemplate", RowTemplate);
        v("RaceAgainButton", RaceAgainButton);
        v("NextCircuitButton", NextCircuitButton);
        v("NewRecordNotice", NewRecordNotice);
        v("CarManager", CarManager);
        v("PlayerRowColor", PlayerRowColor);
    }

    static constexpr int32_t k_StillRacingTextId = 140080;
    static constexpr float k_RefreshSeconds = 0.25f;

    // "+1.234", or with minutes "+1:02.345": how far behind the winner a car finished.
    static std::string Gap(float seconds);

    // The rows as last written: place, name and time columns, leader first.
    struct Row {
        std::string Place, Name, Time;
        bool IsPlayer = false;
    };
    const std::vector<Row>& Rows() const { return m_Rows; }

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Refresh();
    void WriteRows();
    std::string CarName(const PositionTracker& car) const;

    std::shared_ptr<podium::CarManager> m_Catalogue;
    std::vector<Ref<GameObject>> m_RowObjects;
    std::vector<Row> m_Rows;
    float m_NextRefresh = 0.0f;
    Connection m_RaceAgain;
    Connection m_Next;
};

} // namespace podium
