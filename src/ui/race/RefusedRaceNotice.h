#pragma once
// What the player sees when the level cannot be raced (no road under the track, a car without
// wheels, ...): a panel over the race that names the level, says that the progress is untouched,
// gives the problem as the log has it, and leads back to the garage by its button, Escape, the
// phone's back key or the gamepad's Back, B or A. Nothing was paid or recorded, since no race ran.
// The pause menu stays shut meanwhile: there is no race to resume.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace podium {

class GameObject;
class RaceManager;

class RefusedRaceNotice : public Component {
    PODIUM_COMPONENT(RefusedRaceNotice)
public:
    static constexpr int32_t k_BodyTextId = 140092;
    static constexpr int32_t k_LevelNameTextId = 140015; // "Level {0}"

    Ref<podium::RaceManager> RaceManager;
    Ref<GameObject> Canvas;       // the panel, hidden until the race is refused
    Ref<Text> LevelText;          // which level
    Ref<Text> BodyText;           // what it means for the player
    Ref<Text> DetailsText;        // the problem, as logged
    Ref<Button> BackButton;
    std::vector<Ref<GameObject>> RaceViews; // the HUD, controls, minimap: hidden, no race ran

    template <class V> void VisitFields(V& v) {
        v("RaceManager", RaceManager);
        v("Canvas", Canvas);
        v("LevelText", LevelText);
        v("BodyText", BodyText);
        v("DetailsText", DetailsText);
        v("BackButton", BackButton);
        v("RaceViews", RaceViews);
    }

    bool IsShown() const;
    // Done by the notice itself once the race has failed; also called by the layout checks.
    void Show();
    // "Level 3" for a level of the catalogue, else the scene's path (empty when it has none).
    static std::string LevelName(const std::string& scenePath);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Leave();
    static bool BackWanted();

    bool m_Leaving = false;
    ScopedConnection m_BackClick;
};

} // namespace podium
