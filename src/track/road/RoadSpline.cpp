/*
 * Samples a road's centre line from its control points in two passes. Each span is first walked
 * with CatmullRom into a dense polyline that records the distance covered, because equal steps of
 * the curve parameter are not equal lengths. The second pass steps evenly along that distance and
 * interpolates position, width and bank between dense neighbours. Lengths are thus those of the
 * polyline, a close approximation of the curve.
 */
#include "track/road/RoadSpline.h"

#include <algorithm>
#include <cmath>

namespace podium {

namespace {

// Centripetal parameterisation; a floor keeps coincident control points from dividing by zero.
float Knot(const Vector3& a, const Vector3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); }

// Has zero slope at 0 and 1, so widths and banks show no kink at control points. A quarter of the
// way from 10 m to 14 m it gives 0.156, a width of about 10.6 m.
float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }

struct DenseSample {
    Vector3 Position;
    float Width;
    float Bank;
    // Polyline length from the first sample; it never decreases, which the search in Sample relies
    // on.
    float Distance;
};

} // namespace

Vector3 RoadSpline::CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    // Barry and Goldman's pyramid over the knots t0 = 0 < t1 < t2 < t3.
    const float t0 = 0.0f;
    const float t1 = t0 + Knot(p0, p1);
    const float t2 = t1 + Knot(p1, p2);
    const float t3 = t2 + Knot(p2, p3);
    // Maps t onto the middle knot interval, so 0 gives p1 and 1 gives p2. With points 4, 9 and 4 m
    // apart the knots are 0, 2, 5 and 7, and t = 0.5 gives u = 3.5.
    const float u = t1 + (t2 - t1) * t;
    const Vector3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
    const Vector3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
    const Vector3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
    const Vector3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
    const Vector3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
    return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

RoadCenterLine RoadSpline::Sample(const std::vector<Vector3>& controlPoints, const std::vector<float>& widths,
                                  float defaultWidth, bool closed, float spacing, const std::vector<float>& banks) {
    RoadCenterLine line;
    line.Closed = closed;
    const int n = static_cast<int>(controlPoints.size());
    if (n < (closed ? 3 : 2) || !(spacing > 0.0f)) return line;

    auto point = [&](int i) -> Vector3 {
        // The double modulo keeps negative indices in range: with five points, -1 becomes 4.
        if (closed) return controlPoints[((i % n) + n) % n];
        // Open ends continue straight, so the line leaves its end points along the end spans.
        if (i < 0) return controlPoints[0] * 2.0f - controlPoints[1];
        if (i >= n) return controlPoints[n - 1] * 2.0f - controlPoints[n - 2];
        return controlPoints[i];
    };
    auto width = [&](int i) -> float {
        const int k = closed ? ((i % n) + n) % n : std::clamp(i, 0, n - 1);
        const float w = k < static_cast<int>(widths.size()) ? widths[k] : 0.0f;
        // Zero means "use the default" for a width, while a bank of zero below is a real value.
        return w > 0.0f ? w : defaultWidth;
    };
    auto bank = [&](int i) -> float {
        const int k = closed ? ((i % n) + n) % n : std::clamp(i, 0, n - 1);
        return k < static_cast<int>(banks.size()) ? banks[k] : 0.0f;
    };

    // A dense polyline first (a quarter of the spacing or finer), then even steps along it.
    std::vector<DenseSample> dense;
    const int spans = closed ? n : n - 1;
    float distance = 0.0f;
    for (int s = 0; s < spans; ++s) {
        const Vector3 p0 = point(s - 1), p1 = point(s), p2 = point(s + 1), p3 = point(s + 2);
        const float w1 = width(s), w2 = width(s + 1);
        const float b1 = bank(s), b2 = bank(s + 1);
        // A 30 m span at 2 m spacing gets 60 steps of roughly 0.5 m; short spans still get 8.
        const int steps = std::max(8, static_cast<int>(std::ceil(glm::length(p2 - p1) * 4.0f / spacing)));
        // Stops short of t = 1, since the next span begins with that point; the very last one is
        // added after the loop.
        for (int k = 0; k < steps; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            const Vector3 p = CatmullRom(p0, p1, p2, p3, t);
            if (!dense.empty()) distance += glm::length(p - dense.back().Position);
            dense.push_back({p, w1 + (w2 - w1) * SmoothStep(t), b1 + (b2 - b1) * SmoothStep(t), distance});
        }
    }
    // The end of the last span: the first point again when closed, the last control point if open.
    const Vector3 end = closed ? dense.front().Position : controlPoints[n - 1];
    distance += glm::length(end - dense.back().Position);
    dense.push_back({end, closed ? dense.front().Width : width(n - 1), closed ? dense.front().Bank : bank(n - 1), distance});
    line.Length = distance;
    // Control points that all coincide leave no length to divide into steps.
    if (distance <= 1e-4f) return RoadCenterLine{};

    // The spacing is adjusted to fit a whole number of steps: 100.6 m at 2 m gives 50 steps of
    // 2.012 m.
    const int steps = std::max(closed ? 3 : 1, static_cast<int>(std::lround(distance / spacing)));
    const float step = distance / static_cast<float>(steps);
    // A closed line leaves out the sample at full length, which would repeat its first point.
    const int count = closed ? steps : steps + 1;
    line.Points.reserve(count);
    line.Widths.reserve(count);
    line.Banks.reserve(count);
    // Carried over from one step to the next, as the distance sought only grows; the search stops
    // early enough that j + 1 stays a valid index.
    size_t j = 0;
    for (int k = 0; k < count; ++k) {
        // The last point of an open line takes the exact length, free of rounding from the
        // multiplication.
        const float s = k == steps ? distance : step * static_cast<float>(k);
        while (j + 2 < dense.size() && dense[j + 1].Distance < s) ++j;
        const DenseSample& a = dense[j];
        const DenseSample& b = dense[j + 1];
        const float span = b.Distance - a.Distance;
        // For neighbours at 3.8 and 4.3 m, a step at 4 m gives t = 0.4. Coincident neighbours have
        // no span to divide by and take the first.
        const float t = span > 0.0f ? std::clamp((s - a.Distance) / span, 0.0f, 1.0f) : 0.0f;
        line.Points.push_back(a.Position + (b.Position - a.Position) * t);
        line.Widths.push_back(a.Width + (b.Width - a.Width) * t);
        line.Banks.push_back(a.Bank + (b.Bank - a.Bank) * t);
    }
    return line;
}

} // namespace podium
