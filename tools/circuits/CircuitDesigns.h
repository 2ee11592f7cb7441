#pragma once
// What each circuit is: its course (laid out as straights and bends, or as control points), its
// height profile, its alternative line, and its look (sky, light, fog, land, colours, scenery).
// The builder in main.cpp turns a design into a level file.
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace podium::circuits {

// A piece of a course: a straight (Turn 0) or a bend of constant radius turning Turn degrees
// (positive to the right) over Length metres. Bank is the bend's camber in degrees, leaning into
// the bend; Width 0 keeps the course's width.
struct Piece {
    float Length = 0.0f;
    float Turn = 0.0f;
    float Bank = 0.0f;
    float Width = 0.0f;
};
inline Piece Straight(float length, float width = 0.0f) { return {length, 0.0f, 0.0f, width}; }
inline Piece Bend(float length, float turn, float bank = 0.0f, float width = 0.0f) { return {length, turn, bank, width}; }

// Control points of the road with their widths and banks (degrees, down to the right).
struct Course {
    std::vector<Vector3> Points;
    std::vector<float> Widths;
    std::vector<float> Banks;
};

// Scenery of some kinds scattered over the land, between two distances from the run-off's edge.
struct Scatter {
    std::vector<std::string> Kinds;
    int Count = 0;
    float NearM = 6.0f;
    float FarM = 150.0f;
    float ScaleMin = 0.8f;
    float ScaleMax = 1.3f;
    float SpanMin = 0.0f;   // for kinds sized by their span (city blocks: their height)
    float SpanMax = 0.0f;
};

struct Look {
    // Sky, ambient light and fog.
    Color SkyTop, SkyHorizon, SkyGround, FogColor, AmbientSky, AmbientGround;
    float AmbientIntensity = 0.55f;
    float FogStartM = 80.0f, FogEndM = 650.0f;
    float SunSize = 1.0f;
    // Clouds and the distant scenery drawn in the sky.
    float CloudCover = 0.0f;
    float CloudShade = 0.35f;
    Color CloudColor{0.96f, 0.97f, 1.0f, 1.0f};
    int Horizon = 0;                 // the renderer's HorizonStyle: 0 none, 1 hills, 2 mountains, 3 city
    float HorizonHeight = 4.0f;      // degrees
    Color HorizonColor{0.42f, 0.50f, 0.48f, 1.0f};
    // The colour grade that post-processing gives the circuit.
    float GradeContrast = 1.0f, GradeSaturation = 1.0f;
    Color GradeTint{1.0f, 1.0f, 1.0f, 1.0f};
    std::string GroundTexture = "textures/Grass.png";   // laid over the land's colours
    float HorizonLights = 0.0f;
    // The sun (or the moon): where it shines from and how.
    Vector3 SunEuler{50.0f, -30.0f, 0.0f};
    Color SunColor{1.0f, 0.96f, 0.88f, 1.0f};
    float SunIntensity = 1.1f;
    float ShadowStrength = 0.75f;
    // The road and the land.
    Color Asphalt{0.24f, 0.24f, 0.26f, 1.0f};
    double RoadSmoothness = 0.2;   // wet asphalt is glossier and shows the sky at a grazing angle
    Color KerbA{0.80f, 0.08f, 0.06f, 1.0f}, KerbB{0.95f, 0.95f, 0.95f, 1.0f};
    Color Barrier{0.72f, 0.74f, 0.78f, 1.0f}, BarrierTop{0.85f, 0.20f, 0.12f, 1.0f};
    Color Shoulder{0.25f, 0.50f, 0.18f, 1.0f};
    Color LandLow{0.25f, 0.50f, 0.18f, 1.0f}, LandHigh{0.20f, 0.40f, 0.16f, 1.0f};
    float RiseM = 0.0f, RiseDistanceM = 80.0f, HillM = 0.0f, HillScaleM = 150.0f;
    float ShoulderM = 5.0f;   // run-off between kerb and barrier
    float RoadFriction = 1.0f;
    float ShoulderFriction = 0.7f;
    // Scenery.
    std::vector<Scatter> Scenery;
    int Grandstands = 2;
    float LampSpacingM = 0.0f;   // street lights along both sides; 0: none
    float SeaLevelM = -1.0e9f;   // water below this height, where the land is lower; far below: none
    Color LampGlow{1.0f, 0.82f, 0.50f, 1.0f};
    float LampGlowIntensity = 1.6f;
    float LampLight = 0.0f;          // how brightly each street light lights the road; 0: only its glow
    // Effects: what falls from the sky (0 nothing, 1 rain, 2 snow), what the tyres throw up off
    // the road, and whether the cars drive with their headlights on.
    int Falling = 0;
    float FallRate = 500.0f;   // drops or flakes a second around the camera
    Color DustColor{0.50f, 0.42f, 0.30f, 0.40f};
    bool Headlights = false;
};

struct Design {
    std::string File;           // under levels/
    std::string Title;
    Course Road;
    std::vector<Vector2> Heights;   // (fraction of the lap from the line, metres), in order; eased between
    // The alternative line: the main line's nodes over this part of the lap moved sideways by
    // Shifts runs of 2 m (positive: to the right).
    float AlternativeFrom = 0.0f, AlternativeTo = 0.0f;
    int AlternativeShifts = 0;
    std::vector<Vector2> Bridges;   // parts of the lap (fractions) carried over water on piers
    float BridgeFloorM = -12.0f;
    Look Style;
    uint32_t Seed = 1;
};

// The career, in order of rising difficulty.
std::vector<Design> AllDesigns();

} // namespace podium::circuits
