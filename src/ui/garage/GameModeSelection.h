#pragma once
// The screen on which the player picks the career or free ride. Its season line shows the career
// index as seasons of as many races as there are levels.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>

namespace podium {

class Button;
class GameManager;
class GarageScreenManager;
class Text;

class GameModeSelection : public Component {
    PODIUM_COMPONENT(GameModeSelection)
public:
    static constexpr int32_t k_SeasonTextId = 140027;
    static constexpr int32_t k_RaceTextId = 140028;

    Ref<podium::GameManager> GameManager;
    Ref<Button> CareerButton;
    Ref<Button> FreeRideButton;
    Ref<Button> BackButton;
    Ref<GarageScreenManager> ScreenManager;
    std::string LevelManager = "levels/LevelManager.json"; // the level catalogue's asset key
    Ref<Text> SeasonInfoText;

    template <class V> void VisitFields(V& v) {
        v("GameManager", GameManager);
        v("CareerButton", CareerButton);
        v("FreeRideButton", FreeRideButton);
        v("BackButton", BackButton);
        v("ScreenManager", ScreenManager);
        v("LevelManager", LevelManager);
        v("SeasonInfoText", SeasonInfoText);
    }

    // "Season {0}" and "Race {0}" for a career index among `levelCount` levels (at least one).
    static std::string SeasonText(int32_t careerIdx, int32_t levelCount);

    void StartCareerRace();
    void OpenLevelSelection();
    void Back();

    void OnEnable() override;
    void OnDisable() override;

private:
    int32_t LevelCount();

    int32_t m_LevelCount = -1;
    ScopedConnection m_Career;
    ScopedConnection m_FreeRide;
    ScopedConnection m_Back;
};

} // namespace podium
