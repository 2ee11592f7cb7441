/*
 * Holds the GLSL text for the scene, shadow, sky, effect, post-processing and UI passes, without
 * version lines, which are put in front when a program is built. The shared fog, output and sky
 * functions are macros pasted ahead of the fragment bodies that call them. Passes that draw the
 * scene agree on one encoding: with HEADROOM, linear light is divided by the range and stored as
 * its square root, and the bright and composite passes square it and multiply by the range. With a
 * range of 4, linear 1.0 is stored as 0.5 and read back as 0.5 * 0.5 * 4 = 1.0.
 */
#include "platform/render/ShaderSources.h"

namespace podium::shaders {

namespace {
// Fog by distance, shared by every pass that draws into the scene; FOG_MODE (0 off, 1 linear,
// 2 exponential) is compiled in.
#define PODIUM_FOG_GLSL                                                                         \
    "uniform vec4 u_FogParams; // start, end, density\n"                                       \
    "float FogAmount(float distance) {\n"                                                      \
    "#if FOG_MODE == 1\n"                                                                      \
    "    return clamp((distance - u_FogParams.x) / max(u_FogParams.y - u_FogParams.x, 0.001), 0.0, 1.0);\n" \
    "#elif FOG_MODE == 2\n"                                                                    \
    "    float x = u_FogParams.z * distance;\n"                                                \
    "    return 1.0 - exp(-x * x);\n"                                                          \
    "#else\n"                                                                                  \
    "    return 0.0;\n"                                                                        \
    "#endif\n"                                                                                 \
    "}\n"
// How linear colour goes into the 8-bit scene target. Without HEADROOM it is the picture as
// shown, with a soft shoulder so that bright highlights roll off instead of clipping into flat
// white; with it the target keeps headroom up to u_OutputRange (lamps, the sun) for the
// post-processing's bloom and tone curve.
#define PODIUM_OUTPUT_GLSL                                                                      \
    "uniform float u_OutputRange;\n"                                                           \
    "vec3 EncodeOutput(vec3 linear) {\n"                                                       \
    "    linear = max(linear, vec3(0.0));\n"                                                   \
    "#ifdef HEADROOM\n"                                                                        \
    "    return sqrt(min(linear / u_OutputRange, vec3(1.0)));\n"                               \
    "#else\n"                                                                                  \
    "    vec3 over = max(linear - 0.75, 0.0);\n"                                               \
    "    return sqrt(min(linear, 0.75) + 0.25 * (1.0 - exp(-over * 4.0)));\n"                  \
    "#endif\n"                                                                                 \
    "}\n"
// Shared by the lit meshes (reflections, fog) and the sky pass, so that far geometry melts into
// the horizon.
#define PODIUM_SKY_GLSL                                                                         \
    PODIUM_FOG_GLSL                                                                             \
    PODIUM_OUTPUT_GLSL                                                                          \
    "uniform vec3 u_SkyTop;\n"                                                                  \
    "uniform vec3 u_SkyHorizon;\n"                                                              \
    "uniform vec3 u_SkyGround;\n"                                                               \
    "uniform vec3 u_FogColor;\n"                                                                \
    "vec3 SkyGradient(vec3 d) {\n"                                                              \
    "    float h = d.y;\n"                                                                      \
    "    if (h >= 0.0) return mix(u_SkyHorizon, u_SkyTop, sqrt(clamp(h, 0.0, 1.0)));\n"     \
    "    return mix(u_SkyHorizon, u_SkyGround, sqrt(clamp(-h * 4.0, 0.0, 1.0)));\n"          \
    "}\n"
} // namespace

// The lit meshes. Each feature is compiled in only for the draws that use it (TEXTURED,
// VERTEX_COLORS, UNLIT, SHADOW_TAPS 0/1/4/9, GLOSSY, LOCAL_LIGHTS, FOG_MODE, HEADROOM): a software
// rasteriser runs both sides of a branch for every pixel, so a feature skipped by a uniform would
// still be paid for.
const char* const k_LitVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewProjection;
uniform mat4 u_ShadowMatrix;     // world to shadow map texture space
uniform float u_ShadowOffset;    // metres along the normal, against self-shadowing
uniform vec3 u_SunDirection;     // towards the sun
out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_ShadowCoord;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPosition = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_UV = a_UV;
#if SHADOW_TAPS > 0
    // The sun's projection is orthographic, so its coordinates interpolate exactly. Surfaces the
    // sun grazes are pushed further off along their normal (a slope-scaled bias): they span more
    // depth per shadow texel.
    vec3 n = length(v_Normal) > 0.0 ? normalize(v_Normal) : vec3(0.0);
    float cosine = clamp(abs(dot(n, u_SunDirection)), 0.0, 1.0);
    float slope = sqrt(1.0 - cosine * cosine);
    v_ShadowCoord = (u_ShadowMatrix * vec4(world.xyz + n * (u_ShadowOffset * (0.6 + 1.4 * slope)), 1.0)).xyz;
#else
    v_ShadowCoord = vec3(0.0);
#endif
    // Vertex colours are authored like material colours, gamma-encoded.
    v_Color = vec4(a_Color.rgb * a_Color.rgb, a_Color.a);
    gl_Position = u_ViewProjection * world;
}
)";

// Lighting is summed in linear colour, then emission, fog and encoding follow in that order, so
// fog also covers glowing surfaces. Local lights join the ambient term, which keeps the sun's
// shadow from darkening them, while the sun's highlight is scaled by the shadowed diffuse. At half
// its range a light facing the surface gives 0.75 * 0.75 / (1 + 2) = 0.1875 of its colour. Points
// outside the shadow map count as lit, and with a fade distance of 80 and length of 20 the shadow
// has half its strength at 70. The clear coat starts at smoothness 0.55 and is full at 0.95.
const char* const k_LitFragment = PODIUM_SKY_GLSL R"(
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_ShadowCoord;
layout(location = 0) out vec4 o_Color;

uniform vec4 u_BaseColor;        // linear, alpha = opacity
uniform vec3 u_Emission;         // linear, intensity applied
uniform float u_Smoothness;
uniform float u_SpecularPower;   // Blinn-Phong exponent from the smoothness
uniform float u_Metallic;
uniform sampler2D u_Texture;

uniform vec3 u_SunDirection;     // towards the sun
uniform vec3 u_SunColor;         // linear, intensity applied
uniform vec3 u_AmbientSky;
uniform vec3 u_AmbientGround;
uniform vec3 u_CameraPosition;

// Point and spot lights that reach this draw (street lamps, headlights), nearest first; no shadows.
uniform int u_LightCount;
uniform vec4 u_LightPosition[8];   // xyz, w: 1 / range
uniform vec4 u_LightColor[8];      // linear, intensity and fade applied; w: cosine of a spot's outer edge (-2: a point light)
uniform vec4 u_LightAxis[8];       // a spot's direction; w: cosine of its inner edge

uniform sampler2DShadow u_ShadowMap;
uniform vec4 u_ShadowParams;     // strength, texel size
uniform vec2 u_ShadowFade;       // distance, fade length

// Percentage-closer filtering: every lookup compares four texels and blends them bilinearly, so
// a ring of lookups one texel apart gives a tent filter whose edge has no steps. Draws far off,
// where an edge covers few pixels, are given fewer taps.
float SunShadow(float viewDistance) {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    vec3 c = v_ShadowCoord;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float t = u_ShadowParams.y;
#if SHADOW_TAPS == 1
    float lit = texture(u_ShadowMap, c);
#elif SHADOW_TAPS == 4
    float lit = texture(u_ShadowMap, vec3(c.xy + vec2(-1.0, -0.5) * t, c.z));
    lit += texture(u_ShadowMap, vec3(c.xy + vec2(0.5, -1.0) * t, c.z));
    lit += texture(u_ShadowMap, vec3(c.xy + vec2(-0.5, 1.0) * t, c.z));
    lit += texture(u_ShadowMap, vec3(c.xy + vec2(1.0, 0.5) * t, c.z));
    lit *= 0.25;
#else
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(u_ShadowMap, vec3(c.xy + vec2(float(x), float(y)) * (1.2 * t), c.z));
    lit /= 9.0;
#endif
    float fade = clamp((u_ShadowFade.x - viewDistance) / max(u_ShadowFade.y, 0.001), 0.0, 1.0);
    return mix(1.0, lit, u_ShadowParams.x * fade);
#endif
}

#ifdef LOCAL_LIGHTS
// Light that falls on the surface from the local lights. Their falloff reaches zero at the range,
// so a light that is not picked adds nothing where it would have stopped anyway. The loop runs
// as often as the uniform count says, which costs a software rasteriser only the lights given.
vec3 LocalLight(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < u_LightCount; ++i) {
        vec3 toLight = u_LightPosition[i].xyz - v_WorldPosition;
        float d = length(toLight);
        float x = min(d * u_LightPosition[i].w, 1.0);
        vec3 l = toLight / max(d, 0.001);
        float window = 1.0 - x * x;
        float amount = window * window / (1.0 + 8.0 * x * x) * max(dot(n, l), 0.0);
        // Point lights carry an outer edge of -2, which the smoothstep turns into 1.
        amount *= smoothstep(u_LightColor[i].w, u_LightAxis[i].w, dot(-l, u_LightAxis[i].xyz));
        sum += u_LightColor[i].rgb * amount;
    }
    return sum;
}
#endif

void main() {
    vec4 albedo = u_BaseColor;
#ifdef TEXTURED
    // Pictures are painted gamma-encoded, like the colours.
    vec4 t = texture(u_Texture, v_UV);
    albedo *= vec4(t.rgb * t.rgb, t.a);
#endif
#ifdef VERTEX_COLORS
    albedo *= v_Color;
#endif

    vec3 toCamera = u_CameraPosition - v_WorldPosition;
    float viewDistance = length(toCamera);
#ifdef UNLIT
    vec3 color = albedo.rgb;
#else
    vec3 v = toCamera / max(viewDistance, 0.0001);
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    float nDotL = dot(n, u_SunDirection);
    float diffuse = max(nDotL, 0.0);
#if SHADOW_TAPS > 0
    diffuse *= nDotL > 0.0 ? SunShadow(viewDistance) : 0.0;
#endif
    vec3 ambient = mix(u_AmbientGround, u_AmbientSky, n.y * 0.5 + 0.5);
    vec3 diffuseColor = albedo.rgb * (1.0 - u_Metallic);
#ifdef LOCAL_LIGHTS
    ambient += LocalLight(n);
#endif
    vec3 color = diffuseColor * (ambient + u_SunColor * diffuse) + albedo.rgb * u_Metallic * ambient * 0.5;
#ifdef GLOSSY
    // Matte surfaces (most of a low-poly scene) are built without the highlights and the sky reflection.
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, u_Metallic);
    vec3 h = normalize(u_SunDirection + v);
    float nDotH = max(dot(n, h), 0.0);
    // A broad sheen from the surface, capped so that a flat panel facing the sun does not
    // turn into one white patch...
    float sheen = pow(nDotH, min(u_SpecularPower, 96.0)) * min(u_SpecularPower + 8.0, 104.0) / 40.0;
    vec3 highlight = specularColor * sheen * u_Smoothness;
    float f = 1.0 - max(dot(n, v), 0.0);
    float fresnel = f * f * f * f * f;
    // ...and on glossy paint and glass a clear coat over it: a small sharp glint of the
    // sun and the sky seen in it, strongest at grazing angles.
    float coat = clamp((u_Smoothness - 0.55) * 2.5, 0.0, 1.0);
    float glint = pow(nDotH, 900.0) * 2.5;
    highlight += vec3(glint * coat * (0.04 + 0.96 * fresnel) * 4.0);
    vec3 sky = SkyGradient(reflect(-v, n));
    color += u_SunColor * highlight * diffuse
           + sky * mix(specularColor, vec3(1.0), fresnel) * u_Smoothness * u_Smoothness * 0.6
           + sky * coat * (0.03 + 0.5 * fresnel);
#endif
#endif
    color += u_Emission;
#if FOG_MODE > 0
    color = mix(color, u_FogColor, FogAmount(viewDistance));
#endif
    o_Color = vec4(EncodeOutput(color), albedo.a);
}
)";

// Places a mesh in the light's clip space for the shadow map. The position is the one input, so a
// caster blocks light with its whole triangles, whatever its texture or opacity. The brackets make
// this two matrix by vector products instead of a full matrix product for each vertex. The lit
// vertex shader looks the result up through u_ShadowMatrix, so both matrices must describe the
// same light view, or shadows shift away from their casters. The push along the normal against
// self-shadowing is made at that lookup, so the depths stored here are those of the true surface.
const char* const k_DepthVertex = R"(
layout(location = 0) in vec3 a_Position;
uniform mat4 u_Model;
uniform mat4 u_LightViewProjection;
void main() {
    gl_Position = u_LightViewProjection * (u_Model * vec4(a_Position, 1.0));
}
)";

// The body is empty because the rasteriser writes the fragment's depth by itself, and depth is all
// this pass has to leave behind. The stage still has to exist, since a program build compiles and
// links both a vertex and a fragment shader, and GLSL ES programs cannot draw without one. No
// colour output is declared, so a target with depth alone is enough. With neither a discard nor a
// write to gl_FragDepth, the driver remains free to test depth before shading; adding either one
// would usually cost that.
const char* const k_DepthFragment = R"(
void main() {}
)";

// Depth texel for texel from another depth texture, moved by u_Offset texels. A depth blit does
// the same, but some software drivers do it as a slow copy on the calling thread.
const char* const k_DepthCopyFragment = R"(
uniform highp sampler2D u_Depth;
uniform vec2 u_Offset;
void main() {
    gl_FragDepth = texelFetch(u_Depth, ivec2(gl_FragCoord.xy + u_Offset), 0).r;
}
)";

// One triangle that covers the screen; v_UV runs 0..1 over it.
const char* const k_FullScreenVertex = R"(
out vec2 v_UV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_UV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The same triangle for the sky, drawn at the far plane after the opaque meshes, so only pixels
// that nothing covers are shaded; each corner carries its view ray, which interpolates exactly.
// The circuit's layers are compiled in (SUN, CLOUDS, HORIZON 0-3 for none, hills, mountains or a
// city, WINDOW_LIGHTS, FOG_MODE, HEADROOM), as for the lit meshes.
const char* const k_SkyVertex = R"(
uniform mat4 u_InverseViewProjection;
out vec3 v_Ray;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = u_InverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 b = u_InverseViewProjection * vec4(p, 1.0, 1.0);
    v_Ray = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The layers go on from back to front: gradient, sun, clouds, fog, then the skyline, which
// therefore hides the sun and carries its own haze. Cover 0.4 with sharpness 4 makes clouds start
// at noise 0.6 and reach full cover at 0.85. The azimuth is divided by a full turn and shifted to
// run from 0 to 1. The skyline is worked out only below 2.3 times the horizon height, which must
// stay above the tallest shape: a tall tower reaches at most 2.2 times it. Raising that factor
// means raising the limit, or the towers lose their tops.
const char* const k_SkyFragment = PODIUM_SKY_GLSL R"(
in vec3 v_Ray;
layout(location = 0) out vec4 o_Color;
uniform vec3 u_SunDirection;
uniform vec3 u_SunColor;
uniform float u_SunSize;        // 0: no sun disc
uniform vec4 u_Clouds;          // cover 0..1 (0: none), scale, sharpness, shade
uniform vec3 u_CloudColor;      // linear, lit side
uniform vec4 u_Horizon;         // style (0 none, 1 hills, 2 mountains, 3 city), height (rad), seed, window lights
uniform vec3 u_HorizonColor;    // linear

float Hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

// The silhouette's height above the horizon (radians) at an azimuth (0..1 round the circle).
float Skyline(float a, float height, float seed) {
    float x = a * 64.0 + seed * 17.0;
#if HORIZON == 1
    float h = Noise(vec2(x * 0.35, seed)) * 0.65 + Noise(vec2(x * 1.1, seed + 3.0)) * 0.35;
    return height * (0.25 + 0.75 * h);
#elif HORIZON == 2
    float ridge = 1.0 - abs(Noise(vec2(x * 0.5, seed)) * 2.0 - 1.0);
    float h = ridge * 0.6 + Noise(vec2(x * 2.0, seed + 5.0)) * 0.3 + Noise(vec2(x * 7.0, seed + 9.0)) * 0.1;
    return height * h * h * 1.4;
#else
    // Towers of stepped heights, a few of them tall.
    float block = floor(x * 6.0);
    float r = Hash(vec2(block, seed));
    float tall = r > 0.86 ? 2.2 : 1.0;
    return height * (0.2 + 0.8 * Hash(vec2(block, seed + 1.0))) * tall * step(0.12, r);
#endif
}

void main() {
    vec3 d = normalize(v_Ray);
    vec3 color = SkyGradient(d);
    float sunAmount = max(dot(d, u_SunDirection), 0.0);
#ifdef SUN
    {
        float c = sunAmount;
        float disc = smoothstep(1.0 - u_SunSize * 0.0008, 1.0 - u_SunSize * 0.0006, c);
        float c2 = c * c, c4 = c2 * c2, c8 = c4 * c4, c16 = c8 * c8, c64 = c16 * c16 * c16 * c16;
        color += u_SunColor * (disc * 3.0 + c64 * 0.25 + c4 * c2 * 0.08);
    }
#endif
#ifdef CLOUDS
    // Clouds on a flat layer overhead, thinning towards the horizon where they would pile up.
    if (d.y > 0.01) {
        vec2 p = d.xz / (d.y + 0.08) * u_Clouds.y;
        float n = Noise(p) * 0.55 + Noise(p * 2.3 + 7.1) * 0.3 + Noise(p * 5.1 + 3.7) * 0.15;
        float cover = smoothstep(1.0 - u_Clouds.x, 1.0 - u_Clouds.x + 1.0 / max(u_Clouds.z, 1.0), n);
        cover *= smoothstep(0.01, 0.15, d.y);
        float light = 1.0 - u_Clouds.w * smoothstep(0.3, 1.0, n);
        vec3 cloud = u_CloudColor * light + u_SunColor * pow(sunAmount, 8.0) * 0.35;
        color = mix(color, cloud, cover * 0.92);
    }
#endif
#if FOG_MODE > 0
    // Fog thickens towards the horizon, the colour that distant geometry fades into.
    color = mix(color, u_FogColor, 1.0 - smoothstep(-0.02, 0.22, d.y));
#endif
#if HORIZON > 0
    // Distant scenery: a silhouette against the sky, hazed by the air in between.
    if (d.y < u_Horizon.y * 2.3) {
        float a = atan(d.x, d.z) * 0.15915494 + 0.5;
        float top = Skyline(a, u_Horizon.y, u_Horizon.z);
        float elevation = asin(clamp(d.y, -1.0, 1.0));
        if (elevation < top) {
            vec3 land = u_HorizonColor;
#if HORIZON == 2
            // Snow on the peaks.
            land = mix(land, u_CloudColor * 1.1, smoothstep(0.62, 0.8, elevation / max(u_Horizon.y, 0.001)));
#endif
#if HORIZON == 3 && defined(WINDOW_LIGHTS)
            vec2 cell = floor(vec2(a * 4000.0, elevation * 600.0));
            land += vec3(1.0, 0.8, 0.45) * u_Horizon.w * step(0.72, Hash(cell + u_Horizon.z)) * step(0.5, fract(a * 4000.0));
#endif
            float haze = 0.35 + 0.4 * (1.0 - clamp(elevation / max(u_Horizon.y, 0.001), 0.0, 1.0));
            color = mix(land, u_FogColor, haze);
        }
    }
#endif
    o_Color = vec4(EncodeOutput(color), 1.0);
}
)";

// Particles and lines: camera-facing quads built on the CPU, coloured per vertex. SOFT (0 hard
// quads, 1 round sprites, 2 soft patches), FOG_FADES (fog thins the effect out instead of tinting
// it) and FOG_MODE are compiled in.
const char* const k_EffectVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_ViewProjection;
out vec3 v_WorldPosition;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_WorldPosition = a_Position;
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}
)";

// Vertex colours arrive already gamma-encoded, so they are mixed with an encoded fog colour and
// are not passed through EncodeOutput. Dividing by the square root of the range puts them on the
// scene's scale: with a range of 4, a full 1.0 is written as 0.5, just as the lit meshes store
// linear 1.0. The max keeps a range below 1 from brightening them. A round sprite is solid to a
// quarter of its radius and at half its alpha at 0.625. Linear fog from 100 to 300 is 0.5 at 200,
// which halves the alpha with FOG_FADES and otherwise tints halfway.
const char* const k_EffectFragment = PODIUM_FOG_GLSL R"(
in vec3 v_WorldPosition;
in vec2 v_UV;
in vec4 v_Color;
layout(location = 0) out vec4 o_Color;
uniform vec3 u_CameraPosition;
uniform vec3 u_FogColorEncoded;
uniform float u_OutputRange;    // as the lit meshes: headroom kept for post-processing
void main() {
    vec4 color = v_Color;
#if SOFT == 1
    float r = length(v_UV * 2.0 - 1.0);
    color.a *= 1.0 - smoothstep(0.25, 1.0, r);
#elif SOFT == 2
    // Darkest under the middle, fading out well before the patch's edge; UV runs 0..1.
    vec2 q = abs(v_UV * 2.0 - 1.0);
    vec2 e = smoothstep(vec2(1.0), vec2(0.35), q);
    color.a *= e.x * e.y;
#endif
#if FOG_MODE > 0
    float fog = FogAmount(length(u_CameraPosition - v_WorldPosition));
#ifdef FOG_FADES
    color.a *= 1.0 - fog;
#else
    color.rgb = mix(color.rgb, u_FogColorEncoded, fog);
#endif
#endif
    if (color.a <= 0.002) discard;
    o_Color = vec4(color.rgb * inversesqrt(max(u_OutputRange, 1.0)), color.a);
}
)";

// The scene to the frame. Without POST a plain copy (the scene is already as shown); with it:
// BLOOM, exposure and a filmic tone curve over the scene's headroom, then the grade (contrast,
// saturation, tint) and a vignette. ANTIALIAS smooths the edges either way.
const char* const k_CompositeFragment = R"(
in vec2 v_UV;
layout(location = 0) out vec4 o_Color;
uniform sampler2D u_Scene;
uniform sampler2D u_Bloom;
uniform vec2 u_TexelSize;       // of the scene
uniform float u_Range;          // the scene's headroom (see EncodeOutput)
uniform float u_BloomIntensity;
uniform float u_Exposure;
uniform float u_Contrast;
uniform float u_Saturation;
uniform vec3 u_Tint;
uniform float u_Vignette;
uniform float u_Aspect;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// With the scene the frame's size (SAME_SIZE) each pixel and its corners are whole texels, read
// without filtering, which costs a software sampler less.
#ifdef SAME_SIZE
vec3 SceneAt(vec2 uv, ivec2 offset) {
    ivec2 last = textureSize(u_Scene, 0) - 1;
    return texelFetch(u_Scene, clamp(ivec2(gl_FragCoord.xy) + offset, ivec2(0), last), 0).rgb;
}
#else
vec3 SceneAt(vec2 uv, ivec2 offset) { return texture(u_Scene, uv + vec2(offset) * u_TexelSize).rgb; }
#endif
// Blends along the edge that runs through the pixel, found from the luma of its four corners.
// FXAA-style, from the picture's own contrast.
vec3 SmoothedScene(vec2 uv) {
    vec3 m = SceneAt(uv, ivec2(0));
#ifndef ANTIALIAS
    return m;
#else
    vec2 t = u_TexelSize;
    float nw = Luma(SceneAt(uv, ivec2(-1, -1)));
    float ne = Luma(SceneAt(uv, ivec2(1, -1)));
    float sw = Luma(SceneAt(uv, ivec2(-1, 1)));
    float se = Luma(SceneAt(uv, ivec2(1, 1)));
    float lm = Luma(m);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.04, hi * 0.125)) return m;
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 0.0078125);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * t;
    vec3 a = 0.5 * (texture(u_Scene, uv - dir * 0.1667).rgb + texture(u_Scene, uv + dir * 0.1667).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(u_Scene, uv - dir * 0.5).rgb + texture(u_Scene, uv + dir * 0.5).rgb);
    float lb = Luma(b);
    return (lb < lo || lb > hi) ? a : b;
#endif
}

void main() {
#ifndef POST
    o_Color = vec4(SmoothedScene(v_UV), 1.0);
#else
    vec3 e = SmoothedScene(v_UV);
    vec3 c = e * e * u_Range;
#ifdef BLOOM
    c += texture(u_Bloom, v_UV).rgb * u_BloomIntensity;
#endif
    // A fitted filmic curve; the 0.8 keeps the middle tones where the plain picture has them.
    c *= u_Exposure * 0.8;
    c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
    c = sqrt(c);
    c = (c - 0.5) * u_Contrast + 0.5;
    float luma = Luma(c);
    c = mix(vec3(luma), c, u_Saturation) * u_Tint;
    vec2 q = (v_UV - 0.5) * vec2(u_Aspect, 1.0);
    float edge = smoothstep(0.45, 1.1, length(q));
    c *= 1.0 - u_Vignette * edge;
    o_Color = vec4(clamp(c, 0.0, 1.0), 1.0);
#endif
}
)";

// Bloom: the part of the picture brighter than white, in linear light, downsampled...
const char* const k_BrightFragment = R"(
in vec2 v_UV;
layout(location = 0) out vec4 o_Color;
uniform sampler2D u_Source;
uniform vec2 u_TexelSize;
uniform float u_Threshold;      // linear brightness where the glow starts
uniform float u_Range;
vec3 Linear(vec2 uv) { vec3 e = texture(u_Source, uv).rgb; return e * e * u_Range; }
void main() {
    vec3 c = Linear(v_UV + vec2(-0.5, -0.5) * u_TexelSize);
    c += Linear(v_UV + vec2(0.5, -0.5) * u_TexelSize);
    c += Linear(v_UV + vec2(-0.5, 0.5) * u_TexelSize);
    c += Linear(v_UV + vec2(0.5, 0.5) * u_TexelSize);
    c *= 0.25;
    float brightness = max(c.r, max(c.g, c.b));
    float keep = max(brightness - u_Threshold, 0.0) / max(brightness, 0.001);
    o_Color = vec4(c * keep, 1.0);
}
)";

// ...then blurred, one direction per pass.
const char* const k_BlurFragment = R"(
in vec2 v_UV;
layout(location = 0) out vec4 o_Color;
uniform sampler2D u_Source;
uniform vec2 u_Step;
void main() {
    vec3 c = texture(u_Source, v_UV).rgb * 0.227;
    c += texture(u_Source, v_UV + u_Step * 1.385).rgb * 0.316;
    c += texture(u_Source, v_UV - u_Step * 1.385).rgb * 0.316;
    c += texture(u_Source, v_UV + u_Step * 3.231).rgb * 0.070;
    c += texture(u_Source, v_UV - u_Step * 3.231).rgb * 0.070;
    o_Color = vec4(c, 1.0);
}
)";

// Maps pixels counted from the top left to clip space, which has y pointing up, hence the reversed
// sign on y. On a 1280 by 720 screen, (0, 0) becomes (-1, 1) and (320, 180) becomes (-0.5, 0.5).
// DrawUi flips its clip boxes for the same reason, so the two must keep the same origin. Depth is
// a constant 0 and the depth test is off in that pass, so the order of the batches alone decides
// what lies on top. The attribute locations differ from those of the meshes: UV is at 1 and colour
// at 2.
const char* const k_UiVertex = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
uniform vec2 u_ScreenSize;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = vec4(a_Position.x / u_ScreenSize.x * 2.0 - 1.0, 1.0 - a_Position.y / u_ScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// Multiplies without squaring or encoding, unlike the lit meshes, because the UI is blended
// straight onto the frame in the colours as shown. The sample is always multiplied in, so a plain
// coloured shape needs a white texture bound, and a white vertex colour shows the picture
// unchanged. Alpha multiplies too: a half transparent texel under a half transparent vertex colour
// gives 0.25. The colour is left unmultiplied by that alpha, because the blend function in DrawUi
// does it; doing it here as well would darken soft edges.
const char* const k_UiFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
layout(location = 0) out vec4 o_Color;
uniform sampler2D u_Texture;
void main() {
    o_Color = texture(u_Texture, v_UV) * v_Color;
}
)";

} // namespace podium::shaders
