#include "platform/render/ShaderSources.h"

namespace podium::shaders {

namespace {
// Shared by the lit meshes (reflections, fog) and the sky pass, so that far geometry melts into
// the horizon.
// Fog by distance, shared by every pass that draws into the scene.
#define PODIUM_FOG_GLSL                                                                         \
    "uniform vec4 u_FogParams; // start, end, density, mode (0 off, 1 linear, 2 exponential)\n" \
    "float FogAmount(float distance) {\n"                                                       \
    "    if (u_FogParams.w < 0.5) return 0.0;\n"                                                \
    "    if (u_FogParams.w < 1.5)\n"                                                            \
    "        return clamp((distance - u_FogParams.x) / max(u_FogParams.y - u_FogParams.x, 0.001), 0.0, 1.0);\n" \
    "    float x = u_FogParams.z * distance;\n"                                                 \
    "    return 1.0 - exp(-x * x);\n"                                                           \
    "}\n"
// Shared by the lit meshes (reflections, fog) and the sky pass, so that far geometry melts into
// the horizon.
#define PODIUM_SKY_GLSL                                                                         \
    PODIUM_FOG_GLSL                                                                             \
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
    // The sun's projection is orthographic, so its coordinates interpolate exactly.
    vec3 offsetNormal = length(v_Normal) > 0.0 ? normalize(v_Normal) : vec3(0.0);
    v_ShadowCoord = (u_ShadowMatrix * vec4(world.xyz + offsetNormal * u_ShadowOffset, 1.0)).xyz;
    // Vertex colours are authored like material colours, gamma-encoded.
    v_Color = vec4(a_Color.rgb * a_Color.rgb, a_Color.a);
    gl_Position = u_ViewProjection * world;
}
)";

const char* const k_LitFragment = PODIUM_SKY_GLSL R"(
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_ShadowCoord;
layout(location = 0) out vec4 o_Color;

uniform vec4 u_BaseColor;        // linear, alpha = opacity
uniform vec3 u_Emission;         // linear, intensity applied
uniform int u_Flags;             // 1 texture, 2 vertex colours, 4 unlit, 8 receives shadows
uniform float u_Smoothness;
uniform float u_SpecularPower;   // Blinn-Phong exponent from the smoothness
uniform float u_Metallic;
uniform sampler2D u_Texture;

uniform vec3 u_SunDirection;     // towards the sun
uniform vec3 u_SunColor;         // linear, intensity applied
uniform vec3 u_AmbientSky;
uniform vec3 u_AmbientGround;
uniform vec3 u_CameraPosition;

uniform sampler2DShadow u_ShadowMap;
uniform vec4 u_ShadowParams;     // strength, texel size, taps (1 or 4), on
uniform vec2 u_ShadowFade;       // distance, fade length

float SunShadow(float viewDistance) {
    if (u_ShadowParams.w < 0.5 || (u_Flags & 8) == 0) return 1.0;
    vec3 c = v_ShadowCoord;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float lit;
    if (u_ShadowParams.z < 2.0) {
        lit = texture(u_ShadowMap, c);
    } else {
        float t = u_ShadowParams.y;
        lit = texture(u_ShadowMap, vec3(c.xy + vec2(-0.75, -0.75) * t, c.z));
        lit += texture(u_ShadowMap, vec3(c.xy + vec2(0.75, -0.75) * t, c.z));
        lit += texture(u_ShadowMap, vec3(c.xy + vec2(-0.75, 0.75) * t, c.z));
        lit += texture(u_ShadowMap, vec3(c.xy + vec2(0.75, 0.75) * t, c.z));
        lit *= 0.25;
    }
    float fade = clamp((u_ShadowFade.x - viewDistance) / max(u_ShadowFade.y, 0.001), 0.0, 1.0);
    return mix(1.0, lit, u_ShadowParams.x * fade);
}

void main() {
    vec4 albedo = u_BaseColor;
    if ((u_Flags & 1) != 0) albedo *= texture(u_Texture, v_UV);
    if ((u_Flags & 2) != 0) albedo *= v_Color;

    vec3 toCamera = u_CameraPosition - v_WorldPosition;
    float viewDistance = length(toCamera);
    vec3 v = toCamera / max(viewDistance, 0.0001);
    vec3 color;
    if ((u_Flags & 4) != 0) {
        color = albedo.rgb;
    } else {
        vec3 n = normalize(v_Normal);
        if (!gl_FrontFacing) n = -n;
        float nDotL = dot(n, u_SunDirection);
        float shadow = nDotL > 0.0 ? SunShadow(viewDistance) : 0.0;
        float diffuse = max(nDotL, 0.0) * shadow;
        vec3 ambient = mix(u_AmbientGround, u_AmbientSky, n.y * 0.5 + 0.5);
        vec3 diffuseColor = albedo.rgb * (1.0 - u_Metallic);
        vec3 specularColor = mix(vec3(0.04), albedo.rgb, u_Metallic);
        float specular = 0.0;
        vec3 reflection = vec3(0.0);
        // Matte surfaces (most of a low-poly scene) skip the highlights and the sky reflection.
        if (u_Smoothness > 0.3) {
            vec3 h = normalize(u_SunDirection + v);
            specular = pow(max(dot(n, h), 0.0), u_SpecularPower) * (u_SpecularPower + 8.0) / 25.0 * u_Smoothness;
            float f = 1.0 - max(dot(n, v), 0.0);
            float fresnel = f * f * f * f * f;
            reflection = SkyGradient(reflect(-v, n)) * mix(specularColor, vec3(1.0), fresnel) * u_Smoothness * u_Smoothness;
        }
        color = diffuseColor * (ambient + u_SunColor * diffuse)
              + specularColor * u_SunColor * specular * diffuse
              + reflection * 0.6
              + albedo.rgb * u_Metallic * ambient * 0.5;
    }
    color += u_Emission;
    float fog = FogAmount(viewDistance);
    color = mix(color, u_FogColor, fog);
    o_Color = vec4(sqrt(max(color, vec3(0.0))), albedo.a);
}
)";

const char* const k_DepthVertex = R"(
layout(location = 0) in vec3 a_Position;
uniform mat4 u_Model;
uniform mat4 u_LightViewProjection;
void main() {
    gl_Position = u_LightViewProjection * (u_Model * vec4(a_Position, 1.0));
}
)";

const char* const k_DepthFragment = R"(
void main() {}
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

const char* const k_SkyFragment = PODIUM_SKY_GLSL R"(
in vec3 v_Ray;
layout(location = 0) out vec4 o_Color;
uniform vec3 u_SunDirection;
uniform vec3 u_SunColor;
uniform float u_SunSize;        // 0: no sun disc
void main() {
    vec3 d = normalize(v_Ray);
    vec3 color = SkyGradient(d);
    if (u_SunSize > 0.0) {
        float c = max(dot(d, u_SunDirection), 0.0);
        float disc = smoothstep(1.0 - u_SunSize * 0.0008, 1.0 - u_SunSize * 0.0006, c);
        float c2 = c * c, c4 = c2 * c2, c8 = c4 * c4, c16 = c8 * c8, c64 = c16 * c16 * c16 * c16;
        color += u_SunColor * (disc * 3.0 + c64 * 0.25 + c4 * c2 * 0.08);
    }
    // Fog thickens towards the horizon, the colour that distant geometry fades into.
    if (u_FogParams.w > 0.5) color = mix(color, u_FogColor, 1.0 - smoothstep(-0.02, 0.22, d.y));
    o_Color = vec4(sqrt(max(color, vec3(0.0))), 1.0);
}
)";

// Particles and lines: camera-facing quads built on the CPU, coloured per vertex.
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

const char* const k_EffectFragment = PODIUM_FOG_GLSL R"(
in vec3 v_WorldPosition;
in vec2 v_UV;
in vec4 v_Color;
layout(location = 0) out vec4 o_Color;
uniform int u_Soft;             // 1: a soft round sprite (particles)
uniform int u_Additive;         // 1: fog fades towards black instead of the fog colour
uniform vec3 u_CameraPosition;
uniform vec3 u_FogColorEncoded;
void main() {
    vec4 color = v_Color;
    if (u_Soft == 1) {
        float r = length(v_UV * 2.0 - 1.0);
        color.a *= 1.0 - smoothstep(0.25, 1.0, r);
    }
    float fog = FogAmount(length(u_CameraPosition - v_WorldPosition));
    if (u_Additive == 1) color.a *= 1.0 - fog;
    else color.rgb = mix(color.rgb, u_FogColorEncoded, fog);
    if (color.a <= 0.002) discard;
    o_Color = color;
}
)";

const char* const k_CompositeFragment = R"(
in vec2 v_UV;
layout(location = 0) out vec4 o_Color;
uniform sampler2D u_Scene;
uniform sampler2D u_Bloom;
uniform int u_Post;             // 0: plain copy
uniform float u_BloomIntensity;
uniform float u_Exposure;
uniform float u_Contrast;
uniform float u_Saturation;
uniform vec3 u_Tint;
uniform float u_Vignette;
uniform float u_Aspect;
void main() {
    vec3 c = texture(u_Scene, v_UV).rgb;
    if (u_Post == 1) {
        c += texture(u_Bloom, v_UV).rgb * u_BloomIntensity;
        c *= u_Exposure;
        c = (c - 0.5) * u_Contrast + 0.5;
        float luma = dot(c, vec3(0.299, 0.587, 0.114));
        c = mix(vec3(luma), c, u_Saturation) * u_Tint;
        vec2 q = (v_UV - 0.5) * vec2(u_Aspect, 1.0);
        float edge = smoothstep(0.45, 1.1, length(q));
        c *= 1.0 - u_Vignette * edge;
    }
    o_Color = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Bloom: the bright part of the picture, downsampled...
const char* const k_BrightFragment = R"(
in vec2 v_UV;
layout(location = 0) out vec4 o_Color;
uniform sampler2D u_Source;
uniform vec2 u_TexelSize;
uniform float u_Threshold;
void main() {
    vec3 c = texture(u_Source, v_UV + vec2(-0.5, -0.5) * u_TexelSize).rgb;
    c += texture(u_Source, v_UV + vec2(0.5, -0.5) * u_TexelSize).rgb;
    c += texture(u_Source, v_UV + vec2(-0.5, 0.5) * u_TexelSize).rgb;
    c += texture(u_Source, v_UV + vec2(0.5, 0.5) * u_TexelSize).rgb;
    c *= 0.25;
    float brightness = max(c.r, max(c.g, c.b));
    float keep = max(brightness - u_Threshold, 0.0) / max(1.0 - u_Threshold, 0.001);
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
