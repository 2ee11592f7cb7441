#pragma once
// The bodies of the renderer's shaders; ShaderProgram puts the GLSL 3.30 or ES 3.00 header on.
// Colours are lit in linear space and written gamma-encoded, so every target holds display-ready
// colours. The gamma is 2 (squares and square roots): close to the display's and far cheaper to
// shade in software than a power.
namespace podium::shaders {

extern const char* const k_LitVertex;
extern const char* const k_LitFragment;
extern const char* const k_DepthVertex;
extern const char* const k_DepthFragment;
extern const char* const k_DepthCopyFragment;
extern const char* const k_FullScreenVertex;
extern const char* const k_SkyVertex;
extern const char* const k_SkyFragment;
extern const char* const k_EffectVertex;
extern const char* const k_EffectFragment;
extern const char* const k_CompositeFragment;
extern const char* const k_BrightFragment;
extern const char* const k_BlurFragment;
extern const char* const k_UiVertex;
extern const char* const k_UiFragment;

} // namespace podium::shaders
