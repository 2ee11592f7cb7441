// podium-icons: draws the user interface's icons (white shapes on clear, tinted by the widget
// that shows them) from signed distance functions into assets/images/icons/*.png.
//   podium-icons              writes assets/images/icons/*.png
//   podium-icons --out DIR    writes under DIR instead
// Every run writes the same bytes.
#include "platform/core/Paths.h"
#include "platform/render/Screenshot.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace podium::icons {
namespace {

// Each icon is a function that takes a point and returns how far it lies from the outline,
// negative inside and positive outside. Small builders make the primitives, and Union and Cut nest
// them into larger functions that hold their parts by value, so a finished icon needs nothing else
// alive. Icons pairs each one with a file name, Draw samples it once per pixel and turns the
// distance into alpha, and main writes the results one after another. Only the sign and the values
// within half a pixel of the outline affect the picture, so some shapes return approximate
// distances elsewhere.
constexpr int k_SizePx = 128;
constexpr float k_Pi = 3.14159265358979f;

struct P {
    float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Length(P a) { return std::sqrt(Dot(a, a)); }

// Distances in the icon's own units: the picture spans -1..1 on both axes, y downwards.
using Shape = std::function<float(P)>;

Shape Circle(P c, float r) {
    return [=](P p) { return Length(p - c) - r; };
}
// The stroke is centred on r, half its width to each side: r 0.6 and width 0.1 cover radii 0.55 to
// 0.65.
Shape Ring(P c, float r, float width) {
    return [=](P p) { return std::abs(Length(p - c) - r) - width * 0.5f; };
}
// The half extents include the rounding: the box is shrunk by round and the distance then grown by
// it, so the sides stay where half puts them. Keep round no larger than the smaller half extent.
Shape Box(P c, P half, float round = 0.0f) {
    return [=](P p) {
        const P d{std::abs(p.x - c.x) - half.x + round, std::abs(p.y - c.y) - half.y + round};
        const P outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
        return Length(outside) + std::min(std::max(d.x, d.y), 0.0f) - round;
    };
}
// A stroke from a to b with round ends.
Shape Segment(P a, P b, float width) {
    return [=](P p) {
        const P pa = p - a, ba = b - a;
        // The nearest place along the stroke, held between its ends, which is what rounds them.
        // The ends must differ, or this divides zero by zero.
        const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
        return Length(pa - ba * h) - width * 0.5f;
    };
}
// Any simple polygon, by the even-odd rule.
Shape Polygon(std::vector<P> v) {
    return [v](P p) {
        // Holds the squared distance until the one root at the end. The list needs at least one
        // point, and neighbouring corners must differ because each edge is divided by its squared
        // length.
        float d = Dot(p - v[0], p - v[0]);
        float sign = 1.0f;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const P e = v[j] - v[i], w = p - v[i];
            const P b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
            d = std::min(d, Dot(b, b));
            // One end of the edge counts and the other does not, so a ray passing through a corner
            // shared by two edges is not counted twice. Either winding order works.
            const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(d);
    };
}
// Part of a ring between two angles (radians, clockwise from +x with y down).
Shape Arc(P c, float r, float width, float from, float to) {
    // The angle from atan2 is only ever raised by whole turns, so from should not lie below -pi.
    // For an arc from pi to 2 pi, a point straight above the centre starts at -pi/2 and becomes
    // 1.5 pi, which is inside.
    return [=](P p) {
        const P d = p - c;
        float a = std::atan2(d.y, d.x);
        while (a < from) a += 2.0f * k_Pi;
        if (a <= to) return std::abs(Length(d) - r) - width * 0.5f;
        // Beyond the arc's angles the nearest part is one of its two ends, which gives them round
        // caps.
        const P e0 = c + P{std::cos(from), std::sin(from)} * r, e1 = c + P{std::cos(to), std::sin(to)} * r;
        return std::min(Length(p - e0), Length(p - e1)) - width * 0.5f;
    };
}
// The nearest part wins. An empty list stays at 1e9, which draws nothing.
Shape Union(std::vector<Shape> parts) {
    return [parts](P p) {
        float d = 1e9f;
        for (const Shape& s : parts) d = std::min(d, s(p));
        return d;
    };
}
// Keeps a where b is absent. A point 0.1 inside a and 0.05 inside b gives max(-0.1, 0.05), so it
// is outside.
Shape Cut(Shape a, Shape b) {
    return [=](P p) { return std::max(a(p), -b(p)); };
}

Shape Gear() {
    const Shape teeth = [](P p) {
        const float a = std::atan2(p.y, p.x);
        const float r = Length(p);
        // Eight square-ish teeth: the outline swings between two radii.
        const float wave = std::clamp(std::cos(a * 8.0f) * 3.0f, -1.0f, 1.0f);
        // The radius swings between 0.54 and 0.82. This is the gap along the radius, not the true
        // distance, but its sign is right. A whole number of teeth keeps the outline unbroken
        // where atan2 jumps from pi to -pi.
        return r - (0.68f + 0.14f * wave);
    };
    return Cut(teeth, Circle({0, 0}, 0.3f));
}

// A direction of +1 puts the tip at x = -0.22, so it points left; -1 points right.
Shape Chevron(float direction) {
    const float x = 0.22f * direction;
    return Union({Segment({x, -0.55f}, {-x, 0.0f}, 0.22f), Segment({-x, 0.0f}, {x, 0.55f}, 0.22f)});
}

Shape Lock() {
    // With y down, pi to 2 pi is the upper half of the ring. Its ends meet the box's top at y =
    // -0.2, and the two segments carry them on into the body.
    return Union({Box({0, 0.25f}, {0.58f, 0.45f}, 0.12f), Arc({0, -0.2f}, 0.36f, 0.17f, k_Pi, 2.0f * k_Pi),
                  Segment({-0.36f, -0.2f}, {-0.36f, 0.0f}, 0.17f), Segment({0.36f, -0.2f}, {0.36f, 0.0f}, 0.17f)});
}

Shape Coin() {
    return Cut(Circle({0, 0}, 0.85f), Union({Ring({0, 0}, 0.6f, 0.1f), Box({0, 0}, {0.09f, 0.32f}, 0.05f)}));
}

Shape Flag() {
    const Shape cloth = [](P p) {
        const float inside = Box({0.12f, -0.3f}, {0.6f, 0.4f})(p);
        if (inside > 0.0f) return inside;
        // A chequer of 4 x 3 squares: the dark squares are holes.
        const int cx = static_cast<int>(std::floor((p.x + 0.48f) / 0.3f));
        const int cy = static_cast<int>(std::floor((p.y + 0.7f) / (0.8f / 3.0f)));
        // A hole must read as more than half a pixel outside: 0.02 is about 1.3 pixels of 0.0156,
        // so its alpha is 0. The point (0, -0.3) has cx 1 and cy 1, an even sum, and is filled.
        return ((cx + cy) % 2 == 0) ? inside : 0.02f;
    };
    return Union({cloth, Segment({-0.62f, -0.78f}, {-0.62f, 0.85f}, 0.14f)});
}

Shape Home() {
    // The walls start at y = -0.07, above the roof's lower edge at 0, so no seam shows. The door
    // reaches 0.85, past the walls' end at 0.83, so it is open at the bottom.
    return Union({Polygon({{0, -0.85f}, {0.9f, 0.0f}, {-0.9f, 0.0f}}), Cut(Box({0, 0.38f}, {0.58f, 0.45f}), Box({0, 0.55f}, {0.18f, 0.3f}))});
}

Shape Retry() {
    // The arc leaves a gap of 0.4 pi centred on the top, and the triangle sits over the end at
    // -0.3 pi as the arrowhead.
    return Union({Arc({0, 0}, 0.6f, 0.2f, -0.3f * k_Pi, 1.3f * k_Pi), Polygon({{0.3f, -0.95f}, {0.75f, -0.55f}, {0.2f, -0.3f}})});
}

Shape Star() {
    std::vector<P> points;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and steps 36 degrees, alternating tips and notches. The shift of 0.06
        // below roughly centres the star, which then spans about -0.86 to 0.80 in height.
        const float a = -0.5f * k_Pi + static_cast<float>(i) * k_Pi / 5.0f;
        const float r = i % 2 == 0 ? 0.92f : 0.4f;
        points.push_back({std::cos(a) * r, std::sin(a) * r + 0.06f});
    }
    return Polygon(points);
}

Shape Trophy() {
    // The box cuts away the circle's upper half, and a second box as wide as the circle continues
    // the bowl's sides upwards.
    return Union({Cut(Circle({0, -0.35f}, 0.55f), Box({0, -0.95f}, {0.7f, 0.6f})), Box({0, -0.55f}, {0.55f, 0.2f}),
                  Arc({-0.55f, -0.45f}, 0.22f, 0.1f, 0.5f * k_Pi, 1.5f * k_Pi), Arc({0.55f, -0.45f}, 0.22f, 0.1f, -0.5f * k_Pi, 0.5f * k_Pi),
                  Box({0, 0.32f}, {0.1f, 0.25f}), Box({0, 0.68f}, {0.42f, 0.12f}, 0.05f)});
}

Shape Globe() {
    const Shape meridian = [](P p) {
        // An ellipse half as wide as it is high, as a ring.
        const P q{p.x / 0.38f, p.y / 0.8f};
        // Scaled by the half width, so the line is 0.05 to each side at the equator but about
        // 0.105 at the poles, where the ellipse is stretched more.
        return std::abs(Length(q) - 1.0f) * 0.38f - 0.05f;
    };
    return Union({Ring({0, 0}, 0.8f, 0.11f), meridian, Segment({-0.8f, 0}, {0.8f, 0}, 0.1f),
                  Segment({-0.7f, -0.4f}, {0.7f, -0.4f}, 0.08f), Segment({-0.7f, 0.4f}, {0.7f, 0.4f}, 0.08f),
                  Segment({0, -0.8f}, {0, 0.8f}, 0.08f)});
}

Shape Bag() {
    return Union({Box({0, 0.3f}, {0.7f, 0.52f}, 0.14f), Arc({0, -0.22f}, 0.34f, 0.13f, k_Pi, 2.0f * k_Pi),
                  Segment({-0.34f, -0.22f}, {-0.34f, -0.05f}, 0.13f), Segment({0.34f, -0.22f}, {0.34f, -0.05f}, 0.13f)});
}

// Make is the finished shape, called once per pixel, not a factory. Name becomes the file's stem,
// so two equal names would write to the same path.
struct Icon {
    const char* Name;
    Shape Make;
};

std::vector<Icon> Icons() {
    return {
        {"play", Polygon({{-0.45f, -0.75f}, {0.75f, 0.0f}, {-0.45f, 0.75f}})},
        {"pause", Union({Box({-0.32f, 0}, {0.17f, 0.68f}, 0.08f), Box({0.32f, 0}, {0.17f, 0.68f}, 0.08f)})},
        {"settings", Gear()},
        {"back", Union({Segment({-0.62f, 0}, {0.7f, 0}, 0.2f), Segment({-0.62f, 0}, {-0.15f, -0.5f}, 0.2f),
                        Segment({-0.62f, 0}, {-0.15f, 0.5f}, 0.2f)})},
        {"left", Chevron(1.0f)},
        {"right", Chevron(-1.0f)},
        {"close", Union({Segment({-0.55f, -0.55f}, {0.55f, 0.55f}, 0.22f), Segment({-0.55f, 0.55f}, {0.55f, -0.55f}, 0.22f)})},
        {"check", Union({Segment({-0.62f, 0.05f}, {-0.18f, 0.5f}, 0.22f), Segment({-0.18f, 0.5f}, {0.65f, -0.45f}, 0.22f)})},
        {"lock", Lock()},
        {"coin", Coin()},
        {"bag", Bag()},
        {"flag", Flag()},
        {"home", Home()},
        {"retry", Retry()},
        {"next", Union({Polygon({{-0.85f, -0.6f}, {0.0f, 0.0f}, {-0.85f, 0.6f}}), Polygon({{0.0f, -0.6f}, {0.85f, 0.0f}, {0.0f, 0.6f}})})},
        {"nitro", Polygon({{0.15f, -0.9f}, {-0.55f, 0.12f}, {-0.05f, 0.12f}, {-0.2f, 0.9f}, {0.55f, -0.18f}, {0.05f, -0.18f}})},
        {"star", Star()},
        {"trophy", Trophy()},
        {"globe", Globe()},
    };
}

std::vector<uint8_t> Draw(const Shape& shape) {
    std::vector<uint8_t> rgba(static_cast<size_t>(k_SizePx * k_SizePx * 4), 0);
    const float unitsPerPx = 2.0f / static_cast<float>(k_SizePx);
    for (int y = 0; y < k_SizePx; ++y)
        for (int x = 0; x < k_SizePx; ++x) {
            // Samples pixel centres, so the picture is symmetric: columns 0 and 127 fall at -0.992
            // and +0.992.
            const P p{(static_cast<float>(x) + 0.5f) * unitsPerPx - 1.0f, (static_cast<float>(y) + 0.5f) * unitsPerPx - 1.0f};
            // Coverage over one pixel of the edge keeps the outline smooth at every size shown.
            const float coverage = std::clamp(0.5f - shape(p) / unitsPerPx, 0.0f, 1.0f);
            uint8_t* px = &rgba[static_cast<size_t>((y * k_SizePx + x) * 4)];
            // Clear pixels are white too, so filtering or scaling the image does not pull a dark
            // fringe into the edges.
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(std::lround(coverage * 255.0f));
        }
    return rgba;
}

} // namespace
} // namespace podium::icons

int main(int argc, char** argv) {
    using namespace podium;
    CLI::App app{"Podium icon painter"};
    std::string out = std::string(PODIUM_SOURCE_ASSETS) + "/images/icons";
    // The default is captured for the help text here, so out must already hold it.
    app.add_option("--out", out, "folder to write the icons into")->capture_default_str();
    // Returns from main on --help or a bad argument, before any folder is made.
    CLI11_PARSE(app, argc, argv);
    if (!CreateDirectories(out)) {
        std::fprintf(stderr, "cannot create %s\n", out.c_str());
        return 1;
    }
    for (const icons::Icon& icon : icons::Icons()) {
        const std::string path = out + "/" + icon.Name + ".png";
        std::string error;
        // The first failure ends the run with 1; icons written before it stay on disk.
        if (!WritePng(path, icons::Draw(icon.Make), icons::k_SizePx, icons::k_SizePx, error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
