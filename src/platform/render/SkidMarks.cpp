/*
 * Turns the contact points of sliding wheels into flat quads, one open strip per track. AddPoint
 * joins each accepted point to the track's last one and stores the quad in a ring shared by all
 * tracks. EndTrack and Clear only close strips, so the next point starts afresh without a quad.
 */
#include "platform/render/SkidMarks.h"

#include "platform/render/RenderRegistry.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(SkidMarks)

namespace {
// A point further than this from the last one is a jump (a respawn), not a slide.
constexpr float k_JumpMetres = 4.0f;
// Marks lie this far above the ground along its normal, against flicker with the road.
constexpr float k_LiftMetres = 0.02f;
} // namespace

void SkidMarks::OnEnable() {
    m_Segments.reserve(static_cast<size_t>(std::max(MaxSegments, 1)));
    RenderRegistry::Get().Skids.Add(this);
}

void SkidMarks::OnDisable() { RenderRegistry::Get().Skids.Remove(this); }

void SkidMarks::AddPoint(int track, const Vector3& position, const Vector3& normal, const Vector3& heading, float strength) {
    if (track < 0 || track >= k_MaxTracks) return;
    Track& t = m_Tracks[static_cast<size_t>(track)];
    const Vector3 up = math::Normalized(normal);
    const Vector3 across = math::Normalized(glm::cross(up, heading));
    if (up == Vector3(0.0f) || across == Vector3(0.0f)) {
        EndTrack(track);
        return;
    }
    const Vector3 at = position + up * k_LiftMetres;
    const Vector3 half = across * (0.5f * Width);
    const float opacity = std::clamp(strength, 0.0f, 1.0f);
    const float travelled = glm::length(at - t.Position);
    // The stored point stays put on this return, so short moves add up: with 0.5 m segments and
    // 0.2 m steps, the third step (0.6 m) lays the quad.
    if (t.Open && travelled < std::max(SegmentLength, 0.05f)) return;
    if (t.Open && travelled <= k_JumpMetres) {
        SkidSegment segment{t.Left, t.Right, at - half, at + half, t.Opacity, opacity};
        const size_t capacity = static_cast<size_t>(std::max(MaxSegments, 1));
        if (m_Segments.size() < capacity) {
            m_Segments.push_back(segment);
        } else {
            // Once full, m_Next is the oldest slot: with a capacity of 400, the 401st segment
            // replaces slot 0.
            m_Segments[m_Next % capacity] = segment;
            m_Next = (m_Next + 1) % capacity;
        }
        ++m_Version;
    }
    // Reached after a jump or on a closed track too, where the point only opens a strip.
    t = {true, at, at - half, at + half, opacity};
}

void SkidMarks::EndTrack(int track) {
    if (track >= 0 && track < k_MaxTracks) m_Tracks[static_cast<size_t>(track)].Open = false;
}

void SkidMarks::Clear() {
    m_Segments.clear();
    m_Next = 0;
    for (Track& t : m_Tracks) t.Open = false;
    ++m_Version;
}

} // namespace podium
