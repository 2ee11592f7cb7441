// podium-textures: paints the surface textures of the circuits (asphalt with its lines, kerbs,
// grass, dirt, rock, sand, snow, concrete, wood, car paint flakes) into the assets folder.
//   podium-textures                 writes assets/textures/*.png
//   podium-textures --out DIR       writes under DIR instead
// Every picture comes from its own seed through integer hashing, so every run writes the same
// bytes. Pictures tile: the noise wraps at the picture's edges.
#include "platform/render/Screenshot.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace podium::textures {
namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

double Unit(uint32_t x, uint32_t y, uint32_t seed) { return static_cast<double>(Hash(x, y, seed) & 0xffffffu) / 16777215.0; }

// Value noise with `cells` lattice cells across each axis, wrapping, smooth between lattice points.
double Noise(double u, double v, int cellsX, int cellsY, uint32_t seed) {
    const double x = u * cellsX, y = v * cellsY;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        const auto wx = static_cast<uint32_t>(((i % cellsX) + cellsX) % cellsX);
        const auto wy = static_cast<uint32_t>(((j % cellsY) + cellsY) % cellsY);
        return Unit(wx, wy, seed);
    };
    const double sx = fx * fx * (3.0 - 2.0 * fx), sy = fy * fy * (3.0 - 2.0 * fy);
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Octaves of noise from `cells` upwards, 0..1.
double Fbm(double u, double v, int cellsX, int cellsY, int octaves, uint32_t seed) {
    double sum = 0.0, weight = 0.0, amplitude = 1.0;
    for (int o = 0; o < octaves; ++o) {
        sum += Noise(u, v, cellsX << o, cellsY << o, seed + static_cast<uint32_t>(o) * 101u) * amplitude;
        weight += amplitude;
        amplitude *= 0.5;
    }
    return sum / weight;
}

struct Rgb {
    double R, G, B;
};
Rgb Mix(const Rgb& a, const Rgb& b, double t) { return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t}; }
double Smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

struct Picture {
    const char* Key;
    int Width, Height;
    std::function<Rgb(double u, double v, int x, int y)> Paint;
};

// Fine grain of stones in the binder, patches of newer and older surface, a darker band where the
// cars run, and the white edge lines. U runs across the road (0..1), v along it (one picture per
// four metres).
Rgb Asphalt(double u, double v, int x, int y) {
    const double grain = Unit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 11u);
    const double patches = Fbm(u, v, 3, 1, 3, 12u);
    const double fine = Fbm(u, v, 24, 8, 2, 13u);
    double g = 0.30 + 0.07 * (grain - 0.5) + 0.05 * (patches - 0.5) + 0.04 * (fine - 0.5);
    if (grain > 0.985) g += 0.12;   // bright chips of stone
    // Rubber laid down by tyres: two lines a car's track apart on either side of the middle.
    const double rubber = std::exp(-std::pow((u - 0.38) / 0.06, 2.0)) + std::exp(-std::pow((u - 0.62) / 0.06, 2.0));
    g *= 1.0 - 0.14 * rubber * (0.7 + 0.3 * fine);
    Rgb c{g, g * 1.01, g * 1.04};
    // Edge lines, worn a little where the paint has gone thin.
    const double line = Smooth(0.018, 0.024, u) * (1.0 - Smooth(0.046, 0.052, u)) +
                        Smooth(0.948, 0.954, u) * (1.0 - Smooth(0.976, 0.982, u));
    const double wear = Smooth(0.25, 0.6, Fbm(u, v, 40, 10, 2, 14u));
    return Mix(c, Rgb{0.86, 0.86, 0.84}, line * (0.55 + 0.45 * wear));
}

// A light grain to lay over the kerbs' painted stripes.
Rgb Kerb(double u, double v, int x, int y) {
    const double g = 0.86 + 0.1 * Fbm(u, v, 16, 16, 3, 21u) + 0.06 * (Unit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 22u) - 0.5);
    return {g, g, g};
}

// Grass over the ground's own colour: blades, clumps and lighter dry patches, with bare earth here
// and there. Centred near 1 so the ground's colour stays what the level gives.
Rgb Grass(double u, double v, int x, int y) {
    const double clumps = Fbm(u, v, 8, 8, 4, 31u);
    const double blades = Unit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 32u);
    const double dry = Smooth(0.55, 0.75, Fbm(u, v, 3, 3, 3, 33u));
    const double bare = Smooth(0.68, 0.78, Fbm(u, v, 5, 5, 3, 34u));
    const double light = 0.78 + 0.3 * clumps + 0.12 * (blades - 0.5);
    Rgb c{light, light * 1.02, light * 0.92};
    c = Mix(c, Rgb{light * 1.25, light * 1.12, light * 0.7}, dry * 0.6);
    return Mix(c, Rgb{1.05, 0.72, 0.5}, bare * 0.7);
}

Rgb Dirt(double u, double v, int x, int y) {
    const double n = Fbm(u, v, 6, 6, 5, 41u);
    const double pebbles = Unit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 42u);
    double g = 0.36 + 0.16 * n + (pebbles > 0.97 ? 0.1 : 0.0);
    const double ruts = Smooth(0.6, 0.8, Fbm(u, v, 2, 12, 2, 43u));
    g *= 1.0 - 0.15 * ruts;
    return {g * 1.25, g * 0.98, g * 0.72};
}

// Layered stone: bands along v broken by cracks.
Rgb Rock(double u, double v, int, int) {
    const double layers = Fbm(u, v, 2, 10, 4, 51u);
    const double cracks = 1.0 - Smooth(0.0, 0.05, std::fabs(Fbm(u, v, 6, 6, 3, 52u) - 0.5));
    const double g = 0.38 + 0.25 * layers - 0.18 * cracks;
    return {g * 1.08, g, g * 0.92};
}

// Wind ripples over fine grains.
Rgb Sand(double u, double v, int x, int y) {
    const double ripples = 0.5 + 0.5 * std::sin((v * 18.0 + Fbm(u, v, 4, 4, 3, 61u) * 3.0) * 6.2831853);
    const double grain = Unit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 62u);
    const double g = 0.72 + 0.08 * ripples + 0.06 * (grain - 0.5) + 0.08 * (Fbm(u, v, 3, 3, 3, 63u) - 0.5);
    return {g * 1.1, g * 0.95, g * 0.72};
}

// Soft drifts with a blue tint in the hollows and a sparkle of crystals.
Rgb Snow(double u, double v, int x, int y) {
    const double drifts = Fbm(u, v, 4, 4, 4, 71u);
    const double sparkle = Unit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 72u) > 0.993 ? 0.08 : 0.0;
    const double g = 0.86 + 0.1 * drifts + sparkle;
    return Mix(Rgb{g * 0.86, g * 0.92, g * 1.0}, Rgb{g, g, g}, Smooth(0.3, 0.7, drifts));
}

// Cast panels with seams every half picture, stains running down and a fine grain.
Rgb Concrete(double u, double v, int x, int y) {
    const double n = Fbm(u, v, 6, 6, 4, 81u);
    const double grain = Unit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 82u);
    const double stain = Smooth(0.55, 0.8, Fbm(u, v * 0.2, 12, 2, 3, 83u));
    const double seam = std::fabs(std::fmod(u * 2.0 + 1.0, 1.0) - 0.5) > 0.49 ? 1.0 : 0.0;
    double g = 0.82 + 0.12 * (n - 0.5) + 0.05 * (grain - 0.5) - 0.12 * stain - 0.25 * seam;
    return {g, g, g * 0.98};
}

// Planks along u with grain lines and knots.
Rgb Wood(double u, double v, int, int) {
    const double plank = std::floor(v * 4.0);
    const double shade = 0.85 + 0.3 * Unit(static_cast<uint32_t>(plank), 0u, 91u);
    const double grainLines = 0.5 + 0.5 * std::sin((v * 4.0 + Fbm(u, v, 4, 8, 3, 92u) * 0.6) * 40.0);
    const double gap = std::fmod(v * 4.0, 1.0) < 0.03 ? 0.5 : 1.0;
    const double g = (0.42 + 0.1 * grainLines) * shade * gap;
    return {g * 1.2, g * 0.85, g * 0.55};
}

// Metal flakes in car paint: a near-white field of tiny bright and dark specks to multiply a paint
// colour with.
Rgb PaintFlakes(double, double, int x, int y) {
    const double f = Unit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 101u);
    const double g = f > 0.9 ? 1.0 : (f < 0.1 ? 0.82 : 0.92);
    return {g, g, g};
}

bool Write(const std::string& out, const Picture& picture) {
    std::vector<uint8_t> rgba(static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height) * 4u);
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            const double u = (x + 0.5) / picture.Width, v = (y + 0.5) / picture.Height;
            const Rgb c = picture.Paint(u, v, x, y);
            uint8_t* p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(picture.Width) + static_cast<size_t>(x)) * 4u;
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.R, 0.0, 1.0) * 255.0));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.G, 0.0, 1.0) * 255.0));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.B, 0.0, 1.0) * 255.0));
            p[3] = 255;
        }
    }
    std::string error;
    if (!WritePng(out + "/" + picture.Key, rgba, picture.Width, picture.Height, error)) {
        std::fprintf(stderr, "podium-textures: %s\n", error.c_str());
        return false;
    }
    std::printf("%s  %dx%d\n", picture.Key, picture.Width, picture.Height);
    return true;
}

} // namespace
} // namespace podium::textures

int main(int argc, char** argv) {
    using namespace podium::textures;
    CLI::App app{"Podium texture painter"};
    std::string out = PODIUM_SOURCE_ASSETS;
    app.add_option("--out", out, "assets folder to write into");
    CLI11_PARSE(app, argc, argv);

    // Sizes follow the metres a picture covers: the road's spans its whole width and four metres.
    const Picture pictures[] = {
        {"textures/Asphalt.png", 512, 128, Asphalt}, {"textures/Kerb.png", 128, 128, Kerb},
        {"textures/Grass.png", 256, 256, Grass},     {"textures/Dirt.png", 256, 256, Dirt},
        {"textures/Rock.png", 256, 256, Rock},       {"textures/Sand.png", 256, 256, Sand},
        {"textures/Snow.png", 256, 256, Snow},       {"textures/Concrete.png", 256, 256, Concrete},
        {"textures/Wood.png", 256, 256, Wood},       {"textures/PaintFlakes.png", 128, 128, PaintFlakes},
    };
    for (const Picture& picture : pictures)
        if (!Write(out, picture)) return 1;
    return 0;
}
