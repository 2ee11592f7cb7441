/*
 * Registers cameras while they are enabled and turns their fields into the matrices and pixel
 * rectangles that place a world point on screen. WorldToScreenPoint runs the whole path: PixelRect
 * gives the viewport, Aspect its shape, then ViewMatrix and ProjectionMatrix take the point to
 * clip space. Nothing is cached here, so a changed field or transform counts on the next call.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(Camera)

void Camera::OnEnable() { RenderRegistry::Get().Cameras.Add(this); }
void Camera::OnDisable() { RenderRegistry::Get().Cameras.Remove(this); }

float Camera::EffectiveFarClip() const {
    const float nearClip = std::max(NearClip, 0.001f);
    float farClip = FarClip;
    if (!Orthographic) farClip = std::min(farClip, QualitySettings::Current().DrawDistance);
    // Keeps the far plane beyond the near one even when the fields disagree, since a zero depth
    // range would divide by zero in the projection: near 5 with far 2 gives 5.01. The near floor
    // must match the one in ProjectionMatrix.
    return std::max(farClip, nearClip + 0.01f);
}

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const Vector3 eye = t.Position();
    const Quaternion rotation = t.Rotation();
    return glm::lookAtLH(eye, eye + rotation * math::k_Forward, rotation * math::k_Up);
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
    const float nearClip = std::max(NearClip, 0.001f);
    const float farClip = EffectiveFarClip();
    aspect = std::max(aspect, 1e-4f);
    if (Orthographic) {
        const float h = std::max(OrthographicSize, 1e-4f);
        const float w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    const float fov = std::clamp(FieldOfView, 1.0f, 179.0f) * math::k_Deg2Rad;
    return glm::perspectiveLH_NO(fov, aspect, nearClip, farClip);
}

Vector4 Camera::PixelRect(Vector2 screenSize) const {
    const float x0 = std::clamp(Viewport.x, 0.0f, 1.0f);
    const float y0 = std::clamp(Viewport.y, 0.0f, 1.0f);
    // Clamping the edges, not the width, cuts off what hangs over the screen: x 0.75 with width
    // 0.5 ends at 1.0, so a 1000 pixel wide screen gives 250 pixels.
    const float x1 = std::clamp(Viewport.x + Viewport.z, 0.0f, 1.0f);
    const float y1 = std::clamp(Viewport.y + Viewport.w, 0.0f, 1.0f);
    return {x0 * screenSize.x, y0 * screenSize.y, std::max(0.0f, x1 - x0) * screenSize.x,
            std::max(0.0f, y1 - y0) * screenSize.y};
}

float Camera::Aspect(Vector2 screenSize) const {
    const Vector4 rect = PixelRect(screenSize);
    return rect.w > 0.0f ? rect.z / rect.w : 1.0f;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, Vector2 screenSize) const {
    const Vector4 rect = PixelRect(screenSize);
    const Matrix4 view = ViewMatrix();
    const Vector4 viewPos = view * Vector4(world, 1.0f);
    const Vector4 clip = ProjectionMatrix(Aspect(screenSize)) * viewPos;
    // In perspective w is the distance ahead, zero in the camera's own plane, hence the floor.
    // Behind the camera w stays negative and x and y come out mirrored, so check z before using
    // them.
    const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const Vector2 ndc{clip.x / w, clip.y / w};
    return {rect.x + (ndc.x * 0.5f + 0.5f) * rect.z, rect.y + (0.5f - ndc.y * 0.5f) * rect.w, viewPos.z};
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> cameras;
    AllCameras(cameras);
    return cameras;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    const std::vector<Camera*>& items = RenderRegistry::Get().Cameras.Items();
    // Sorts a copy: the registry's own order settles ties in Depth.
    out.assign(items.begin(), items.end());
    // Insertion sort: stable like the enable order needs, and without the temporary buffer a
    // library stable sort takes every frame (there are only a few cameras).
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->Depth < out[j - 1]->Depth; --j) std::swap(out[j], out[j - 1]);
}

Camera* Camera::Main() {
    // The first in draw order (depth, then enable order) that covers the screen, else the first.
    Camera* fullScreen = nullptr;
    Camera* first = nullptr;
    for (Camera* camera : RenderRegistry::Get().Cameras.Items()) {
        // The strict comparison leaves a tie with the camera enabled earlier.
        if (!first || camera->Depth < first->Depth) first = camera;
        const bool covers = camera->Viewport.z >= 0.999f && camera->Viewport.w >= 0.999f;
        if (covers && (!fullScreen || camera->Depth < fullScreen->Depth)) fullScreen = camera;
    }
    return fullScreen ? fullScreen : first;
}

} // namespace podium
