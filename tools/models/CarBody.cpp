// The car's meshes: a body lofted from cross-sections along its length, with arches cut round
// the wheels and an optional tub (a bed, a cockpit) let into its top; a glasshouse lofted the same
// way on top of it; lamps, grille, mirrors and wings as small flat pieces; round wheels with tyre,
// rim and spokes; and the plain collision hull.
#include "models/CarDesigns.h"

#include "models/CarMesh.h"
#include "platform/vehicle/CarModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

namespace podium::models {

namespace {

enum MaterialSlot { k_Paint, k_Accent, k_Glass, k_Trim, k_Headlight, k_Taillight, k_Tyre, k_Rim, k_Interior, k_SlotCount };

std::vector<ModelMaterial> Materials(const CarDesign& d) {
    std::vector<ModelMaterial> m(k_SlotCount);
    m[k_Paint] = {"Paint", d.Paint, {0, 0, 0, 1}, 0.3f, 0.75f};
    m[k_Accent] = {"Accent", d.Accent, {0, 0, 0, 1}, 0.3f, 0.75f};
    m[k_Glass] = {"Glass", {0.12f, 0.16f, 0.21f, 1.0f}, {0, 0, 0, 1}, 0.0f, 0.95f};
    m[k_Trim] = {"Trim", {0.07f, 0.07f, 0.08f, 1.0f}, {0, 0, 0, 1}, 0.0f, 0.3f};
    m[k_Headlight] = {"Headlight", {1.0f, 0.97f, 0.85f, 1.0f}, {1.0f, 0.95f, 0.8f, 1.0f}, 0.0f, 0.8f};
    m[k_Taillight] = {"Taillight", {0.75f, 0.05f, 0.05f, 1.0f}, {0.85f, 0.05f, 0.04f, 1.0f}, 0.0f, 0.8f};
    m[k_Tyre] = {"Tyre", {0.06f, 0.06f, 0.06f, 1.0f}, {0, 0, 0, 1}, 0.0f, 0.1f};
    m[k_Rim] = {"Rim", {0.75f, 0.77f, 0.8f, 1.0f}, {0, 0, 0, 1}, 0.85f, 0.7f};
    m[k_Interior] = {"Interior", {0.16f, 0.15f, 0.15f, 1.0f}, {0, 0, 0, 1}, 0.0f, 0.2f};
    return m;
}

float Smooth01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A quarter circle's drop: 0 at u = 0, 1 at u = 1, level where it starts.
float RoundOff(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return 1.0f - std::sqrt(1.0f - u * u);
}

// The body's lines as functions of the place along the car (z, forward positive) in metres, the
// origin on the road below the axles' middle.
class BodyLines {
public:
    explicit BodyLines(const CarDesign& d)
        : Design(d), Front(d.Length * 0.5f + d.BodyOffset), Rear(-d.Length * 0.5f + d.BodyOffset),
          WindscreenZ(Front - d.Windscreen * d.Length), RoofFrontZ(Front - d.RoofFront * d.Length),
          RoofRearZ(Front - d.RoofRear * d.Length), RearGlassZ(Front - d.RearGlass * d.Length),
          ArchRadius(d.WheelRadius + d.ArchGap) {}

    const CarDesign& Design;
    const float Front, Rear, WindscreenZ, RoofFrontZ, RoofRearZ, RearGlassZ, ArchRadius;

    float Axle(int k) const { return k == 0 ? Design.Wheelbase * 0.5f : -Design.Wheelbase * 0.5f; }
    float WheelX() const { return Design.Width * 0.5f - Design.TrackInset - Design.WheelWidth * 0.5f; }

    // How far into the rounded end the place is: 0 where the rounding starts, 1 at the bumper.
    float FrontU(float z) const { return std::clamp((z - (Front - Design.FrontRound)) / Design.FrontRound, 0.0f, 1.0f); }
    float RearU(float z) const { return std::clamp(((Rear + Design.RearRound) - z) / Design.RearRound, 0.0f, 1.0f); }

    // The top line in side view before the ends round off: bonnet, waist, boot.
    float BaseTop(float z) const {
        const CarDesign& d = Design;
        if (z >= WindscreenZ) {
            const float s = (Front - z) / (Front - WindscreenZ);
            return d.NoseHeight + (d.CowlHeight - d.NoseHeight) * (1.0f - (1.0f - s) * (1.0f - s));
        }
        if (z >= RearGlassZ) {
            const float t = (WindscreenZ - z) / (WindscreenZ - RearGlassZ);
            return d.CowlHeight + (d.DeckHeight - d.CowlHeight) * t;
        }
        const float s = (RearGlassZ - z) / (RearGlassZ - Rear);
        return d.DeckHeight + (d.TailHeight - d.DeckHeight) * s * s;
    }
    float Top(float z) const {
        const float top = BaseTop(z);
        const float height = top - Design.Ground;
        return top - 0.22f * height * RoundOff(FrontU(z)) - 0.14f * height * RoundOff(RearU(z));
    }
    float Floor(float z) const {
        const float f = FrontU(z), r = RearU(z);
        return Design.Ground + 0.07f * f * f + 0.09f * r * r;
    }
    float ShoulderRadius(float z) const { return std::min(Design.ShoulderRadius, 0.35f * (Top(z) - Floor(z))); }
    // Half the body's width: narrower towards the bumpers, flared over the wheels.
    float HalfWidth(float z) const {
        const float taper = 1.0f - Design.EndTaper * std::max(RoundOff(FrontU(z)), RoundOff(RearU(z)));
        float flare = 0.0f;
        for (int k = 0; k < 2; ++k)
            flare = std::max(flare, Smooth01((ArchRadius + 0.2f - std::fabs(z - Axle(k))) / 0.35f));
        return Design.Width * 0.5f * taper + Design.ArchFlare * flare;
    }
    // How far the wings rise above the top line to clear the wheels (a low bonnet between high
    // wings, as on fast cars).
    float WingBulge(float z) const {
        float bulge = 0.0f;
        for (int k = 0; k < 2; ++k) {
            const float d = std::fabs(z - Axle(k));
            const float need = Design.WheelRadius + ArchRadius + 0.07f + ShoulderRadius(z) - Top(z);
            const float bell = 0.5f * (1.0f + std::cos(math::k_Pi * std::min(1.0f, d / (ArchRadius + 0.3f))));
            bulge = std::max(bulge, std::max(0.0f, need) * bell);
        }
        return bulge;
    }
    // The lower edge of the body side: the sill, or the arch over a wheel.
    float ArchLine(float z) const {
        float y = Floor(z);
        for (int k = 0; k < 2; ++k) {
            const float d = std::fabs(z - Axle(k));
            if (d < ArchRadius) y = std::max(y, Design.WheelRadius + std::sqrt(ArchRadius * ArchRadius - d * d));
        }
        return y;
    }
    float TubDepth(float z) const {
        const float from = Front - Design.TubRear * Design.Length, to = Front - Design.TubFront * Design.Length;
        return Design.TubDepth > 0.0f && z > from && z < to ? Design.TubDepth : 0.0f;
    }
    float Crown(float z, float x) const {
        const float edge = HalfWidth(z) - ShoulderRadius(z);
        const float t = std::clamp(x / edge, 0.0f, 1.0f);
        return Design.Crown * (1.0f - t * t);
    }
    // The body's top surface at (x, z), where the glass stands on it.
    float TopAt(float z, float x) const { return Top(z) + Crown(z, x); }
};

// Ring points of the body's right half, from the middle of the floor round to the middle of the
// top (see BodyRing for where each lies).
enum BodyPoint {
    k_FloorMiddle, k_WellInner, k_WellTop, k_SillEdge, k_LowerSide, k_StripeLow, k_StripeHigh, k_SideTop,
    k_Shoulder, k_TopEdge, k_TubOuter, k_TubInner, k_StripeOuter, k_StripeInner, k_TopMiddle, k_BodyPoints
};
constexpr float k_StripeOuterX = 0.26f;   // m from the middle: the twin stripes' edges
constexpr float k_StripeInnerX = 0.1f;
constexpr float k_SillTuck = 0.05f;

// Without arches the sides run down to the floor over the wheels, as a shadow caster's may.
std::array<Vector2, k_BodyPoints> BodyRing(const BodyLines& l, float z, bool arches = true) {
    const CarDesign& d = l.Design;
    const float floor = l.Floor(z), top = l.Top(z), w = l.HalfWidth(z), r = l.ShoulderRadius(z);
    const float bulge = l.WingBulge(z);
    const float sideTop = top + bulge - r;
    const float low = std::min(arches ? l.ArchLine(z) : floor, sideTop - 0.06f);
    const float wellX = std::min(l.WheelX() - d.WheelWidth * 0.5f - 0.04f, w - k_SillTuck - 0.02f);
    const float edge = w - r;
    const float tubX = std::min(d.TubDepth > 0.0f ? w - 0.08f : edge * 0.85f, edge - 0.01f);
    const float depth = l.TubDepth(z);
    const float side = sideTop - low;
    std::array<Vector2, k_BodyPoints> p;
    p[k_FloorMiddle] = {0.0f, floor};
    p[k_WellInner] = {wellX, floor};
    p[k_WellTop] = {wellX, low};
    p[k_SillEdge] = {w - k_SillTuck, low};
    p[k_LowerSide] = {w - 0.015f, low + 0.25f * side};
    p[k_StripeLow] = {w, low + 0.5f * side};
    p[k_StripeHigh] = {w, low + 0.7f * side};
    p[k_SideTop] = {w - 0.01f, sideTop};
    p[k_Shoulder] = {w - 0.01f - 0.293f * r, sideTop + 0.707f * r};
    p[k_TopEdge] = {edge, top + bulge};
    p[k_TubOuter] = {tubX, top + l.Crown(z, tubX) + bulge * 0.5f};
    p[k_TubInner] = {tubX, p[k_TubOuter].y - depth};
    p[k_StripeOuter] = {k_StripeOuterX, top + l.Crown(z, k_StripeOuterX) - depth};
    p[k_StripeInner] = {k_StripeInnerX, top + l.Crown(z, k_StripeInnerX) - depth};
    p[k_TopMiddle] = {0.0f, top + d.Crown - depth};
    return p;
}

// A right half ring mirrored into a whole one: the right half from its first point to its last,
// then the left half back again (the two end points lie on the middle and are not repeated when
// the ring closes).
std::vector<Vector3> MirrorRing(const std::vector<Vector2>& half, float z, bool closed) {
    std::vector<Vector3> ring;
    for (const Vector2& p : half) ring.emplace_back(p.x, p.y - k_OriginHeight, z);
    const size_t last = closed ? 1 : 0;
    for (size_t k = half.size() - 1; k-- > last;) ring.emplace_back(-half[k].x, half[k].y - k_OriginHeight, z);
    return ring;
}
// The right half's segment that segment j of a mirrored ring of N half points copies.
size_t HalfSegment(size_t j, size_t n) { return j < n - 1 ? j : 2 * n - 3 - j; }

// How closely a mesh follows the car's lines.
struct Detail {
    // How far from straight a cross-section half way between two others may lie before the mesh
    // needs a section there.
    float ToleranceM;
    // The longest run between sections, so a bump between two far sections is not stepped over.
    float LongestRunM;
    int ArchSegments;   // sections round each arch; 0: no arches
    bool RoundSides;    // the side's lower curve has points of its own
    bool Plain;         // one material, none of the livery's edges: a shadow caster
};
// About a pixel with the car filling the garage's view.
constexpr Detail k_NearDetail{0.008f, 0.6f, 8, true, false};
// About a pixel from the chase camera at the distance the far body takes over.
constexpr Detail k_FarDetail{0.05f, 2.0f, 4, false, false};
// The body's outline for its shadow: the wheels fill the arches.
constexpr Detail k_ShadowDetail{0.05f, 2.5f, 0, false, true};
// Refining stops short of the steps (the arches, the tub), whose sections stand millimetres apart.
constexpr float k_ShortestRunM = 0.03f;

// Places along the car where the body gets a cross-section, with the ones the shading breaks at.
struct Stations {
    explicit Stations(const Detail& detail) : ToleranceM(detail.ToleranceM), LongestRunM(detail.LongestRunM) {}
    std::vector<float> Z;
    std::vector<bool> Crease;
    float ToleranceM, LongestRunM;

    void Add(float z, bool crease = false) {
        Z.push_back(z);
        Crease.push_back(crease);
    }
    // Sorted front to back and merged where two fall on one place.
    void Finish() {
        std::vector<size_t> order(Z.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return Z[a] < Z[b]; });
        std::vector<float> z;
        std::vector<bool> crease;
        for (size_t k : order) {
            if (!z.empty() && Z[k] - z.back() < 0.0015f) {
                crease.back() = crease.back() || Crease[k];
                continue;
            }
            z.push_back(Z[k]);
            crease.push_back(Crease[k]);
        }
        Z = std::move(z);
        Crease = std::move(crease);
    }
    // Sections only where the shape bends: each run is halved while the section in its middle
    // lies further than the tolerance from the straight line between its ends.
    void Refine(const std::function<std::vector<Vector2>(float)>& halfRingAt) {
        Finish();
        const std::vector<float> given = Z;
        for (size_t k = 0; k + 1 < given.size(); ++k) {
            const float a = given[k], b = given[k + 1];
            const int pieces = static_cast<int>(std::ceil((b - a) / LongestRunM));
            for (int p = 0; p < pieces; ++p) {
                const float from = a + (b - a) * static_cast<float>(p) / static_cast<float>(pieces);
                const float to = a + (b - a) * static_cast<float>(p + 1) / static_cast<float>(pieces);
                if (p > 0) Add(from);
                Split(from, halfRingAt(from), to, halfRingAt(to), halfRingAt);
            }
        }
        Finish();
    }

private:
    void Split(float a, const std::vector<Vector2>& ringA, float b, const std::vector<Vector2>& ringB,
               const std::function<std::vector<Vector2>(float)>& halfRingAt) {
        if (b - a < k_ShortestRunM) return;
        const float mid = (a + b) * 0.5f;
        const std::vector<Vector2> ringMid = halfRingAt(mid);
        float off = 0.0f;
        for (size_t k = 0; k < ringMid.size(); ++k)
            off = std::max(off, glm::length(ringMid[k] - (ringA[k] + ringB[k]) * 0.5f));
        if (off <= ToleranceM) return;
        Add(mid);
        Split(a, ringA, mid, ringMid, halfRingAt);
        Split(mid, ringMid, b, ringB, halfRingAt);
    }
};

// The arches and the tub start and stop as steps: a section either side of each, a few
// millimetres apart.
constexpr float k_Step = 0.002f;

// The ring points a design uses: the stripes' edges only where a livery paints stripes, the
// side's lower curve only where the detail asks for it or a colour's edge runs along it (dark
// sills, a two-tone livery). A shadow caster keeps the outline alone.
std::vector<BodyPoint> BodyPoints(const CarDesign& d, const Detail& detail) {
    std::vector<BodyPoint> points;
    for (int k = 0; k < k_BodyPoints; ++k) {
        const auto p = static_cast<BodyPoint>(k);
        if (p == k_StripeHigh && d.Scheme != Livery::SideStripe) continue;
        if (p == k_StripeInner && d.Scheme != Livery::Stripes) continue;
        if (p == k_LowerSide && !detail.RoundSides && !d.DarkSills && d.Scheme != Livery::TwoTone) continue;
        const bool tub = p == k_TubOuter || p == k_TubInner;
        if (tub && d.TubDepth <= 0.0f && !detail.RoundSides) continue;
        if (detail.Plain && !tub && p != k_FloorMiddle && p != k_SillEdge && p != k_StripeLow && p != k_SideTop &&
            p != k_TopEdge && p != k_TopMiddle)
            continue;
        points.push_back(p);
    }
    return points;
}

void AddBody(MeshBuilder& b, const BodyLines& l, const Detail& detail) {
    const CarDesign& d = l.Design;
    const std::vector<BodyPoint> points = BodyPoints(d, detail);
    const bool arches = detail.ArchSegments > 0;
    auto halfRing = [&](float z) {
        const std::array<Vector2, k_BodyPoints> all = BodyRing(l, z, arches);
        std::vector<Vector2> half;
        for (BodyPoint p : points) half.push_back(all[p]);
        return half;
    };
    Stations s(detail);
    for (float u : {0.0f, 0.5f, 1.0f}) {
        s.Add(l.Front - d.FrontRound * (1.0f - u));
        s.Add(l.Rear + d.RearRound * (1.0f - u));
    }
    // The top line bends at the glass's feet.
    s.Add(l.WindscreenZ);
    s.Add(l.RearGlassZ);
    for (int k = 0; k < 2 && arches; ++k) {
        const float axle = l.Axle(k), r = l.ArchRadius - k_Step;
        const int segments = detail.ArchSegments;
        for (int a = 0; a <= segments; ++a)
            s.Add(axle + r * std::cos(math::k_Pi * static_cast<float>(a) / static_cast<float>(segments)),
                  a == 0 || a == segments);
        s.Add(axle - l.ArchRadius - k_Step, true);
        s.Add(axle + l.ArchRadius + k_Step, true);
    }
    if (d.TubDepth > 0.0f)
        for (float f : {d.TubFront, d.TubRear}) {
            s.Add(l.Front - f * d.Length - k_Step, true);
            s.Add(l.Front - f * d.Length + k_Step, true);
        }
    s.Refine(halfRing);

    LoftGrid grid;
    grid.ClosedRing = true;
    grid.SectionCreases = s.Crease;
    std::array<bool, k_BodyPoints> creaseHalf{};
    for (BodyPoint p : {k_WellInner, k_WellTop, k_SillEdge, k_TubOuter, k_TubInner}) creaseHalf[p] = true;
    if (d.ShoulderCrease) creaseHalf[k_SideTop] = creaseHalf[k_TopEdge] = true;
    for (size_t k = 0; k < points.size(); ++k) grid.PointCreases.push_back(creaseHalf[points[k]]);
    for (size_t k = points.size() - 1; k-- > 1;) grid.PointCreases.push_back(creaseHalf[points[k]]);
    for (float z : s.Z) grid.Rings.push_back(MirrorRing(halfRing(z), z, true));

    auto material = [&](size_t i, size_t j) -> int {
        const float z = (s.Z[i] + s.Z[i + 1]) * 0.5f;
        const bool tub = l.TubDepth(z) > 0.0f;
        const bool bonnet = d.Scheme == Livery::Bonnet && z > l.WindscreenZ;
        const bool roundedEnd = z > l.Front - d.FrontRound || z < l.Rear + d.RearRound;
        const BodyPoint from = points[HalfSegment(j, points.size())];
        if (detail.Plain) return from == k_FloorMiddle && !roundedEnd ? -1 : k_Trim;
        switch (from) {
        // Between the rounded ends the floor is flat: one plain face below stands for it.
        case k_FloorMiddle: return roundedEnd ? k_Trim : -1;
        case k_WellTop:
        case k_WellInner: return k_Trim;
        case k_SillEdge: return d.DarkSills ? k_Trim : d.Scheme == Livery::TwoTone ? k_Accent : k_Paint;
        case k_LowerSide: return d.Scheme == Livery::TwoTone ? k_Accent : k_Paint;
        case k_StripeLow: return d.Scheme == Livery::SideStripe ? k_Accent : k_Paint;
        case k_TubOuter: return k_Interior;
        case k_TubInner:
        case k_StripeInner: return tub ? k_Interior : bonnet ? k_Accent : k_Paint;
        case k_StripeOuter: return tub ? k_Interior : bonnet || d.Scheme == Livery::Stripes ? k_Accent : k_Paint;
        default: return k_Paint;
        }
    };
    b.Loft(grid, material);
    b.SetMaterial(k_Trim);
    // The floor between the rounded ends, flat, on the sections where the loft's floor stops.
    const float floorFront = l.Front - d.FrontRound, floorRear = l.Rear + d.RearRound;
    const Vector2 front = BodyRing(l, floorFront)[k_WellInner], rear = BodyRing(l, floorRear)[k_WellInner];
    b.Face({{-rear.x, rear.y - k_OriginHeight, floorRear},
            {rear.x, rear.y - k_OriginHeight, floorRear},
            {front.x, front.y - k_OriginHeight, floorFront},
            {-front.x, front.y - k_OriginHeight, floorFront}},
           {0, -1, 0});
    b.SetMaterial(detail.Plain ? k_Trim : k_Paint);
    b.Cap(grid.Rings.back(), {0, 0, 1});
    b.Cap(grid.Rings.front(), {0, 0, -1});
}

// Ring points of the glasshouse's right half, from the foot of the side glass up over the roof
// to its middle.
enum GlassPoint { k_GlassFoot, k_GlassTop, k_RoofEdge, k_RoofStripeOuter, k_RoofStripeInner, k_RoofMiddle, k_GlassPoints };

// How high the body's faces stand at `x` across its top: straight between the ring's points,
// not round as the lines are.
float BodyFacesAt(const BodyLines& l, float z, float x) {
    const std::array<Vector2, k_BodyPoints> ring = BodyRing(l, z);
    float y = -1e9f;
    for (int k = k_SideTop; k < k_TopMiddle; ++k) {
        const Vector2 p = ring[static_cast<size_t>(k)], q = ring[static_cast<size_t>(k + 1)];
        if (x > std::max(p.x, q.x) || x < std::min(p.x, q.x) || p.x == q.x) continue;
        y = std::max(y, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x));
    }
    return y;
}

void AddGlasshouse(MeshBuilder& b, const BodyLines& l, const Detail& detail) {
    const CarDesign& d = l.Design;
    const float roofX = d.Width * 0.5f - d.RoofInset;
    // How far the glasshouse has risen from its foot to the full roof height.
    auto rise = [&](float z) {
        float t = 1.0f;
        if (z > l.RoofFrontZ) t = (l.WindscreenZ - z) / (l.WindscreenZ - l.RoofFrontZ);
        if (z < l.RoofRearZ) t = (z - l.RearGlassZ) / (l.RoofRearZ - l.RearGlassZ);
        t = std::clamp(t, 0.0f, 1.0f);
        return t * (1.25f - 0.25f * t);
    };
    const float pillarZ = (l.RoofFrontZ + l.RoofRearZ) * 0.5f;
    const bool pillar = l.RoofFrontZ - l.RoofRearZ > 0.9f && !detail.Plain;
    // The roof's stripe edges only where a livery paints stripes; a shadow's outline only.
    std::vector<GlassPoint> points;
    for (int k = 0; k < k_GlassPoints; ++k) {
        const bool outline = k == k_GlassFoot || k == k_RoofEdge || k == k_RoofMiddle;
        if ((k != k_RoofStripeInner || d.Scheme == Livery::Stripes) && (outline || !detail.Plain))
            points.push_back(static_cast<GlassPoint>(k));
    }
    auto halfRing = [&](float z) {
        const float w = l.HalfWidth(z);
        const float footX = w - d.BeltInset - (w - d.BeltInset - roofX) * 0.05f;
        const std::array<float, k_GlassPoints> x = {w - d.BeltInset, footX + (roofX - footX) * 0.85f, roofX,
                                                    std::min(k_StripeOuterX, roofX * 0.7f),
                                                    std::min(k_StripeInnerX, roofX * 0.3f), 0.0f};
        const float roof = d.RoofHeight;
        // The foot stays where it stands; the rest rises to these heights.
        const std::array<float, k_GlassPoints> full = {0.0f, roof - 0.07f, roof - 0.025f,
                                                       roof + d.Crown * 0.35f, roof + d.Crown * 0.45f,
                                                       roof + d.Crown * 0.5f};
        const float t = rise(z);
        std::vector<Vector2> half;
        for (GlassPoint k : points) {
            // Below the body's faces at the foot (they cut under its round shoulder, and both
            // bend only at their own sections), so no seam of light shows there.
            const float foot = std::min(l.TopAt(z, x[k]), BodyFacesAt(l, z, x[k])) - 0.01f - detail.ToleranceM;
            half.emplace_back(x[k], foot + (full[k] - foot) * (k == k_GlassFoot ? 0.0f : t));
        }
        return half;
    };
    Stations s(detail);
    for (float z : {l.WindscreenZ, l.RearGlassZ}) s.Add(z);
    for (float z : {l.RoofFrontZ, l.RoofRearZ}) s.Add(z, true);
    if (pillar)
        for (float dz : {-0.06f, 0.06f}) s.Add(pillarZ + dz);
    s.Refine(halfRing);

    LoftGrid grid;
    grid.SectionCreases = s.Crease;
    grid.PointCreases.assign(2 * points.size() - 1, false);
    for (float z : s.Z) grid.Rings.push_back(MirrorRing(halfRing(z), z, false));
    const bool slopingRear = l.RoofRearZ - l.RearGlassZ > 0.25f;
    auto material = [&](size_t i, size_t j) -> int {
        const float z = (s.Z[i] + s.Z[i + 1]) * 0.5f;
        const bool roof = z > l.RoofRearZ && z < l.RoofFrontZ;
        if (detail.Plain) return k_Trim;
        switch (points[HalfSegment(j, points.size())]) {
        case k_GlassFoot:
            if (pillar && std::fabs(z - pillarZ) < 0.06f) return k_Trim;
            if (d.OpenTop) return k_Glass;
            // A van's load space and a fastback's rear quarter are panels, not windows.
            if (slopingRear && z < l.RoofRearZ) return k_Paint;
            return d.PanelSides && z < pillarZ ? k_Paint : k_Glass;
        case k_GlassTop: return d.Scheme == Livery::Roof ? k_Accent : k_Paint;
        case k_RoofStripeOuter:
            if (!roof) return k_Glass;
            return d.Scheme == Livery::Roof || d.Scheme == Livery::Stripes ? k_Accent : k_Paint;
        default:
            if (!roof) return k_Glass;
            return d.Scheme == Livery::Roof ? k_Accent : k_Paint;
        }
    };
    b.Loft(grid, material);
}

// Where a rear wing stands, in the model's frame: on a hatch it carries on from the roof; on a car
// with a deck it stands on struts.
struct WingPlace {
    float DeckY, Y, Z, Span;
};
WingPlace PlaceWing(const BodyLines& l) {
    const CarDesign& d = l.Design;
    const bool hatch = l.RoofRearZ - l.RearGlassZ < 0.35f;
    WingPlace w;
    w.DeckY = (hatch ? d.RoofHeight - 0.04f : l.Top(l.Rear + 0.3f)) - k_OriginHeight;
    w.Y = hatch ? w.DeckY + 0.1f : w.DeckY + 0.24f;
    w.Z = hatch ? l.RoofRearZ - 0.1f : l.Rear + 0.26f;
    w.Span = hatch ? (d.Width * 0.5f - d.RoofInset) * 2.0f + 0.1f : d.Width - 0.12f;
    return w;
}

void AddDetails(MeshBuilder& b, const BodyLines& l) {
    const CarDesign& d = l.Design;
    const float front = l.Front, rear = l.Rear;
    const float wFront = l.HalfWidth(front), wRear = l.HalfWidth(rear);
    const float oy = -k_OriginHeight;
    const float lampWidth = 0.17f * d.Width;
    // Lamps stand a centimetre proud of the bumper faces.
    const float headY = l.Top(front) - 0.09f + oy;
    b.SetMaterial(k_Headlight);
    // Inboard of where the shoulder rounds down, so no lamp corner stands out of the body.
    const float headX = wFront - l.ShoulderRadius(front) - 0.02f - lampWidth * 0.5f;
    for (float side : {-1.0f, 1.0f}) b.Box({side * headX, headY, front - 0.06f}, {lampWidth, 0.09f, 0.14f}, k_AllFaces & ~k_NegZ);
    const float tailY = l.Top(rear) - 0.1f + oy;
    b.SetMaterial(k_Taillight);
    const float tailX = wRear - l.ShoulderRadius(rear) - 0.02f - lampWidth * 0.5f;
    for (float side : {-1.0f, 1.0f}) b.Box({side * tailX, tailY, rear + 0.05f}, {lampWidth, 0.08f, 0.12f}, k_AllFaces & ~k_PosZ);
    b.SetMaterial(k_Trim);
    const float grilleTop = headY - 0.06f, grilleBottom = l.Floor(front) + 0.08f + oy;
    if (grilleTop > grilleBottom + 0.04f)
        b.Box({0.0f, (grilleTop + grilleBottom) * 0.5f, front - 0.06f}, {wFront * 1.1f, grilleTop - grilleBottom, 0.14f},
              k_AllFaces & ~k_NegZ);
    // Mirrors just outboard of the side glass's foot, by the windscreen, sitting on the body.
    const float mirrorZ = l.WindscreenZ - 0.12f;
    const float mirrorX = l.HalfWidth(mirrorZ) - d.BeltInset + 0.06f;
    const float mirrorY = std::max(l.TopAt(mirrorZ, mirrorX), l.Top(mirrorZ) + l.WingBulge(mirrorZ)) + 0.045f + oy;
    b.SetMaterial(k_Paint);
    for (float side : {-1.0f, 1.0f}) b.Box({side * mirrorX, mirrorY, mirrorZ}, {0.13f, 0.08f, 0.1f});
    if (d.Spoiler == Wing::Lip) {
        // Over a hatch's rear window, or on a boot lid's edge.
        const bool hatch = l.RoofRearZ - l.RearGlassZ < 0.35f;
        const float y = hatch ? d.RoofHeight + oy : l.Top(rear + d.RearRound) + 0.02f + oy;
        const float z = hatch ? l.RoofRearZ - 0.06f : rear + d.RearRound * 0.6f;
        const float width = hatch ? (d.Width * 0.5f - d.RoofInset) * 2.0f : wRear * 1.8f;
        b.SetMaterial(d.Scheme == Livery::Stripes ? k_Accent : k_Trim);
        b.Box({0.0f, y, z}, {width, 0.035f, 0.2f});
    } else if (d.Spoiler == Wing::Wing) {
        const WingPlace w = PlaceWing(l);
        const float deckY = w.DeckY, wingY = w.Y, wingZ = w.Z, span = w.Span;
        b.SetMaterial(k_Accent);
        b.Box({0.0f, wingY, wingZ}, {span, 0.04f, 0.34f});
        b.SetMaterial(k_Trim);
        for (float side : {-1.0f, 1.0f}) {
            b.Box({side * (span * 0.5f + 0.015f), wingY - 0.02f, wingZ}, {0.03f, 0.16f, 0.38f});
            b.Box({side * span * 0.3f, (deckY + wingY) * 0.5f, wingZ + 0.04f}, {0.05f, wingY - deckY, 0.1f},
                  k_AllFaces & ~k_PosY);
        }
    }
    if (d.OpenTop) {
        // Two seats in the cockpit, a hoop behind each.
        const float cockpitFront = front - d.TubFront * d.Length, cockpitRear = front - d.TubRear * d.Length;
        const float floorY = l.Top(cockpitRear) - d.TubDepth + oy;
        const float seatZ = cockpitRear + 0.3f;
        b.SetMaterial(k_Interior);
        for (float side : {-1.0f, 1.0f}) {
            b.Box({side * 0.36f, floorY + 0.08f, seatZ + 0.12f}, {0.44f, 0.16f, 0.4f}, k_AllFaces & ~k_NegY);
            b.Box({side * 0.36f, floorY + 0.35f, seatZ - 0.08f}, {0.44f, 0.55f, 0.1f}, k_AllFaces & ~k_NegY);
        }
        b.SetMaterial(k_Trim);
        for (float side : {-1.0f, 1.0f}) b.Box({side * 0.36f, floorY + 0.62f, seatZ - 0.2f}, {0.36f, 0.06f, 0.06f});
        b.Box({0.0f, floorY + 0.25f, cockpitFront - 0.1f}, {1.1f, 0.24f, 0.2f}, k_AllFaces & ~k_NegY);
    }
}

ModelMesh BodyMesh(const CarDesign& d, CarTriangles* counts = nullptr) {
    const BodyLines l(d);
    MeshBuilder b;
    AddBody(b, l, k_NearDetail);
    const size_t shell = b.TriangleCount();
    AddGlasshouse(b, l, k_NearDetail);
    const size_t glasshouse = b.TriangleCount() - shell;
    AddDetails(b, l);
    if (counts) {
        counts->Shell = shell;
        counts->Glasshouse = glasshouse;
        counts->Details = b.TriangleCount() - shell - glasshouse;
    }
    ModelMesh mesh{std::string(car_model::k_Body), b.Finish(), {}};
    mesh.Materials = b.Materials();
    return mesh;
}

// A profile turned the other way round for a wheel on the left: mirrored in x and run backwards,
// so it still faces out.
std::vector<Vector2> ForSide(std::vector<Vector2> profile, float side) {
    if (side > 0.0f) return profile;
    for (Vector2& p : profile) p.y = -p.y;
    std::reverse(profile.begin(), profile.end());
    return profile;
}

// A wheel whose rim faces `side` (+1: the car's right). Sixteen sides read as round at the
// garage's distance; the rim is a lip, a dish with spokes and a hub.
ModelMesh WheelMesh(const CarDesign& d, float side, const char* name) {
    constexpr int k_Segments = 16;
    constexpr int k_HubSegments = 8;
    const float r = d.WheelRadius, h = d.WheelWidth * 0.5f, rim = r * 0.66f, dish = h - 0.04f;
    MeshBuilder b;
    // The inner sidewall is one slope (only the car's underside faces it); the outer shoulder rounds.
    b.Lathe({0, 0, 0},
            ForSide({{rim, -h}, {r, -h + 0.03f}, {r, h - 0.04f}, {r - 0.04f, h}, {rim, h}}, side),
            k_Segments, {false, true, false, false, false}, k_Tyre);
    // The lip starts where the sidewall ends: a gap there would show the tyre's inside.
    b.Lathe({0, 0, 0}, ForSide({{rim, h}, {rim * 0.9f, h - 0.004f}, {rim * 0.86f, dish}}, side),
            k_Segments, {false, true, false}, k_Rim);
    b.Lathe({0, 0, 0}, ForSide({{rim * 0.86f, dish}, {0.0f, dish}}, side), k_Segments, {}, k_Trim);
    b.Lathe({0, 0, 0}, ForSide({{rim * 0.3f, dish}, {rim * 0.24f, h - 0.018f}, {0.0f, h - 0.014f}}, side),
            k_HubSegments, {false, true, false}, k_Rim);
    // Closes the wheel behind the dish, for a car on its side.
    b.Lathe({0, 0, 0}, ForSide({{0.0f, -h + 0.03f}, {rim, -h}}, side), k_Segments, {}, k_Trim);
    b.SetMaterial(k_Rim);
    const float spokeInner = rim * 0.27f, spokeOuter = rim * 0.9f;
    // A spoke's back lies on the dish and its outer end under the lip.
    const unsigned spokeFaces = (side > 0.0f ? k_PosX : k_NegX) | k_NegY | k_NegZ | k_PosZ;
    for (int k = 0; k < d.Spokes; ++k) {
        const float a = 360.0f * static_cast<float>(k) / static_cast<float>(d.Spokes);
        Matrix4 m = glm::translate(Matrix4(1.0f), Vector3(side * (h - 0.03f), 0.0f, 0.0f));
        m = glm::rotate(m, a * math::k_Deg2Rad, Vector3(1, 0, 0));
        m = glm::translate(m, Vector3(0.0f, (spokeInner + spokeOuter) * 0.5f, 0.0f));
        b.Box(m, {0.02f, spokeOuter - spokeInner, 0.045f * r / 0.32f}, spokeFaces);
    }
    ModelMesh mesh{name, b.Finish(), {}};
    mesh.Materials = b.Materials();
    return mesh;
}

// Eight sides: far away, and for a shadow, a wheel is a drum.
constexpr int k_DrumSegments = 8;

// The body, its glass and its wheels in one coarse mesh, for a car far down the road. The wheels
// stand where they rest, a little inside the near wheels' faces, so that where both are drawn the
// near ones show.
ModelMesh FarBodyMesh(const CarDesign& d) {
    const BodyLines l(d);
    MeshBuilder b;
    AddBody(b, l, k_FarDetail);
    AddGlasshouse(b, l, k_FarDetail);
    // The small parts are few triangles, and stand out of the body: as near.
    AddDetails(b, l);
    const float r = d.WheelRadius * std::cos(math::k_Pi / static_cast<float>(k_DrumSegments)), h = d.WheelWidth * 0.5f;
    const float inner = -h + 0.035f, outer = h - 0.045f, rim = d.WheelRadius * 0.66f;
    for (int i = 0; i < 4; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const Vector3 centre = WheelCentre(d, i);
        b.Lathe(centre, ForSide({{0.0f, inner}, {r, inner}, {r, outer}, {rim, outer}}, side), k_DrumSegments,
                {false, true, true, false}, k_Tyre);
        b.Lathe(centre, ForSide({{rim, outer}, {0.0f, outer}}, side), k_DrumSegments, {}, k_Rim);
    }
    ModelMesh mesh{std::string(k_FarBodyName), b.Finish(), {}};
    mesh.Materials = b.Materials();
    return mesh;
}

// The shadow of body, glass, wing and wheels: their outline without the details, one material.
ModelMesh ShadowMesh(const CarDesign& d) {
    const BodyLines l(d);
    MeshBuilder b;
    AddBody(b, l, k_ShadowDetail);
    AddGlasshouse(b, l, k_ShadowDetail);
    if (d.Spoiler == Wing::Wing) {
        const WingPlace w = PlaceWing(l);
        b.SetMaterial(k_Trim);
        b.Box({0.0f, w.Y, w.Z}, {w.Span, 0.04f, 0.34f});
    }
    const float r = d.WheelRadius, h = d.WheelWidth * 0.5f;
    for (int i = 0; i < 4; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        // One end closed is enough: the shadow pass draws both sides of every face.
        b.Lathe(WheelCentre(d, i), ForSide({{r, -h}, {r, h}, {0.0f, h}}, side), k_DrumSegments, {false, true, false}, k_Trim);
    }
    ModelMesh mesh{std::string(k_ShadowName), b.Finish(), {}};
    mesh.Materials = b.Materials();
    return mesh;
}

// The collision hull: the shell and cabin without trim, lamps and wing, on one floor for every
// car, well above the lowest sills. The wheels carry the car over the road and the kerbs; a hull
// that skims the road (a car pitching under braking brings its nose within centimetres of it)
// meets the road's triangles on every step for nothing. The ends stand upright from the floor to
// the same height on every car, like bumpers, and rise steeply a little further, however low the
// nose or tail is drawn: two cars that run into each other push, and neither the edge of one
// tail rides up the slope of the other's bonnet nor a nose slides under a tail to lever it into
// the air.
constexpr float k_HullFloor = 0.24f;        // m above the road
constexpr float k_HullBumperTop = 0.40f;
constexpr float k_HullKneeHeight = 0.62f;   // m above the road, this far in from the bumper's face
constexpr float k_HullKneeDepth = 0.06f;

ModelMesh HullMesh(const CarDesign& d) {
    const BodyLines l(d);
    const float floor = std::max(k_HullFloor, d.Ground);
    const float frontTop = std::min(k_HullBumperTop, l.Top(l.Front));
    const float rearTop = std::min(k_HullBumperTop, l.Top(l.Rear));
    const float frontKneeZ = l.Front - k_HullKneeDepth, rearKneeZ = l.Rear + k_HullKneeDepth;
    const float noseZ = l.Front - d.FrontRound * 0.5f, tailZ = l.Rear + d.RearRound * 0.5f;
    auto atLeastKnee = [&](float z) { return std::max(l.Top(z), k_HullKneeHeight); };
    const float halfWidth = d.Width * 0.5f;
    MeshBuilder b;
    b.ExtrudeProfile({{l.Rear - 0.02f, floor},
                      {l.Front + 0.02f, floor},
                      {l.Front + 0.02f, frontTop},
                      {frontKneeZ, atLeastKnee(frontKneeZ)},
                      {noseZ, atLeastKnee(noseZ)},
                      {l.WindscreenZ, l.Top(l.WindscreenZ)},
                      {l.RearGlassZ, l.Top(l.RearGlassZ)},
                      {tailZ, atLeastKnee(tailZ)},
                      {rearKneeZ, atLeastKnee(rearKneeZ)},
                      {l.Rear - 0.02f, rearTop}},
                     -halfWidth, halfWidth);
    const float roofHalf = halfWidth - d.RoofInset;
    b.ExtrudeProfile({{l.RearGlassZ, l.Top(l.RearGlassZ)},
                      {l.WindscreenZ, l.Top(l.WindscreenZ)},
                      {l.RoofFrontZ, d.RoofHeight},
                      {l.RoofRearZ, d.RoofHeight}},
                     -roofHalf, roofHalf);
    std::shared_ptr<MeshData> data = b.Finish();
    for (Vector3& p : data->Positions) p.y -= k_OriginHeight;
    data->RecalculateBounds();
    return ModelMesh{std::string(car_model::k_Hull), data, {}};
}

} // namespace

Vector3 WheelCentre(const CarDesign& d, int index) {
    const BodyLines l(d);
    const bool left = index % 2 == 0;
    const float x = l.WheelX();
    return {left ? -x : x, d.WheelRadius - k_OriginHeight, l.Axle(index < 2 ? 0 : 1)};
}

CarTriangles CountTriangles(const CarDesign& design) {
    CarTriangles counts;
    BodyMesh(design, &counts);
    const ModelMesh wheel = WheelMesh(design, 1.0f, "Wheel");
    counts.Wheel = wheel.Data->Indices.size() / 3;
    counts.FarBody = FarBodyMesh(design).Data->Indices.size() / 3;
    counts.Shadow = ShadowMesh(design).Data->Indices.size() / 3;
    return counts;
}

Vector3 ComPosition(const CarDesign& d) {
    return {0.0f, d.ComHeight - k_OriginHeight, (d.FrontWeight - 0.5f) * d.Wheelbase};
}

Model BuildCarModel(const CarDesign& design) {
    Model model;
    model.Materials = Materials(design);
    model.Meshes.push_back(BodyMesh(design));
    model.Meshes.push_back(WheelMesh(design, -1.0f, "Wheel Left"));
    model.Meshes.push_back(WheelMesh(design, 1.0f, "Wheel Right"));
    // Not drawn: the hull is a mesh of the file that no node shows.
    model.Meshes.push_back(HullMesh(design));
    model.Meshes.push_back(FarBodyMesh(design));
    model.Meshes.push_back(ShadowMesh(design));
    const int root = model.AddNode(ModelNode(design.Name));
    // The near meshes leave their shadow to the caster, and the view to the far body beyond a
    // short band where both are drawn: the band keeps a car whole though the meshes measure
    // from centres of their own.
    ModelNode body{std::string(car_model::k_Body)};
    body.Mesh = 0;
    body.Drawing.CastShadows = false;
    body.Drawing.MaxViewDistance = k_FarViewM + k_FarOverlapM;
    model.AddNode(body, root);
    for (int i = 0; i < 4; ++i) {
        ModelNode wheel{std::string(car_model::k_Wheels[static_cast<size_t>(i)])};
        wheel.Position = WheelCentre(design, i);
        wheel.Mesh = i % 2 == 0 ? 1 : 2;
        wheel.Drawing.CastShadows = false;
        wheel.Drawing.MaxViewDistance = k_FarViewM + k_FarOverlapM + k_WheelFromCentreM;
        model.AddNode(wheel, root);
    }
    // The vehicle set-up keeps "COM" half a metre below its parent, so the parent stands that far
    // above where this car carries its weight.
    ModelNode chassis{std::string(car_model::k_Chassis)};
    chassis.Position = ComPosition(design) + math::k_Up * k_ComBelowChassis;
    const int frame = model.AddNode(chassis, root);
    ModelNode com{std::string(car_model::k_CentreOfMass)};
    com.Position = -math::k_Up * k_ComBelowChassis;
    model.AddNode(com, frame);
    ModelNode far{std::string(k_FarBodyName)};
    far.Mesh = 4;
    far.Drawing.CastShadows = false;
    far.Drawing.MinViewDistance = k_FarViewM;
    model.AddNode(far, root);
    ModelNode shadow{std::string(k_ShadowName)};
    shadow.Mesh = 5;
    shadow.Drawing.ShadowOnly = true;
    model.AddNode(shadow, root);
    return model;
}

} // namespace podium::models
