#pragma once
// A view of the scene. Cameras draw in increasing Depth into their viewport rectangle, each
// seeing only the layers in its culling mask; a later camera with a smaller viewport draws over
// an earlier one (the minimap is such a second camera).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Layers.h"

#include <vector>

namespace podium {

enum class CameraClear {
    Sky,        // the scene's sky gradient
    Color,      // BackgroundColor
    DepthOnly,  // keep what earlier cameras drew, clear only depth
    Nothing,
};

class Camera : public Component {
    PODIUM_COMPONENT(Camera)
public:
    float FieldOfView = 60.0f;          // vertical, degrees (perspective)
    float NearClip = 0.3f;              // metres
    float FarClip = 1000.0f;            // metres; perspective cameras are capped by the quality's draw distance
    float Depth = 0.0f;
    uint32_t CullingMask = Layers::k_Everything;
    // x, y, width, height as fractions of the screen, origin top left like window pixels.
    Vector4 Viewport{0.0f, 0.0f, 1.0f, 1.0f};
    CameraClear ClearFlags = CameraClear::Sky;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool Orthographic = false;
    float OrthographicSize = 5.0f;      // half the view height, metres
    bool Fog = true;                    // the scene's fog applies to this view
    bool Shadows = true;                // receives the sun's shadows (when the quality level has them)

    template <class V> void VisitFields(V& v) {
        v("FieldOfView", FieldOfView);
        v("NearClip", NearClip);
        v("FarClip", FarClip);
        v("Depth", Depth);
        v("CullingMask", CullingMask);
        v("Viewport", Viewport);
        v("ClearFlags", ClearFlags);
        v("BackgroundColor", BackgroundColor);
        v("Orthographic", Orthographic);
        v("OrthographicSize", OrthographicSize);
        v("Fog", Fog);
        v("Shadows", Shadows);
    }

    void OnEnable() override;
    void OnDisable() override;

    bool SeesLayer(int layer) const { return (CullingMask & Layers::Bit(layer)) != 0; }
    // The far distance in force: FarClip, capped by the quality level for perspective views.
    float EffectiveFarClip() const;
    // World to view: x right, y up, z forward (the world's left-handed frame).
    Matrix4 ViewMatrix() const;
    // View to clip space for GL (depth -1..1).
    Matrix4 ProjectionMatrix(float aspect) const;
    // Width over height of this camera's viewport on a screen of the given size.
    float Aspect(Vector2 screenSize) const;
    // The viewport in screen pixels: x, y (top left), width, height.
    Vector4 PixelRect(Vector2 screenSize) const;
    // Screen pixels (origin top left) and distance in front of the camera (z, metres); z < 0
    // behind it.
    Vector3 WorldToScreenPoint(const Vector3& world, Vector2 screenSize) const;

    // Active cameras in draw order (depth, then the order they were enabled).
    static std::vector<Camera*> AllCameras();
    static void AllCameras(std::vector<Camera*>& out);   // reuses `out`'s storage
    // The first camera drawn over the whole screen, else the first one; null with no camera.
    static Camera* Main();
};

} // namespace podium
