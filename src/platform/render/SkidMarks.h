#pragma once
// Dark tyre marks laid on the road where wheels slide. Each wheel draws its own track: points
// given one after another join into a strip; a break (the wheel grips again, or leaves the
// ground) starts a new strip. The marks live in a fixed ring of segments, so the oldest give way
// to new ones and a long race never grows the memory they take.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <array>
#include <vector>

namespace podium {

struct SkidSegment {
    Vector3 FromLeft{0.0f}, FromRight{0.0f}, ToLeft{0.0f}, ToRight{0.0f};
    float FromOpacity = 0.0f, ToOpacity = 0.0f;
};

class SkidMarks : public Component {
    PODIUM_COMPONENT(SkidMarks)
public:
    static constexpr int k_MaxTracks = 8;

    int MaxSegments = 400;
    float Width = 0.24f;              // metres across a mark
    float SegmentLength = 0.5f;       // metres between the points of a strip
    Color MarkColor{0.04f, 0.04f, 0.045f, 0.7f};   // alpha: darkness of a full-strength mark

    template <class V> void VisitFields(V& v) {
        v("MaxSegments", MaxSegments);
        v("Width", Width);
        v("SegmentLength", SegmentLength);
        v("MarkColor", MarkColor);
    }

    void OnEnable() override;
    void OnDisable() override;

    // The wheel of `track` is sliding at `position` on ground facing `normal`, rolling along
    // `heading`; `strength` 0..1 says how dark its mark is there.
    void AddPoint(int track, const Vector3& position, const Vector3& normal, const Vector3& heading, float strength);
    // The wheel of `track` stopped sliding: its next point starts a new strip.
    void EndTrack(int track);
    void Clear();

    // Segments in no particular order; at most MaxSegments.
    const std::vector<SkidSegment>& Segments() const { return m_Segments; }
    // Changes whenever a segment is added or the marks are cleared.
    uint64_t Version() const { return m_Version; }

private:
    struct Track {
        bool Open = false;
        Vector3 Position{0.0f}, Left{0.0f}, Right{0.0f};
        float Opacity = 0.0f;
    };
    std::array<Track, k_MaxTracks> m_Tracks{};
    std::vector<SkidSegment> m_Segments;
    size_t m_Next = 0;
    uint64_t m_Version = 0;
};

} // namespace podium
