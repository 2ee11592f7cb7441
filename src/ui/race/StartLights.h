#pragma once
// The start lights of the count-down: once the cars stand on the grid one red light comes on with
// each number of the count-down, with a little jump, and at the start signal all of them turn
// green, then the row leaves the screen. It only reads the race, after the race's routines have
// run in the frame, so a light changes on the frame its number does.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

#include <cstdint>

#include <vector>

namespace podium {

class GameObject;
class Image;
class RaceManager;

class StartLights : public Component {
    PODIUM_COMPONENT(StartLights)
public:
    Ref<podium::RaceManager> RaceManager;
    Ref<GameObject> Panel;             // the row of lights, shown during the count-down
    std::vector<Ref<Image>> Lights;    // left to right, one per second of the count-down
    Color OffColor{0.16f, 0.05f, 0.05f, 1.0f};
    Color RedColor{1.0f, 0.16f, 0.1f, 1.0f};
    Color GreenColor{0.2f, 1.0f, 0.35f, 1.0f};
    float GreenSeconds = 1.2f;         // how long the green lights stay after the start

    template <class V> void VisitFields(V& v) {
        v("RaceManager", RaceManager);
        v("Panel", Panel);
        v("Lights", Lights);
        v("OffColor", OffColor);
        v("RedColor", RedColor);
        v("GreenColor", GreenColor);
        v("GreenSeconds", GreenSeconds);
    }

    static constexpr float k_PopSeconds = 0.25f;
    static constexpr float k_PopScale = 1.35f;

    // Red lights on while the count-down shows `number` (one at 3, one more for each after).
    int LitCount(int32_t number) const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    void Paint(int lit, bool green, float popPhase);

    bool m_Ready = false;
    int32_t m_Number = 0;
    float m_NumberAt = 0.0f;
    bool m_Started = false;
    float m_StartedAt = 0.0f;
    ScopedConnection m_RaceStarted;
};

} // namespace podium
