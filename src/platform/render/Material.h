#pragma once
// How a sub-mesh looks. Colours are written as authors pick them (gamma-encoded); the renderer
// lights in linear space.
#include "platform/core/Math.h"

#include <string>

namespace podium {

struct Material {
    Color BaseColor{1.0f, 1.0f, 1.0f, 1.0f};   // alpha is the opacity of transparent materials
    std::string Texture;                       // texture key (a PNG under assets/, or "model.glb#image0"); empty: none
    Color Emission{0.0f, 0.0f, 0.0f, 1.0f};    // added unlit (lamps, brake lights)
    float EmissionIntensity = 1.0f;
    bool VertexColors = false;                 // multiply by the mesh's vertex colours
    float Smoothness = 0.2f;                   // 0 matte .. 1 glossy paint and glass
    float Metallic = 0.0f;
    bool Transparent = false;                  // alpha-blended, drawn after the opaque meshes
    bool Unlit = false;
    bool DoubleSided = false;

    template <class V> void VisitFields(V& v) {
        v("BaseColor", BaseColor);
        v("Texture", Texture);
        v("Emission", Emission);
        v("EmissionIntensity", EmissionIntensity);
        v("VertexColors", VertexColors);
        v("Smoothness", Smoothness);
        v("Metallic", Metallic);
        v("Transparent", Transparent);
        v("Unlit", Unlit);
        v("DoubleSided", DoubleSided);
    }
};

} // namespace podium
