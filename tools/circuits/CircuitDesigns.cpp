#include "CircuitDesigns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace podium::circuits {

namespace {

// A course laid out piece by piece from the finish line at the origin, heading +z. The lengths of
// two straights that run in different directions are corrected so that the course closes
// exactly on the line, heading the way it started.
// Metres of straight over which a banked bend's tilt runs out to level.
constexpr double k_BankRunoffM = 30.0;

struct Laid {
    Course Road;
    std::vector<float> PieceStarts;   // metres from the line
    float Length = 0.0f;
};

Laid LayOut(std::vector<Piece> pieces, float width, size_t fixA, size_t fixB) {
    auto walk = [&](std::vector<double>& endX, std::vector<double>& endZ) {
        double x = 0.0, z = 0.0, heading = 0.0, turned = 0.0;
        endX.clear();
        endZ.clear();
        for (const Piece& p : pieces) {
            if (p.Turn == 0.0f) {
                x += std::sin(heading) * p.Length;
                z += std::cos(heading) * p.Length;
            } else {
                const double turn = p.Turn * 3.14159265358979 / 180.0, radius = p.Length / std::abs(turn);
                const double side = turn > 0.0 ? 1.0 : -1.0;
                // Round the centre of the bend, which lies to the turning side.
                const double cx = x + side * std::cos(heading) * radius, cz = z - side * std::sin(heading) * radius;
                heading += turn;
                x = cx - side * std::cos(heading) * radius;
                z = cz + side * std::sin(heading) * radius;
            }
            turned += p.Turn;
            endX.push_back(x);
            endZ.push_back(z);
        }
        return turned;
    };
    std::vector<double> ex, ez;
    const double turned = walk(ex, ez);
    if (std::abs(turned - 360.0) > 1e-3) {
        std::fprintf(stderr, "podium-circuits: a course turns %.1f degrees, not once round\n", turned);
        std::exit(1);
    }
    auto headingOf = [&](size_t index) {
        double h = 0.0;
        for (size_t i = 0; i < index; ++i) h += pieces[i].Turn;
        return h * 3.14159265358979 / 180.0;
    };
    const double ha = headingOf(fixA), hb = headingOf(fixB);
    const double ax = std::sin(ha), az = std::cos(ha), bx = std::sin(hb), bz = std::cos(hb);
    const double det = ax * bz - az * bx;
    const double la = (-ex.back() * bz + ez.back() * bx) / det;
    const double lb = (-ax * ez.back() + az * ex.back()) / det;
    pieces[fixA].Length += static_cast<float>(la);
    pieces[fixB].Length += static_cast<float>(lb);
    if (pieces[fixA].Length < 40.0f || pieces[fixB].Length < 40.0f) {
        std::fprintf(stderr, "podium-circuits: closing a course leaves a straight of %.0f m\n",
                     std::min(pieces[fixA].Length, pieces[fixB].Length));
        std::exit(1);
    }

    // Control points: every 25 m or less on straights, every 10 degrees or 15 m in bends.
    Laid laid;
    std::vector<double> at;   // metres from the line, per control point
    double x = 0.0, z = 0.0, heading = 0.0, distance = 0.0;
    for (const Piece& p : pieces) {
        laid.PieceStarts.push_back(static_cast<float>(distance));
        const bool bend = p.Turn != 0.0f;
        const int steps = bend ? std::max(2, static_cast<int>(std::ceil(std::max(std::abs(p.Turn) / 10.0f, p.Length / 15.0f))))
                               : std::max(1, static_cast<int>(std::ceil(p.Length / 25.0f)));
        const double turn = p.Turn * 3.14159265358979 / 180.0 / steps;
        const double chord = bend ? 2.0 * (p.Length / std::abs(turn * steps)) * std::sin(std::abs(turn) * 0.5) : p.Length / steps;
        for (int k = 0; k < steps; ++k) {
            at.push_back(distance + (bend ? p.Length * k / steps : chord * k));
            laid.Road.Points.emplace_back(static_cast<float>(x), 0.0f, static_cast<float>(z));
            laid.Road.Widths.push_back(p.Width > 0.0f ? p.Width : width);
            laid.Road.Banks.push_back(bend ? (p.Turn > 0.0f ? p.Bank : -p.Bank) : 0.0f);
            heading += turn * 0.5;
            x += std::sin(heading) * chord;
            z += std::cos(heading) * chord;
            heading += turn * 0.5;
        }
        distance += p.Length;
    }
    laid.Length = static_cast<float>(distance);
    // A banked bend's tilt runs out along the straights either side of it: a road that twists level
    // within a few metres is a ramp under the low side of a car.
    for (size_t i = 0; i < at.size(); ++i) {
        if (laid.Road.Banks[i] != 0.0f) continue;
        float bank = 0.0f;
        for (size_t b = 0; b < pieces.size(); ++b) {
            const Piece& p = pieces[b];
            if (p.Turn == 0.0f || p.Bank == 0.0f) continue;
            const double start = laid.PieceStarts[b], end = start + p.Length;
            for (const double lap : {-distance, 0.0, distance}) {
                const double d = at[i] + lap;
                const double away = d >= end ? d - end : (d <= start ? start - d : 0.0);
                const float share = static_cast<float>(std::max(0.0, 1.0 - away / k_BankRunoffM));
                const float tilt = (p.Turn > 0.0f ? p.Bank : -p.Bank) * share;
                if (std::abs(tilt) > std::abs(bank)) bank = tilt;
            }
        }
        laid.Road.Banks[i] = bank;
    }
    return laid;
}

// Where a piece begins, as a fraction of the lap.
float At(const Laid& laid, size_t piece, float into = 0.0f) {
    return (laid.PieceStarts[piece] + into) / laid.Length;
}

Design Forest() {
    Design d;
    d.File = "circuit1.json";
    d.Title = "Pine Forest";
    // Clockwise seen from above. The main straight runs up x = 0 to a long fast right-hander
    // (banked), the back straight comes down the east side through a left-right chicane into a
    // hairpin, the infield climbs back north, turns west and south through two slower bends, and
    // the last right-hander leads onto the main straight again. Wider on the straight and in the
    // hairpin, narrower through the chicane and the infield.
    const struct {
        float X, Z, Width, Bank;
    } points[] = {
        {0, -180, 14, 0},  {0, 0, 14, 0},      {0, 150, 14, 0},    {8, 260, 13, 4},    {50, 330, 12, 6},   {150, 362, 12, 6},
        {255, 342, 12, 6}, {325, 275, 12, 4},  {345, 180, 12, 0},  {343, 120, 11, 0},  {330, 95, 10, 0},   {352, 65, 10, 0},
        {345, 30, 11, 0},  {335, -80, 12, 0},  {322, -140, 13, 0}, {312, -172, 14, 0}, {297, -184, 14, 0}, {282, -174, 14, 0},
        {276, -145, 13, 0}, {272, -60, 12, 0}, {262, 40, 12, 0},   {225, 88, 11, 0},   {165, 92, 10, 0},   {135, 55, 10, 0},
        {130, -60, 11, 0}, {120, -200, 12, 0}, {90, -270, 12, 0},  {45, -295, 12, 0},  {10, -265, 13, 0},
    };
    // The line is the second point; the course starts there.
    const size_t n = sizeof(points) / sizeof(points[0]);
    for (size_t i = 0; i < n; ++i) {
        const auto& p = points[(i + 1) % n];
        d.Road.Points.emplace_back(p.X, 0.0f, p.Z);
        d.Road.Widths.push_back(p.Width);
        d.Road.Banks.push_back(p.Bank);
    }
    // Up to the top bend, over its crest, down the back straight to a level hairpin, through a
    // dip and up through the infield.
    d.Heights = {{0.0f, 0.0f}, {0.05f, 0.0f}, {0.18f, 7.0f}, {0.27f, 10.0f}, {0.42f, 2.0f}, {0.47f, 0.0f},
                 {0.54f, 0.0f}, {0.62f, -3.0f}, {0.76f, 7.0f}, {0.86f, 2.0f}, {0.92f, 0.0f}, {1.0f, 0.0f}};
    d.AlternativeFrom = 0.135f;
    d.AlternativeTo = 0.30f;
    d.AlternativeShifts = 2;
    Look& s = d.Style;
    s.GradeSaturation = 1.05f;
    s.SkyTop = {0.26f, 0.48f, 0.82f, 1.0f};
    s.SkyHorizon = {0.78f, 0.86f, 0.94f, 1.0f};
    s.SkyGround = {0.40f, 0.46f, 0.38f, 1.0f};
    s.FogColor = {0.76f, 0.84f, 0.90f, 1.0f};
    s.AmbientSky = {0.62f, 0.70f, 0.80f, 1.0f};
    s.AmbientGround = {0.36f, 0.40f, 0.30f, 1.0f};
    s.FogStartM = 120.0f;
    s.FogEndM = 700.0f;
    s.CloudCover = 0.35f;
    s.Horizon = 1;
    s.HorizonColor = {0.30f, 0.42f, 0.34f, 1.0f};
    s.LandLow = {0.24f, 0.48f, 0.17f, 1.0f};
    s.LandHigh = {0.16f, 0.34f, 0.14f, 1.0f};
    s.RiseM = 4.0f;
    s.HillM = 10.0f;
    s.Scenery = {{{"Tree"}, 320, 3.0f, 170.0f, 0.8f, 1.5f}, {{"Rock"}, 30, 3.0f, 120.0f, 0.6f, 1.4f}};
    d.Seed = 20240601;
    return d;
}

Design Autumn() {
    Design d;
    d.File = "circuit2.json";
    d.Title = "Autumn Hills";
    // Flowing and wide: a fast right onto a rise, a left-right over the hilltop, a long back
    // straight down into the valley, and a sweeping infield back up to the line.
    const std::vector<Piece> pieces{
        Straight(150), Bend(126, 90, 3), Straight(150), Bend(94, -45), Bend(110, 90, 6), Straight(200),
        Bend(78, 45), Straight(420, 14), Bend(71, 90, 4), Straight(120), Bend(80, -60), Bend(130, 110, 7),
        Straight(80), Bend(94, 10), Straight(100), Bend(79, 30), Straight(200),
    };
    const Laid laid = LayOut(pieces, 13.0f, 16, 9);
    d.Road = laid.Road;
    d.Heights = {{0.0f, 0.0f}, {0.06f, 0.0f}, {0.20f, 9.0f}, {0.30f, 14.0f}, {0.40f, 8.0f}, {0.55f, -4.0f},
                 {0.66f, 0.0f}, {0.78f, 6.0f}, {0.90f, 0.0f}, {1.0f, 0.0f}};
    // A wet autumn day: rain under a low grey sky, the light flat and the shadows faint, the
    // distance lost in haze, and the asphalt dark and glossy with water.
    Look& s = d.Style;
    s.Falling = 1;
    s.FallRate = 1400.0f;
    s.DustColor = {0.36f, 0.30f, 0.22f, 0.30f};
    s.GradeTint = {1.0f, 0.99f, 0.98f, 1.0f};
    s.GradeSaturation = 0.95f;
    s.SkyTop = {0.40f, 0.43f, 0.48f, 1.0f};
    s.SkyHorizon = {0.66f, 0.67f, 0.68f, 1.0f};
    s.SkyGround = {0.42f, 0.40f, 0.36f, 1.0f};
    s.FogColor = {0.62f, 0.63f, 0.64f, 1.0f};
    s.AmbientSky = {0.66f, 0.68f, 0.72f, 1.0f};
    s.AmbientGround = {0.42f, 0.38f, 0.30f, 1.0f};
    s.AmbientIntensity = 0.75f;
    s.FogStartM = 50.0f;
    s.FogEndM = 460.0f;
    s.CloudCover = 0.95f;
    s.CloudShade = 0.55f;
    s.CloudColor = {0.60f, 0.62f, 0.65f, 1.0f};
    s.SunSize = 0.0f;
    s.Horizon = 1;
    s.HorizonHeight = 5.0f;
    s.HorizonColor = {0.44f, 0.42f, 0.38f, 1.0f};
    s.SunEuler = {40.0f, 60.0f, 0.0f};
    s.SunColor = {0.86f, 0.88f, 0.92f, 1.0f};
    s.SunIntensity = 0.6f;
    s.ShadowStrength = 0.4f;
    s.Asphalt = {0.15f, 0.15f, 0.16f, 1.0f};
    s.RoadSmoothness = 0.8;
    s.Shoulder = {0.42f, 0.46f, 0.20f, 1.0f};
    s.LandLow = {0.46f, 0.48f, 0.20f, 1.0f};
    s.LandHigh = {0.58f, 0.40f, 0.18f, 1.0f};
    s.RiseM = 8.0f;
    s.HillM = 18.0f;
    s.HillScaleM = 220.0f;
    s.KerbA = {0.90f, 0.50f, 0.10f, 1.0f};
    s.Scenery = {{{"AutumnTree", "AutumnTreeRed", "AutumnTreeGold"}, 300, 3.0f, 170.0f, 0.8f, 1.4f},
                 {{"Tree"}, 40, 10.0f, 170.0f, 0.9f, 1.3f},
                 {{"House"}, 12, 14.0f, 110.0f, 1.0f, 1.0f},
                 {{"Rock"}, 16, 4.0f, 100.0f, 0.6f, 1.2f}};
    d.Seed = 1021;
    return d;
}

Design Seaside() {
    Design d;
    d.File = "circuit3.json";
    d.Title = "Seaside";
    // Along the shore: a right onto the bridge over the bay, a crest and a right-hander at its
    // far end, a left-right into a slow banked corner, the coast road back and two long rights
    // onto the line.
    const std::vector<Piece> pieces{
        Straight(150), Bend(94, 90, 4), Straight(300), Bend(84, 60), Straight(100), Bend(52, 30), Straight(150),
        Bend(73, -60), Bend(94, 120, 6), Straight(250), Bend(63, 60), Straight(100), Bend(105, 60, 3), Straight(200),
    };
    const Laid laid = LayOut(pieces, 13.0f, 13, 9);
    d.Road = laid.Road;
    d.Bridges = {{At(laid, 2, 30.0f), At(laid, 2, laid.PieceStarts[3] - laid.PieceStarts[2] - 30.0f)}};
    const float mid = At(laid, 2, (laid.PieceStarts[3] - laid.PieceStarts[2]) * 0.5f);
    d.Heights = {{0.0f, 5.0f}, {0.06f, 5.0f}, {d.Bridges[0].x, 8.0f}, {mid, 13.0f}, {d.Bridges[0].y, 9.0f},
                 {0.42f, 4.0f}, {0.55f, 2.5f}, {0.70f, 9.0f}, {0.84f, 5.0f}, {1.0f, 5.0f}};
    d.BridgeFloorM = -10.0f;
    Look& s = d.Style;
    s.GroundTexture = "textures/Sand.png";
    s.DustColor = {0.80f, 0.72f, 0.56f, 0.45f};
    s.GradeTint = {0.98f, 1.0f, 1.03f, 1.0f};
    s.SkyTop = {0.18f, 0.50f, 0.88f, 1.0f};
    s.SkyHorizon = {0.74f, 0.88f, 0.98f, 1.0f};
    s.SkyGround = {0.20f, 0.40f, 0.52f, 1.0f};
    s.FogColor = {0.72f, 0.86f, 0.96f, 1.0f};
    s.AmbientSky = {0.64f, 0.76f, 0.90f, 1.0f};
    s.AmbientGround = {0.50f, 0.48f, 0.40f, 1.0f};
    s.FogStartM = 150.0f;
    s.FogEndM = 900.0f;
    s.CloudCover = 0.25f;
    s.SunEuler = {55.0f, 150.0f, 0.0f};
    s.SunIntensity = 1.2f;
    s.Shoulder = {0.80f, 0.74f, 0.56f, 1.0f};
    s.LandLow = {0.84f, 0.78f, 0.58f, 1.0f};
    s.LandHigh = {0.42f, 0.56f, 0.30f, 1.0f};
    s.RiseM = -2.0f;
    s.HillM = 16.0f;
    s.HillScaleM = 260.0f;
    s.SeaLevelM = 0.0f;
    s.KerbA = {0.12f, 0.36f, 0.78f, 1.0f};
    s.BarrierTop = {0.12f, 0.36f, 0.78f, 1.0f};
    s.Scenery = {{{"SeaHouse"}, 30, 8.0f, 90.0f, 0.9f, 1.2f},
                 {{"Rock"}, 50, 3.0f, 160.0f, 0.8f, 1.8f},
                 {{"Tree"}, 60, 6.0f, 160.0f, 0.8f, 1.2f}};
    d.Seed = 3303;
    return d;
}

Design Desert() {
    Design d;
    d.File = "circuit4.json";
    d.Title = "Desert Canyon";
    // Fast and open in a canyon: a long sweeper and a climb, a slow right at the top, a long run
    // down through an S into a tight banked hairpin, the longest straight back across the valley
    // floor, a left and two rights onto the line.
    const std::vector<Piece> pieces{
        Straight(150), Bend(140, 40, 4), Straight(250), Bend(70, 100, 3), Straight(150), Bend(73, -70),
        Bend(73, 70), Straight(300), Bend(63, 120, 8, 15), Straight(250), Bend(84, -40), Bend(122, 100, 5),
        Straight(150), Bend(77, 40), Straight(200),
    };
    const Laid laid = LayOut(pieces, 13.0f, 4, 9);
    d.Road = laid.Road;
    d.Heights = {{0.0f, 0.0f}, {0.05f, 0.0f}, {0.16f, 10.0f}, {0.26f, 18.0f}, {0.34f, 16.0f}, {0.46f, 6.0f},
                 {0.52f, 4.0f}, {0.64f, -4.0f}, {0.74f, 2.0f}, {0.86f, 5.0f}, {0.94f, 0.0f}, {1.0f, 0.0f}};
    d.AlternativeFrom = At(laid, 8, -20.0f);
    d.AlternativeTo = At(laid, 9, 10.0f);
    d.AlternativeShifts = 2;
    Look& s = d.Style;
    s.DustColor = {0.80f, 0.60f, 0.40f, 0.50f};
    s.GradeTint = {1.05f, 0.98f, 0.88f, 1.0f};
    s.GradeContrast = 1.06f;
    s.GroundTexture = "textures/Sand.png";
    s.SkyTop = {0.30f, 0.52f, 0.84f, 1.0f};
    s.SkyHorizon = {0.96f, 0.86f, 0.70f, 1.0f};
    s.SkyGround = {0.70f, 0.50f, 0.34f, 1.0f};
    s.FogColor = {0.94f, 0.82f, 0.66f, 1.0f};
    s.AmbientSky = {0.76f, 0.70f, 0.62f, 1.0f};
    s.AmbientGround = {0.64f, 0.46f, 0.30f, 1.0f};
    s.FogStartM = 160.0f;
    s.FogEndM = 950.0f;
    s.Horizon = 2;
    s.HorizonHeight = 6.0f;
    s.HorizonColor = {0.78f, 0.52f, 0.38f, 1.0f};
    s.SunEuler = {62.0f, -120.0f, 0.0f};
    s.SunColor = {1.0f, 0.94f, 0.80f, 1.0f};
    s.SunIntensity = 1.3f;
    s.Asphalt = {0.30f, 0.28f, 0.27f, 1.0f};
    s.Shoulder = {0.86f, 0.68f, 0.44f, 1.0f};
    s.LandLow = {0.88f, 0.68f, 0.44f, 1.0f};
    s.LandHigh = {0.66f, 0.32f, 0.20f, 1.0f};
    s.RiseM = 34.0f;
    s.RiseDistanceM = 60.0f;
    s.HillM = 18.0f;
    s.HillScaleM = 120.0f;
    s.Barrier = {0.80f, 0.76f, 0.70f, 1.0f};
    s.Scenery = {{{"Cactus"}, 140, 2.0f, 90.0f, 0.7f, 1.4f},
                 {{"SandRock"}, 70, 3.0f, 160.0f, 0.6f, 1.6f},
                 {{"Mesa"}, 16, 50.0f, 260.0f, 0.8f, 1.5f}};
    d.Seed = 4404;
    return d;
}

Design City() {
    Design d;
    d.File = "circuit5.json";
    d.Title = "City Night";
    // Streets at night: right-angle corners between blocks, narrow and walled, one banked bend,
    // a rise over a bridge and a dip under it, under street lights all the way.
    const std::vector<Piece> pieces{
        Straight(150, 13), Bend(39, 90), Straight(180), Bend(39, -90), Straight(120), Bend(47, 90),
        Straight(250), Bend(55, 90, 6), Straight(160), Bend(47, 45), Straight(100), Bend(47, -45),
        Straight(120), Bend(39, 90), Straight(200), Bend(47, 90, 0, 13), Straight(200, 13),
    };
    const Laid laid = LayOut(pieces, 11.5f, 16, 14);
    d.Road = laid.Road;
    d.Heights = {{0.0f, 0.0f}, {0.06f, 0.0f}, {0.22f, 5.0f}, {0.32f, 6.0f}, {0.45f, 0.0f}, {0.58f, -3.0f},
                 {0.70f, 1.0f}, {0.82f, 0.0f}, {1.0f, 0.0f}};
    d.AlternativeFrom = At(laid, 15, -30.0f);
    d.AlternativeTo = At(laid, 16, 12.0f);
    d.AlternativeShifts = 2;
    Look& s = d.Style;
    s.Headlights = true;
    s.LampLight = 2.2f;
    s.DustColor = {0.40f, 0.36f, 0.32f, 0.35f};
    s.GradeTint = {0.92f, 0.96f, 1.06f, 1.0f};
    s.GradeContrast = 1.1f;
    s.GroundTexture = "textures/Concrete.png";
    s.SkyTop = {0.02f, 0.03f, 0.08f, 1.0f};
    s.SkyHorizon = {0.14f, 0.12f, 0.20f, 1.0f};
    s.SkyGround = {0.05f, 0.05f, 0.07f, 1.0f};
    s.FogColor = {0.08f, 0.08f, 0.13f, 1.0f};
    s.AmbientSky = {0.30f, 0.32f, 0.46f, 1.0f};
    s.AmbientGround = {0.30f, 0.24f, 0.18f, 1.0f};
    s.AmbientIntensity = 0.55f;
    s.FogStartM = 60.0f;
    s.FogEndM = 520.0f;
    s.Horizon = 3;
    s.HorizonHeight = 7.0f;
    s.HorizonColor = {0.06f, 0.06f, 0.10f, 1.0f};
    s.HorizonLights = 1.0f;
    s.SunSize = 0.35f;
    s.SunEuler = {40.0f, 20.0f, 0.0f};
    s.SunColor = {0.62f, 0.68f, 0.90f, 1.0f};
    s.SunIntensity = 0.35f;
    s.ShadowStrength = 0.5f;
    s.Asphalt = {0.20f, 0.20f, 0.23f, 1.0f};
    s.KerbA = {0.90f, 0.85f, 0.20f, 1.0f};
    s.KerbB = {0.12f, 0.12f, 0.12f, 1.0f};
    s.Barrier = {0.62f, 0.62f, 0.64f, 1.0f};
    s.BarrierTop = {0.90f, 0.85f, 0.20f, 1.0f};
    s.Shoulder = {0.36f, 0.36f, 0.38f, 1.0f};
    s.ShoulderM = 4.0f;
    s.LandLow = {0.26f, 0.26f, 0.28f, 1.0f};
    s.LandHigh = {0.22f, 0.22f, 0.24f, 1.0f};
    s.Scenery = {{{"Building"}, 260, 5.0f, 110.0f, 1.0f, 1.0f, 14.0f, 52.0f}};
    s.Grandstands = 2;
    s.LampSpacingM = 30.0f;
    d.Seed = 5505;
    return d;
}

Design Snow() {
    Design d;
    d.File = "circuit6.json";
    d.Title = "Snow Peaks";
    // A mountain pass: a climb through two banked hairpins, a fast run across the slope, a long
    // descent into a right-left, and a slow corner back to the line. Narrow, the run-off icy.
    const std::vector<Piece> pieces{
        Straight(150, 13), Bend(84, 60, 3), Straight(150), Bend(58, -150, 8, 13), Straight(120), Bend(67, 160, 8, 13),
        Straight(200), Bend(96, 110, 4), Straight(250), Bend(73, 60), Bend(52, -30), Straight(150),
        Bend(70, 100, 5), Straight(100), Bend(78, 50), Straight(200, 13),
    };
    const Laid laid = LayOut(pieces, 11.0f, 8, 13);
    d.Road = laid.Road;
    d.Heights = {{0.0f, 0.0f}, {0.05f, 0.0f}, {0.14f, 8.0f}, {0.24f, 18.0f}, {0.34f, 26.0f}, {0.42f, 28.0f},
                 {0.52f, 20.0f}, {0.62f, 8.0f}, {0.70f, -2.0f}, {0.80f, 2.0f}, {0.92f, 0.0f}, {1.0f, 0.0f}};
    Look& s = d.Style;
    s.Falling = 2;
    s.DustColor = {0.94f, 0.96f, 1.0f, 0.60f};
    s.GradeTint = {0.96f, 0.99f, 1.05f, 1.0f};
    s.GroundTexture = "textures/Snow.png";
    s.SkyTop = {0.40f, 0.56f, 0.80f, 1.0f};
    s.SkyHorizon = {0.86f, 0.90f, 0.96f, 1.0f};
    s.SkyGround = {0.80f, 0.84f, 0.90f, 1.0f};
    s.FogColor = {0.84f, 0.88f, 0.94f, 1.0f};
    s.AmbientSky = {0.72f, 0.78f, 0.90f, 1.0f};
    s.AmbientGround = {0.70f, 0.72f, 0.78f, 1.0f};
    s.AmbientIntensity = 0.6f;
    s.FogStartM = 70.0f;
    s.FogEndM = 520.0f;
    s.CloudCover = 0.3f;
    s.Horizon = 2;
    s.HorizonHeight = 9.0f;
    s.HorizonColor = {0.70f, 0.74f, 0.82f, 1.0f};
    s.SunEuler = {32.0f, 100.0f, 0.0f};
    s.SunColor = {0.96f, 0.97f, 1.0f, 1.0f};
    s.SunIntensity = 1.0f;
    s.KerbA = {0.15f, 0.30f, 0.80f, 1.0f};
    s.Shoulder = {0.86f, 0.90f, 0.96f, 1.0f};
    s.ShoulderFriction = 0.45f;
    s.LandLow = {0.90f, 0.92f, 0.97f, 1.0f};
    s.LandHigh = {0.52f, 0.54f, 0.58f, 1.0f};
    s.RiseM = 40.0f;
    s.RiseDistanceM = 90.0f;
    s.HillM = 24.0f;
    s.HillScaleM = 160.0f;
    s.Scenery = {{{"SnowPine"}, 300, 3.0f, 170.0f, 0.8f, 1.5f},
                 {{"Rock"}, 50, 3.0f, 170.0f, 0.7f, 2.0f},
                 {{"Chalet"}, 8, 14.0f, 90.0f, 1.0f, 1.0f}};
    d.Seed = 6606;
    return d;
}

} // namespace

std::vector<Design> AllDesigns() { return {Forest(), Autumn(), Seaside(), Desert(), City(), Snow()}; }

} // namespace podium::circuits
