#pragma once
// The catch-up tuning on plain values: how an opponent's speed modifier follows its distance to
// the player along the track. The race's manager component runs one pass a second.
#include <cstdint>
#include <optional>
#include <span>

namespace podium {

// What the tuning reads and writes of one opponent: its progress, its driver's speed modifier
// and its nitro.
class CatchUpTarget {
public:
    virtual int32_t CurrentSegmentIdx() const = 0;
    virtual float SpeedModifier() const = 0;
    virtual void SetSpeedModifier(float modifier) = 0;
    virtual void ForceActivateNitro() = 0;

protected:
    ~CatchUpTarget() = default;
};

namespace rubber_banding {

inline constexpr float k_LevelGapMetres = 50.0f;      // nearer than this either way: a little faster
inline constexpr float k_FarAheadGapMetres = 200.0f;  // beyond this ahead: halved
inline constexpr float k_AheadGapMetres = 100.0f;     // beyond this ahead: three quarters
inline constexpr float k_FarBehindGapMetres = 100.0f; // beyond this behind: doubled, nitro fired
inline constexpr float k_BehindGapMetres = 50.0f;     // beyond this behind: faster
inline constexpr float k_MinRandomFactor = 0.9f;      // scatter applied on top of every pass
inline constexpr float k_MaxRandomFactor = 1.1f;

struct Tier {
    float SpeedModifier = 1.0f;
    bool FireNitro = false;
};

// The tier for an opponent `gapMetres` ahead of the player (negative: behind); none for the bands
// that leave the modifier as it is (50 to 100 m ahead, and exactly 50 m behind).
std::optional<Tier> TierFor(float gapMetres);

// The opponent's gap: the difference of the two running segment indices times the track's mean
// waypoint spacing. Whole laps count, and the line is no jump: the indices keep counting.
float GapMetres(int32_t opponentSegmentIdx, int32_t playerSegmentIdx, float spacingMetres);

// One pass over the opponents in order: each gets its tier's modifier (or keeps its own), then a
// fresh random factor in [0.9, 1.1] on top.
void AdjustOpponents(int32_t playerSegmentIdx, float spacingMetres, std::span<CatchUpTarget* const> opponents);

} // namespace rubber_banding
} // namespace podium
