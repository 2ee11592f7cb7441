/*
 * Turns an opponent's distance from the player into a speed modifier and, far behind, a burst of
 * nitro. A pass measures the gap, looks up its tier and scatters the modifier the opponent then
 * holds, which is all that carries over to the next pass.
 */
#include "race/RubberBanding.h"

#include "platform/core/Random.h"

#include <cmath>

namespace podium::rubber_banding {

// The first match returns, so the wider threshold of a side comes before the nearer. Bounds are
// strict: 200 m ahead still gives 0.75, 100 m behind 1.4 without nitro.
std::optional<Tier> TierFor(float gapMetres) {
    if (std::fabs(gapMetres) < k_LevelGapMetres) return Tier{1.2f, false};
    if (gapMetres > k_FarAheadGapMetres) return Tier{0.5f, false};
    if (gapMetres > k_AheadGapMetres) return Tier{0.75f, false};
    if (gapMetres < -k_FarBehindGapMetres) return Tier{2.0f, true};
    if (gapMetres < -k_BehindGapMetres) return Tier{1.4f, false};
    return std::nullopt;
}

float GapMetres(int32_t opponentSegmentIdx, int32_t playerSegmentIdx, float spacingMetres) {
    return spacingMetres * static_cast<float>(opponentSegmentIdx - playerSegmentIdx);
}

void AdjustOpponents(int32_t playerSegmentIdx, float spacingMetres, std::span<CatchUpTarget* const> opponents) {
    for (CatchUpTarget* opponent : opponents) {
        const float gap = GapMetres(opponent->CurrentSegmentIdx(), playerSegmentIdx, spacingMetres);
        if (const std::optional<Tier> tier = TierFor(gap)) {
            opponent->SetSpeedModifier(tier->SpeedModifier);
            if (tier->FireNitro) opponent->ForceActivateNitro();
        }
        // On the current value: in the bands that keep it, the modifier drifts from pass to pass.
        opponent->SetSpeedModifier(opponent->SpeedModifier() * Random::Range(k_MinRandomFactor, k_MaxRandomFactor));
    }
}

} // namespace podium::rubber_banding
