/*
 * Places cars by walking the track's segments backwards from the last one, which ends at the line.
 * The distance and the segment reached carry over from car to car, so the walk only moves further
 * back.
 */
#include "race/StartingGrid.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "track/Track.h"

namespace podium {

std::vector<GridSlot> StartingGrid::Layout(const Track& track, int carCount, float lateralSpawnDistance) {
    std::vector<GridSlot> slots;
    const int32_t waypointCount = track.WaypointCount();
    if (waypointCount == 0 || carCount <= 0) return slots;
    float distanceBack = k_FirstRowDistanceM;
    int32_t segmentIdx = waypointCount - 1;
    TrackSegment segment = track.GetSegment(segmentIdx);
    float lateralDistance = lateralSpawnDistance;
    int inRow = 0;
    slots.reserve(carCount);
    for (int i = 0; i < carCount; ++i) {
        // The distance counts back from the current segment's end. With 10 m segments the second
        // row starts at 20 m: one step back leaves 10, which is the start of that segment.
        while (distanceBack > segment.Length) {
            distanceBack -= segment.Length;
            segmentIdx -= 1;
            // Walking past waypoint 0 from behind would put cars ahead of the line.
            if (segmentIdx < 0) {
                Log::Error("the starting grid does not fit behind the finish line of " + track.GetGameObject()->Name);
                return {};
            }
            segment = track.GetSegment(segmentIdx);
        }
        Vector3 pos = segment.Start + segment.Forward * (segment.Length - distanceBack);
        // The pair is centred one Right beside the segment's line: a lateral distance of 6 gives
        // offsets of 4 and -2.
        pos += segment.Right;
        pos += segment.Right * (lateralDistance * 0.5f);
        pos += static_cast<float>(inRow) * (-segment.Forward * k_SecondCarSetBackM);
        pos += Vector3(0.0f, k_LiftM, 0.0f);
        slots.push_back({pos, segment.Forward});
        lateralDistance = -lateralDistance;
        inRow += 1;
        if (inRow == k_CarsPerRow) {
            inRow = 0;
            distanceBack += k_RowSpacingM;
        }
    }
    return slots;
}

} // namespace podium
