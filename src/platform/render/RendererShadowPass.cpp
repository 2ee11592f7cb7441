// The sun's shadow map, fitted round what the camera sees.
#include "platform/render/internal/RendererImpl.h"

namespace podium {

bool Renderer::Impl::RenderShadowMap(const Camera& camera, float aspect, const Vector3& sunDirection,
                                     Matrix4& shadowMatrix, float& texelWorld) {
    const QualityLevel& quality = QualitySettings::Current();
    const int resolution = std::clamp(quality.ShadowResolution, 256, 4096);
    if (ShadowResolution != resolution || !ShadowMap) {
        ShadowResolution = resolution;
        CreateShadowTexture(resolution);
        ShadowFbo.Create();
        glBindFramebuffer(GL_FRAMEBUFFER, ShadowFbo.Id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, ShadowMap.Id(), 0);
        glDrawBuffers(0, nullptr);
        glReadBuffer(GL_NONE);
    }

    // A sphere around the part of the view that receives shadows; its size does not change as
    // the camera turns, and its centre moves in whole shadow texels, so shadows do not shimmer.
    const Transform& t = camera.GetTransform();
    const Vector3 eye = t.Position(), forward = t.Forward(), right = t.Right(), up = t.Up();
    const float nearClip = std::max(camera.NearClip, 0.01f);
    const float farClip = std::min(quality.ShadowDistance, camera.EffectiveFarClip());
    const float tanHalf = std::tan(std::clamp(camera.FieldOfView, 1.0f, 179.0f) * 0.5f * math::k_Deg2Rad);
    Vector3 center(0.0f);
    std::array<Vector3, 8> corners;
    int n = 0;
    for (float d : {nearClip, farClip}) {
        const float h = d * tanHalf, w = h * aspect;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) corners[static_cast<size_t>(n++)] = eye + forward * d + right * (w * sx) + up * (h * sy);
    }
    for (const Vector3& c : corners) center += c / 8.0f;
    float radius = 0.0f;
    for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - center));
    radius = std::ceil(radius);

    const Vector3 lightUp = std::fabs(sunDirection.y) > 0.99f ? math::k_Forward : math::k_Up;
    const Matrix4 lightView = glm::lookAtLH(Vector3(0.0f), sunDirection, lightUp);
    Vector3 c = Vector3(lightView * Vector4(center, 1.0f));
    texelWorld = 2.0f * radius / static_cast<float>(resolution);
    c.x = std::floor(c.x / texelWorld) * texelWorld;
    c.y = std::floor(c.y / texelWorld) * texelWorld;
    // Casters up to 150 m towards the sun from the sphere still throw their shadow into it.
    const Matrix4 lightProjection =
        glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - 150.0f, c.z + radius);
    const Matrix4 lightViewProjection = lightProjection * lightView;
    const Planes planes = FrustumPlanes(lightViewProjection);

    Casters.clear();
    ForEachVisibleMesh(camera, planes, true, [&](MeshRenderer& renderer, const GpuMesh* gpu, const Matrix4& model, const Vector3&) {
        for (size_t i = 0; i < gpu->SubMeshes.size(); ++i) {
            const Material& material = renderer.MaterialFor(i);
            if (material.Transparent) continue;
            Casters.push_back({gpu, model, gpu->SubMeshes[i].FirstIndex, gpu->SubMeshes[i].IndexCount, &material, true, 0.0f});
        }
    });
    ForEachVisibleBatch(camera, planes, true, [&](const StaticBatch& batch, const GpuMesh* gpu) {
        if (!batch.Mat.Transparent)
            Casters.push_back({gpu, Matrix4(1.0f), 0, static_cast<uint32_t>(batch.Source->Indices.size()), &batch.Mat, true, 0.0f});
    });

    glBindFramebuffer(GL_FRAMEBUFFER, ShadowFbo.Id());
    glViewport(0, 0, resolution, resolution);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    Depth.Use();
    Depth.Set("u_LightViewProjection", lightViewProjection);
    for (const DrawItem& item : Casters) {
        Depth.Set("u_Model", item.Model);
        glBindVertexArray(item.Mesh->Vao.Id());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.IndexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(item.FirstIndex) * sizeof(uint32_t)));
        ++Stats.DrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    Stats.ShadowCasters += static_cast<int>(Casters.size());

    const Matrix4 bias = glm::translate(Matrix4(1.0f), Vector3(0.5f)) * glm::scale(Matrix4(1.0f), Vector3(0.5f));
    shadowMatrix = bias * lightViewProjection;
    return true;
}

} // namespace podium
