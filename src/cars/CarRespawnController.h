#pragma once
// Puts a car back on the road when it has left it, turned over or got stuck: a check loop watches
// every car, and opponents are also brought back when their driver backs up twice within 10 s,
// when they keep bumping into scenery beyond the road's edge, or when they have made no headway
// for 10 s of racing (a car turned round against a barrier creeps along it for ever otherwise). The car reappears upright over the
// start of the segment it was on, 2 m right of the centre line and 3 m up; its lap progress stands.
#include "cars/RespawnChecks.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <cstdint>

namespace podium {

class CarController;
class PositionTracker;

class CarRespawnController : public Component {
    PODIUM_COMPONENT(CarRespawnController)
public:
    template <class V> void VisitFields(V&) {}

    void OnStart() override;
    void OnUpdate() override;
    void OnCollision(const Collision& collision) override;

    // Respawn at the segment the car is on now, or at a given one. A request while a respawn is
    // under way ends at once.
    Routine Respawn_Coroutine();
    Routine Respawn_Coroutine(int32_t segmentIdx);

    // Opponents are watched more strictly than the player's car; the grid says which this is.
    bool IsAI() const { return m_IsAI; }
    void SetIsAI(bool isAI) { m_IsAI = isAI; }
    bool IsRespawning() const { return m_IsRespawning; }
    int32_t RespawnCount() const { return m_RespawnCount; }
    // Times the car turned past 60 degrees from upright, for the race statistics.
    int32_t FlipCount() const { return m_FlipWatch.Count(); }

private:
    Routine Check_Coroutine();
    void StartRespawn();

    ReverseWatch m_ReverseWatch;
    FlipWatch m_FlipWatch;
    ProgressWatch m_ProgressWatch;  // opponents only, beside the usual triggers
    bool m_IsAI = false;
    CollisionSeries m_CollisionSeries;
    bool m_IsRespawning = false;
    Ref<CarController> m_CarController;
    Ref<PositionTracker> m_PositionTracker;
    int32_t m_RespawnCount = 0;  // completed placements, for the race statistics
};

} // namespace podium
