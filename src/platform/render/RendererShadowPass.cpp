// The sun's shadow map, fitted round what the camera sees. Static scenery's depth comes from a
// wider map drawn now and then, a slice a frame; only what moves is drawn into it every frame.
#include "platform/render/internal/RendererImpl.h"

namespace podium {

namespace {
constexpr float k_ShadowReachMetres = 150.0f;
// Frames a new static shadow map is drawn over: its cost spread thin, and done long before the
// view's box, which starts it half a margin from the edge of the old one, gets there.
constexpr int k_StaticShadowSlices = 8;

Matrix4 SunView(const Vector3& sunDirection) {
    const Vector3 lightUp = std::fabs(sunDirection.y) > 0.99f ? math::k_Forward : math::k_Up;
    return glm::lookAtLH(Vector3(0.0f), sunDirection, lightUp);
}

Matrix4 StaticShadowViewProjection(const StaticShadow& s) {
    const float half = 0.5f * static_cast<float>(s.Size) * s.TexelWorld;
    const float left = static_cast<float>(s.CenterX - s.Size / 2) * s.TexelWorld;
    const float bottom = static_cast<float>(s.CenterY - s.Size / 2) * s.TexelWorld;
    return glm::orthoLH_NO(left, left + 2.0f * half, bottom, bottom + 2.0f * half, s.CenterZ - half - k_ShadowReachMetres,
                           s.CenterZ + half) *
           SunView(s.SunDirection);
}
} // namespace

bool Renderer::Impl::StaticShadowFits(const StaticShadow& s, float texelWorld, int size, const Vector3& sunDirection) const {
    return s.Size == size && s.TexelWorld == texelWorld && s.SunDirection == sunDirection && s.StaticKey == StaticKey;
}

void Renderer::Impl::BeginShadowDraws(const Matrix4& lightViewProjection) {
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);   // as in the views: the sun's projection keeps the world's handedness
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    Depth.Use();
    Depth.Set("u_LightViewProjection", lightViewProjection);
}

void Renderer::Impl::DrawShadowCaster(const GpuMesh& mesh, const Matrix4& model, uint32_t firstIndex, uint32_t indexCount) {
    Depth.Set("u_Model", model);
    glBindVertexArray(mesh.Vao.Id());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint32_t)));
    ++Stats.DrawCalls;
    Stats.ShadowTriangles += static_cast<int>(indexCount / 3);
}

void Renderer::Impl::UpdateStaticShadow(int64_t x, int64_t y, float z, float texelWorld, int size, const Vector3& sunDirection) {
    const int64_t soon = k_StaticShadowMarginTexels / 2;
    auto near = [&](const StaticShadow& s) {
        return std::abs(x - s.CenterX) <= soon && std::abs(y - s.CenterY) <= soon &&
               std::fabs(z - s.CenterZ) <= static_cast<float>(soon) * texelWorld;
    };
    const StaticShadow& inUse = StaticShadows[StaticShadowInUse];
    if (inUse.Ready && StaticShadowFits(inUse, texelWorld, size, sunDirection) && near(inUse)) return;
    StaticShadow& next = StaticShadows[1 - StaticShadowInUse];
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (!next.Building || !StaticShadowFits(next, texelWorld, size, sunDirection) || !near(next)) {
        if (next.Size != size || !next.Map) {
            next.Map.Create();
            glBindTexture(GL_TEXTURE_2D, next.Map.Id());
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
            SetSampling(GL_NEAREST, GL_CLAMP_TO_EDGE);
            // Depth is not filterable on GLES 3: with a linear filter the texture would read as 0.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            next.Fbo.Create();
            glBindFramebuffer(GL_FRAMEBUFFER, next.Fbo.Id());
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, next.Map.Id(), 0);
            glDrawBuffers(0, nullptr);
            glReadBuffer(GL_NONE);
        }
        next.Size = size;
        next.CenterX = x;
        next.CenterY = y;
        next.CenterZ = z;
        next.TexelWorld = texelWorld;
        next.SunDirection = sunDirection;
        next.StaticKey = StaticKey;
        next.Ready = false;
        next.Building = true;
        next.Drawn = 0;
        next.Casters.clear();
        const Planes planes = FrustumPlanes(StaticShadowViewProjection(next));
        for (const StaticBatch& batch : StaticBatches) {
            if (!batch.CastShadows || batch.Mat.Transparent) continue;
            const GpuMesh* gpu = MeshFor(batch.Source);
            if (gpu && SphereVisible(planes, gpu->Center, gpu->Radius))
                next.Casters.emplace_back(gpu, static_cast<uint32_t>(batch.Source->Indices.size()));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, next.Fbo.Id());
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    size_t total = 0;
    for (const auto& caster : next.Casters) total += caster.second;
    const size_t budget = total / k_StaticShadowSlices + 1;
    glBindFramebuffer(GL_FRAMEBUFFER, next.Fbo.Id());
    glViewport(0, 0, size, size);
    glEnable(GL_DEPTH_TEST);
    BeginShadowDraws(StaticShadowViewProjection(next));
    for (size_t drawn = 0; next.Drawn < next.Casters.size() && drawn < budget; ++next.Drawn) {
        const auto [gpu, indexCount] = next.Casters[next.Drawn];
        DrawShadowCaster(*gpu, Matrix4(1.0f), 0, indexCount);
        drawn += indexCount;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (next.Drawn < next.Casters.size()) return;
    next.Building = false;
    next.Ready = true;
    next.Casters.clear();
    StaticShadowInUse = 1 - StaticShadowInUse;
}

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
    float needed = 0.0f;
    for (const Vector3& c : corners) needed = std::max(needed, glm::length(c - center));
    // The chase camera widens its view with speed; the box keeps its size (and so its texel, which
    // the static shadow depends on) until the view needs a larger one or a much smaller one.
    if (needed > ShadowRadius || needed < ShadowRadius - 4.0f) ShadowRadius = 2.0f * std::ceil(needed * 0.5f);
    const float radius = ShadowRadius;

    const Matrix4 lightView = SunView(sunDirection);
    const Vector3 c = Vector3(lightView * Vector4(center, 1.0f));
    texelWorld = 2.0f * radius / static_cast<float>(resolution);
    const auto x = static_cast<int64_t>(std::floor(c.x / texelWorld)), y = static_cast<int64_t>(std::floor(c.y / texelWorld));

    // Scenery that never moves is drawn into a wider map now and then; each frame copies its part
    // of it and draws only what moves on top.
    const StaticShadow* cached = nullptr;
    int64_t copyX = 0, copyY = 0;
    const int cacheSize = resolution + 2 * k_StaticShadowMarginTexels;
    if (!StaticBatches.empty() && cacheSize <= std::min<GLint>(MaxTextureSize, 4096)) {
        UpdateStaticShadow(x, y, c.z, texelWorld, cacheSize, sunDirection);
        const StaticShadow& s = StaticShadows[StaticShadowInUse];
        copyX = x - resolution / 2 - (s.CenterX - s.Size / 2);
        copyY = y - resolution / 2 - (s.CenterY - s.Size / 2);
        if (s.Ready && StaticShadowFits(s, texelWorld, cacheSize, sunDirection) && copyX >= 0 && copyY >= 0 &&
            copyX + resolution <= s.Size && copyY + resolution <= s.Size &&
            std::fabs(c.z - s.CenterZ) <= static_cast<float>(k_StaticShadowMarginTexels) * texelWorld)
            cached = &s;
    }
    // Casters up to 150 m towards the sun from the sphere still throw their shadow into it. With
    // the static map the depth range is its own, so that the copied depths mean the same.
    const float depthHalf = cached ? 0.5f * static_cast<float>(cached->Size) * texelWorld : radius;
    const float depthCenter = cached ? cached->CenterZ : c.z;
    const float left = static_cast<float>(x - resolution / 2) * texelWorld, bottom = static_cast<float>(y - resolution / 2) * texelWorld;
    const Matrix4 lightProjection = glm::orthoLH_NO(left, left + 2.0f * radius, bottom, bottom + 2.0f * radius,
                                                    depthCenter - depthHalf - k_ShadowReachMetres, depthCenter + depthHalf);
    const Matrix4 lightViewProjection = lightProjection * lightView;
    const Planes planes = FrustumPlanes(lightViewProjection);

    Casters.clear();
    ForEachVisibleMesh(camera, planes, true, [&](MeshRenderer& renderer, const GpuMesh* gpu, const Matrix4& model, const Vector3&) {
        // Depth alone does not care for materials: a renderer's neighbouring opaque sub-meshes go
        // in one draw (a car body's seven parts, a wheel's three).
        const size_t first = Casters.size();
        for (size_t i = 0; i < gpu->SubMeshes.size(); ++i) {
            const Material& material = renderer.MaterialFor(i);
            if (material.Transparent) continue;
            const SubMesh& sub = gpu->SubMeshes[i];
            if (Casters.size() > first && Casters.back().FirstIndex + Casters.back().IndexCount == sub.FirstIndex &&
                Casters.back().Mat->DoubleSided == material.DoubleSided)
                Casters.back().IndexCount += sub.IndexCount;
            else
                Casters.push_back({gpu, model, sub.FirstIndex, sub.IndexCount, &material, true, 0.0f});
        }
    });
    const size_t moving = Casters.size();
    if (!cached)
        ForEachVisibleBatch(camera, planes, true, [&](const StaticBatch& batch, const GpuMesh* gpu) {
            if (!batch.Mat.Transparent)
                Casters.push_back({gpu, Matrix4(1.0f), 0, static_cast<uint32_t>(batch.Source->Indices.size()), &batch.Mat, true, 0.0f});
        });

    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, ShadowFbo.Id());
    glViewport(0, 0, resolution, resolution);
    glEnable(GL_DEPTH_TEST);
    if (cached) {
        // Drawn rather than blitted: llvmpipe blits depth on the calling thread, a few
        // milliseconds a frame, while a drawn copy runs on its rasterisers. Only the texels under
        // the part of the view that receives shadows are read (the filter reaches a few past it):
        // about half the box.
        glClear(GL_DEPTH_BUFFER_BIT);
        Vector2 lo(static_cast<float>(resolution)), hi(0.0f);
        for (const Vector3& corner : corners) {
            const Vector4 p = lightViewProjection * Vector4(corner, 1.0f);
            const Vector2 texel = (Vector2(p) * 0.5f + 0.5f) * static_cast<float>(resolution);
            lo = glm::min(lo, texel);
            hi = glm::max(hi, texel);
        }
        constexpr float k_FilterTexels = 8.0f;
        const int x0 = std::clamp(static_cast<int>(std::floor(lo.x - k_FilterTexels)), 0, resolution);
        const int y0 = std::clamp(static_cast<int>(std::floor(lo.y - k_FilterTexels)), 0, resolution);
        const int x1 = std::clamp(static_cast<int>(std::ceil(hi.x + k_FilterTexels)), 0, resolution);
        const int y1 = std::clamp(static_cast<int>(std::ceil(hi.y + k_FilterTexels)), 0, resolution);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glDisable(GL_CULL_FACE);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthFunc(GL_ALWAYS);
        DepthCopy.Use();
        DepthCopy.Set("u_Depth", 0);
        DepthCopy.Set("u_Offset", Vector2(static_cast<float>(copyX), static_cast<float>(copyY)));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, cached->Map.Id());
        glBindVertexArray(EmptyVao.Id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++Stats.DrawCalls;
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_SCISSOR_TEST);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    BeginShadowDraws(lightViewProjection);
    // What moves (cars) is drawn without the faces turned from the sun: of a closed mesh they are
    // never the nearest to it, and a software renderer bins every triangle it is given. Static
    // scenery keeps both sides, for its open shapes (signs, walls of one face).
    for (size_t i = 0; i < Casters.size(); ++i) {
        const DrawItem& item = Casters[i];
        if (i < moving && !item.Mat->DoubleSided) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        DrawShadowCaster(*item.Mesh, item.Model, item.FirstIndex, item.IndexCount);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    Stats.ShadowCasters += static_cast<int>(Casters.size());

    const Matrix4 bias = glm::translate(Matrix4(1.0f), Vector3(0.5f)) * glm::scale(Matrix4(1.0f), Vector3(0.5f));
    shadowMatrix = bias * lightViewProjection;
    return true;
}

} // namespace podium
