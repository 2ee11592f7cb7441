#pragma once
// Keeps the race close: once a second, from the moment every car is on the grid, it rewrites each
// opponent's speed modifier from its gap to the player's car along the track (the tiers are in
// RubberBanding.h). One lives in each race scene; it runs until the scene ends, the countdown and
// the cars that have finished included.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "race/RubberBanding.h"

#include <cstdint>
#include <vector>

namespace podium {

class CarAI;
class CarNitroController;
class PositionTracker;
class RaceManager;
class Routine;
class Track;

class RubberBandingManager : public Component {
    PODIUM_COMPONENT(RubberBandingManager)
public:
    Ref<podium::RaceManager> RaceManager;  // the scene's race: readiness and the player's car

    template <class V> void VisitFields(V& v) { v("RaceManager", RaceManager); }

    static constexpr float k_IntervalSeconds = 1.0f;  // game time between passes

    void OnStart() override;

    // The opponents adjusted, taken once when the race became ready; 0 before.
    size_t OpponentCount() const { return m_Opponents.size(); }

protected:
    // What the manager reads of the race; tests stand in for the race by overriding these.
    virtual bool IsRaceReady() const;
    virtual PositionTracker* RacePlayerCar() const;

private:
    // One opponent's progress, driver and nitro as the tuning sees them.
    class Opponent final : public CatchUpTarget {
    public:
        explicit Opponent(PositionTracker& tracker);
        bool Alive() const;
        int32_t CurrentSegmentIdx() const override;
        float SpeedModifier() const override;
        void SetSpeedModifier(float modifier) override;
        void ForceActivateNitro() override;

    private:
        Ref<PositionTracker> m_Tracker;
        Ref<CarAI> m_Driver;
        Ref<CarNitroController> m_Nitro;
    };

    Routine RubberBanding_Coroutine();
    void TakeRace();
    void AdjustOpponents();

    Ref<PositionTracker> m_PlayerCar;
    Ref<Track> m_Track;
    std::vector<Opponent> m_Opponents;
    std::vector<CatchUpTarget*> m_Targets;  // the live ones of m_Opponents, refilled every pass
};

} // namespace podium
