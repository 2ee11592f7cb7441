#include "platform/render/Renderer.h"

#include "platform/assets/MeshFilter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/Primitives.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screenshot.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/internal/GlObjects.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace podium {

namespace {

float s_RenderScale = 1.0f;

Vector3 Linear(const Color& c) {
    const float r = std::max(c.r, 0.0f), g = std::max(c.g, 0.0f), b = std::max(c.b, 0.0f);
    return {r * r, g * g, b * b};
}
Vector4 Encoded(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Filtering and edge handling of the bound 2D texture.
void SetSampling(GLint minFilter, GLint wrap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

struct MeshVertex {
    Vector3 Position;
    Vector3 Normal;
    Vector2 UV;
    Vector4 Color;
};

struct EffectVertex {
    Vector3 Position;
    Vector2 UV;
    Vector4 Color;
};

struct GpuMesh {
    std::weak_ptr<MeshData> Source;
    uint64_t Version = 0;
    gl::VertexArray Vao;
    gl::Buffer Vertices, Indices;
    std::vector<SubMesh> SubMeshes;
    Vector3 Center{0.0f};
    float Radius = 0.0f;
};

struct GpuImage {
    std::weak_ptr<const UiImage> Source;
    uint64_t Version = 0;
    gl::Texture Texture;
};

// A colour texture with an optional depth buffer; with samples > 0 the drawing goes to
// multisampled buffers that Resolve() copies into the texture.
struct RenderTarget {
    int Width = 0, Height = 0, Samples = 0;
    bool Depth = false;
    gl::Framebuffer Fbo;
    gl::Texture Color;
    gl::Renderbuffer DepthBuffer;
    gl::Framebuffer MsFbo;
    gl::Renderbuffer MsColor, MsDepth;

    bool Ensure(int width, int height, bool depth, int samples) {
        width = std::max(width, 1);
        height = std::max(height, 1);
        if (Fbo && width == Width && height == Height && depth == Depth && samples == Samples) return true;
        Width = width;
        Height = height;
        Depth = depth;
        Samples = samples;
        Color.Create();
        glBindTexture(GL_TEXTURE_2D, Color.Id());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SetSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
        Fbo.Create();
        glBindFramebuffer(GL_FRAMEBUFFER, Fbo.Id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Color.Id(), 0);
        DepthBuffer.Release();
        if (depth && samples == 0) {
            DepthBuffer.Create();
            glBindRenderbuffer(GL_RENDERBUFFER, DepthBuffer.Id());
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, DepthBuffer.Id());
        }
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        MsFbo.Release();
        MsColor.Release();
        MsDepth.Release();
        if (samples > 0) {
            MsFbo.Create();
            glBindFramebuffer(GL_FRAMEBUFFER, MsFbo.Id());
            MsColor.Create();
            glBindRenderbuffer(GL_RENDERBUFFER, MsColor.Id());
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, MsColor.Id());
            if (depth) {
                MsDepth.Create();
                glBindRenderbuffer(GL_RENDERBUFFER, MsDepth.Id());
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, MsDepth.Id());
            }
            ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ok;
    }
    GLuint DrawFbo() const { return Samples > 0 ? MsFbo.Id() : Fbo.Id(); }
    void Resolve() const {
        if (Samples == 0) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, MsFbo.Id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Fbo.Id());
        glBlitFramebuffer(0, 0, Width, Height, 0, 0, Width, Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    void Release() { *this = RenderTarget(); }
};

struct DrawItem {
    const GpuMesh* Mesh = nullptr;
    Matrix4 Model{1.0f};
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
    const Material* Mat = nullptr;
    bool ReceiveShadows = true;
    float Distance = 0.0f;
};

using Planes = std::array<Vector4, 6>;

Planes FrustumPlanes(const Matrix4& m) {
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Planes planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                     row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (Vector4& p : planes) p /= std::max(glm::length(Vector3(p)), 1e-6f);
    return planes;
}

bool SphereVisible(const Planes& planes, const Vector3& center, float radius) {
    for (const Vector4& p : planes)
        if (glm::dot(Vector3(p), center) + p.w < -radius) return false;
    return true;
}

float MaxScale(const Matrix4& m) {
    return std::sqrt(std::max({glm::dot(Vector3(m[0]), Vector3(m[0])), glm::dot(Vector3(m[1]), Vector3(m[1])),
                               glm::dot(Vector3(m[2]), Vector3(m[2]))}));
}

} // namespace

struct Renderer::Impl {
    bool Attached = false;
    int DrawableWidth = 0, DrawableHeight = 0;
    bool HasFrame = false;
    RenderStats Stats;

    ShaderProgram Lit, Depth, Sky, Effect, Composite, Bright, Blur, Ui;
    gl::VertexArray EmptyVao;
    gl::VertexArray EffectVao;
    gl::Buffer EffectVbo;
    size_t EffectCapacity = 0;
    gl::VertexArray UiVao;
    gl::Buffer UiVbo, UiIbo;
    gl::Texture White;
    gl::Texture ShadowMap;
    gl::Framebuffer ShadowFbo;
    int ShadowResolution = 0;

    RenderTarget Scene, Frame, BloomA, BloomB;
    // Where the cameras draw: Scene, or Frame itself when nothing happens between the two (full
    // render scale, no multisampling, no post-processing), which saves a full-screen copy.
    RenderTarget* SceneTarget = &Scene;
    bool PresentToWindow = true;
    uint64_t FrameCount = 0;

    std::unordered_map<const MeshData*, GpuMesh> Meshes;
    std::unordered_map<std::string, gl::Texture> Textures;   // material textures by key (0: failed)
    std::unordered_map<const UiImage*, GpuImage> UiImages;

    std::vector<DrawItem> Opaque, Transparent, Casters;
    std::vector<EffectVertex> EffectVertices;
    std::vector<EffectVertex> AdditiveVertices;
    std::vector<MeshVertex> UploadVertices;
    std::vector<Vector3> LinePoints;
    std::vector<Camera*> CameraList;
    UiDrawList UiList;

    bool Build(std::string& error);
    void ReleaseAll();
    const GpuMesh* MeshFor(const std::shared_ptr<MeshData>& mesh);
    GLuint TextureFor(const std::string& key);
    GLuint UiTextureFor(const std::shared_ptr<const UiImage>& image);
    static void Upload(gl::Texture& texture, const UiImage& image, bool mipmaps);
    void CreateShadowTexture(int size);

    // Calls add(renderer, mesh, model matrix, world centre) for each mesh the camera's mask
    // shows whose bounding sphere is inside `planes`.
    template <class F>
    void ForEachVisibleMesh(const Camera& camera, const Planes& planes, bool castersOnly, F&& add) {
        for (MeshRenderer* renderer : RenderRegistry::Get().MeshRenderers.Items()) {
            if (castersOnly && !renderer->CastShadows) continue;
            GameObject& object = *renderer->GetGameObject();
            if (!camera.SeesLayer(object.Layer)) continue;
            MeshFilter* filter = object.GetComponent<MeshFilter>();
            const GpuMesh* gpu = filter ? MeshFor(filter->Mesh()) : nullptr;
            if (!gpu) continue;
            const Matrix4 model = object.GetTransform().LocalToWorldMatrix();
            const Vector3 center = Vector3(model * Vector4(gpu->Center, 1.0f));
            if (SphereVisible(planes, center, gpu->Radius * MaxScale(model))) add(*renderer, gpu, model, center);
        }
    }
    void RenderCamera(Camera& camera, Vector2 sceneSize);
    bool RenderShadowMap(const Camera& camera, float aspect, const Vector3& sunDirection, Matrix4& shadowMatrix,
                         float& texelWorld);
    void DrawItems(const std::vector<DrawItem>& items, bool transparent);
    void DrawEffects(const Camera& camera, const Matrix4& viewProjection, const Vector3& eye, bool fog);
    void SetAtmosphere(ShaderProgram& program, bool fog);
    void CompositeToFrame(PostProcessing* post);
    void DrawUi();
};

bool Renderer::Impl::Build(std::string& error) {
    using namespace shaders;
    if (!Lit.Build("lit", k_LitVertex, k_LitFragment, error)) return false;
    if (!Depth.Build("depth", k_DepthVertex, k_DepthFragment, error)) return false;
    if (!Sky.Build("sky", k_SkyVertex, k_SkyFragment, error)) return false;
    if (!Effect.Build("effect", k_EffectVertex, k_EffectFragment, error)) return false;
    if (!Composite.Build("composite", k_FullScreenVertex, k_CompositeFragment, error)) return false;
    if (!Bright.Build("bright", k_FullScreenVertex, k_BrightFragment, error)) return false;
    if (!Blur.Build("blur", k_FullScreenVertex, k_BlurFragment, error)) return false;
    if (!Ui.Build("ui", k_UiVertex, k_UiFragment, error)) return false;

    EmptyVao.Create();

    EffectVao.Create();
    EffectVbo.Create();
    glBindVertexArray(EffectVao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, EffectVbo.Id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, Position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, UV)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, Color)));

    UiVao.Create();
    UiVbo.Create();
    UiIbo.Create();
    glBindVertexArray(UiVao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, UiVbo.Id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, UiIbo.Id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, UV)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, Color)));
    glBindVertexArray(0);

    UiImage white;
    white.Width = white.Height = 1;
    white.Rgba = {255, 255, 255, 255};
    Upload(White, white, false);
    return true;
}

void Renderer::Impl::ReleaseAll() {
    for (ShaderProgram* p : {&Lit, &Depth, &Sky, &Effect, &Composite, &Bright, &Blur, &Ui}) p->Release();
    EmptyVao.Release();
    EffectVao.Release();
    EffectVbo.Release();
    EffectCapacity = 0;
    UiVao.Release();
    UiVbo.Release();
    UiIbo.Release();
    White.Release();
    ShadowMap.Release();
    ShadowFbo.Release();
    ShadowResolution = 0;
    Scene.Release();
    Frame.Release();
    BloomA.Release();
    BloomB.Release();
    Meshes.clear();
    Textures.clear();
    UiImages.clear();
    HasFrame = false;
}

void Renderer::Impl::Upload(gl::Texture& texture, const UiImage& image, bool mipmaps) {
    if (!texture) texture.Create();
    glBindTexture(GL_TEXTURE_2D, texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool valid = image.Width > 0 && image.Height > 0 &&
                       image.Rgba.size() >= static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 4u;
    static const uint8_t k_Magenta[4] = {255, 0, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, valid ? image.Width : 1, valid ? image.Height : 1, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, valid ? image.Rgba.data() : k_Magenta);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    SetSampling(mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

void Renderer::Impl::CreateShadowTexture(int size) {
    ShadowMap.Create();
    glBindTexture(GL_TEXTURE_2D, ShadowMap.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    SetSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

const GpuMesh* Renderer::Impl::MeshFor(const std::shared_ptr<MeshData>& mesh) {
    if (!mesh || mesh->Positions.empty() || mesh->Indices.empty()) return nullptr;
    GpuMesh& gpu = Meshes[mesh.get()];
    if (gpu.Vao && gpu.Version == mesh->Version && gpu.Source.lock() == mesh) return &gpu;
    // A new mesh, a changed one, or a different mesh at a freed mesh's address.
    gpu.Source = mesh;
    gpu.Version = mesh->Version;
    const size_t count = mesh->Positions.size();
    std::vector<Vector3> normals = mesh->Normals;
    if (normals.size() != count) {
        MeshData copy;
        copy.Positions = mesh->Positions;
        copy.Indices = mesh->Indices;
        copy.RecalculateNormals();
        normals = std::move(copy.Normals);
    }
    UploadVertices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        UploadVertices[i] = {mesh->Positions[i], normals[i], i < mesh->UVs.size() ? mesh->UVs[i] : Vector2(0.0f),
                             i < mesh->Colors.size() ? mesh->Colors[i] : Vector4(1.0f)};
    }
    if (!gpu.Vao) {
        gpu.Vao.Create();
        gpu.Vertices.Create();
        gpu.Indices.Create();
    }
    glBindVertexArray(gpu.Vao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vertices.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(MeshVertex)), UploadVertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Indices.Id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Indices.size() * sizeof(uint32_t)),
                 mesh->Indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, Normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, UV)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, Color)));
    glBindVertexArray(0);

    gpu.SubMeshes = mesh->SubMeshes;
    const uint32_t total = static_cast<uint32_t>(mesh->Indices.size());
    if (gpu.SubMeshes.empty()) gpu.SubMeshes.push_back({0, total, 0});
    for (SubMesh& sub : gpu.SubMeshes) {
        sub.FirstIndex = std::min(sub.FirstIndex, total);
        sub.IndexCount = std::min(sub.IndexCount, total - sub.FirstIndex);
    }
    Vector3 lo = mesh->Positions.front(), hi = lo;
    for (const Vector3& p : mesh->Positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    gpu.Center = (lo + hi) * 0.5f;
    gpu.Radius = glm::length(hi - lo) * 0.5f;
    return &gpu;
}

GLuint Renderer::Impl::TextureFor(const std::string& key) {
    auto it = Textures.find(key);
    if (it != Textures.end()) return it->second.Id();
    gl::Texture& texture = Textures[key];
    std::shared_ptr<const UiImage> image = TextureLibrary::Find(key);
    if (!image) image = TextureLibrary::LoadFile(key);
    if (image) Upload(texture, *image, true);
    return texture.Id();
}

GLuint Renderer::Impl::UiTextureFor(const std::shared_ptr<const UiImage>& image) {
    if (!image) return White.Id();
    GpuImage& gpu = UiImages[image.get()];
    if (!gpu.Texture || gpu.Version != image->Version || gpu.Source.lock() != image) {
        gpu.Source = image;
        gpu.Version = image->Version;
        Upload(gpu.Texture, *image, false);
    }
    return gpu.Texture.Id();
}

void Renderer::Impl::SetAtmosphere(ShaderProgram& program, bool fog) {
    const RenderSettings& rs = RenderSettings::Active();
    program.Set("u_SkyTop", Linear(rs.SkyTop));
    program.Set("u_SkyHorizon", Linear(rs.SkyHorizon));
    program.Set("u_SkyGround", Linear(rs.SkyGround));
    program.Set("u_FogColor", Linear(rs.FogColor));
    const float mode = !fog ? 0.0f : static_cast<float>(static_cast<int>(rs.Fog));
    program.Set("u_FogParams", Vector4(rs.FogStart, rs.FogEnd, rs.FogDensity, mode));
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

void Renderer::Impl::DrawItems(const std::vector<DrawItem>& items, bool transparent) {
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    for (const DrawItem& item : items) {
        const Material& m = *item.Mat;
        int flags = 0;
        GLuint texture = 0;
        if (!m.Texture.empty()) texture = TextureFor(m.Texture);
        if (texture) flags |= 1;
        if (m.VertexColors) flags |= 2;
        if (m.Unlit) flags |= 4;
        if (item.ReceiveShadows) flags |= 8;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture : White.Id());
        const Vector3 base = Linear(m.BaseColor);
        Lit.Set("u_BaseColor", Vector4(base, transparent ? m.BaseColor.a : 1.0f));
        Lit.Set("u_Emission", Linear(m.Emission) * std::max(m.EmissionIntensity, 0.0f));
        Lit.Set("u_Flags", flags);
        const float smoothness = std::clamp(m.Smoothness, 0.0f, 1.0f);
        Lit.Set("u_Smoothness", smoothness);
        Lit.Set("u_SpecularPower", std::exp2(10.0f * smoothness + 1.0f));
        Lit.Set("u_Metallic", std::clamp(m.Metallic, 0.0f, 1.0f));
        Lit.Set("u_Model", item.Model);
        Lit.Set("u_NormalMatrix", glm::mat3(glm::transpose(glm::inverse(item.Model))));
        if (m.DoubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        glBindVertexArray(item.Mesh->Vao.Id());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.IndexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(item.FirstIndex) * sizeof(uint32_t)));
        ++Stats.DrawCalls;
        Stats.Triangles += static_cast<int>(item.IndexCount / 3);
    }
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::DrawEffects(const Camera& camera, const Matrix4& viewProjection, const Vector3& eye, bool fog) {
    const Transform& t = camera.GetTransform();
    const Vector3 camRight = t.Right(), camUp = t.Up(), camForward = t.Forward();
    EffectVertices.clear();
    AdditiveVertices.clear();
    auto quad = [](std::vector<EffectVertex>& out, const Vector3& a, const Vector3& b, const Vector3& c,
                   const Vector3& d, const Vector4& color) {
        // Two triangles a-b-c and a-c-d; effects are drawn without face culling.
        out.push_back({a, {0.0f, 0.0f}, color});
        out.push_back({b, {0.0f, 1.0f}, color});
        out.push_back({c, {1.0f, 1.0f}, color});
        out.push_back({a, {0.0f, 0.0f}, color});
        out.push_back({c, {1.0f, 1.0f}, color});
        out.push_back({d, {1.0f, 0.0f}, color});
    };

    for (LineRenderer* line : RenderRegistry::Get().Lines.Items()) {
        if (!camera.SeesLayer(line->GetGameObject()->Layer)) continue;
        std::vector<Vector3>& points = LinePoints;
        line->WorldPositions(points);
        if (line->Loop && points.size() > 2) points.push_back(points.front());
        if (points.size() < 2) continue;
        const float half = 0.5f * line->Width * line->WidthMultiplier;
        const Vector4 color = Encoded(line->LineColor);
        auto side = [&](size_t i) {
            const size_t prev = i > 0 ? i - 1 : (line->Loop ? points.size() - 2 : 0);
            const size_t next = i + 1 < points.size() ? i + 1 : (line->Loop ? 1 : i);
            const Vector3 tangent = math::Normalized(points[next] - points[prev]);
            const Vector3 toCamera = camera.Orthographic ? -camForward : math::Normalized(eye - points[i]);
            return math::Normalized(glm::cross(tangent, toCamera)) * half;
        };
        Vector3 prevSide = side(0);
        for (size_t i = 1; i < points.size(); ++i) {
            const Vector3 s = side(i);
            quad(EffectVertices, points[i - 1] - prevSide, points[i] - s, points[i] + s, points[i - 1] + prevSide, color);
            prevSide = s;
        }
    }
    const size_t lineVertices = EffectVertices.size();

    for (ParticleSystem* system : RenderRegistry::Get().Particles.Items()) {
        if (system->Particles().empty() || !camera.SeesLayer(system->GetGameObject()->Layer)) continue;
        const Matrix4 toWorld = system->WorldSpace ? Matrix4(1.0f) : system->GetTransform().LocalToWorldMatrix();
        std::vector<EffectVertex>& out = system->Additive ? AdditiveVertices : EffectVertices;
        for (const Particle& p : system->Particles()) {
            const Vector3 center = system->WorldSpace ? p.Position : Vector3(toWorld * Vector4(p.Position, 1.0f));
            const float half = 0.5f * system->SizeOf(p);
            const Vector3 r = camRight * half, u = camUp * half;
            quad(out, center - r - u, center - r + u, center + r + u, center + r - u, Encoded(system->ColorOf(p)));
        }
        Stats.Particles += static_cast<int>(system->Particles().size());
    }
    if (EffectVertices.empty() && AdditiveVertices.empty()) return;

    const RenderSettings& rs = RenderSettings::Active();
    Effect.Use();
    Effect.Set("u_ViewProjection", viewProjection);
    Effect.Set("u_CameraPosition", eye);
    Effect.Set("u_FogColorEncoded", Vector3(rs.FogColor.r, rs.FogColor.g, rs.FogColor.b));
    Effect.Set("u_FogParams", Vector4(rs.FogStart, rs.FogEnd, rs.FogDensity, fog ? static_cast<float>(static_cast<int>(rs.Fog)) : 0.0f));
    glBindVertexArray(EffectVao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, EffectVbo.Id());
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // One upload for the three kinds, into storage that only grows, so the driver does not
    // allocate every frame.
    const size_t alphaVertices = EffectVertices.size();
    EffectVertices.insert(EffectVertices.end(), AdditiveVertices.begin(), AdditiveVertices.end());
    const size_t bytes = EffectVertices.size() * sizeof(EffectVertex);
    if (bytes > EffectCapacity) {
        EffectCapacity = std::max(bytes, EffectCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(EffectCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), EffectVertices.data());
    auto draw = [&](size_t first, size_t count, bool soft, bool additive) {
        if (count == 0) return;
        Effect.Set("u_Soft", soft ? 1 : 0);
        Effect.Set("u_Additive", additive ? 1 : 0);
        if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
        ++Stats.DrawCalls;
    };
    draw(0, lineVertices, false, false);
    draw(lineVertices, alphaVertices - lineVertices, true, false);
    draw(alphaVertices, AdditiveVertices.size(), true, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Impl::RenderCamera(Camera& camera, Vector2 sceneSize) {
    const Vector4 rect = camera.PixelRect(sceneSize);
    const int x = static_cast<int>(std::lround(rect.x));
    const int w = static_cast<int>(std::lround(rect.x + rect.z)) - x;
    const int yTop = static_cast<int>(std::lround(rect.y));
    const int h = static_cast<int>(std::lround(rect.y + rect.w)) - yTop;
    if (w <= 0 || h <= 0) return;
    const int y = static_cast<int>(sceneSize.y) - (yTop + h);   // GL counts rows from the bottom
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    ++Stats.Cameras;

    const Matrix4 view = camera.ViewMatrix();
    const Matrix4 projection = camera.ProjectionMatrix(aspect);
    const Matrix4 viewProjection = projection * view;
    const Vector3 eye = camera.GetTransform().Position();
    const RenderSettings& rs = RenderSettings::Active();
    const QualityLevel& quality = QualitySettings::Current();
    Light* sun = Light::Sun();
    const Vector3 sunDirection = sun ? sun->Direction() : Vector3(0.0f, -1.0f, 0.0f);
    const Vector3 sunColor = sun ? Linear(sun->LightColor) * std::max(sun->Intensity, 0.0f) : Vector3(0.0f);

    Matrix4 shadowMatrix(1.0f);
    float texelWorld = 0.0f;
    const bool shadows = quality.Shadows && sun && sun->Shadows && camera.Shadows && !camera.Orthographic &&
                         RenderShadowMap(camera, aspect, sunDirection, shadowMatrix, texelWorld);

    glBindFramebuffer(GL_FRAMEBUFFER, SceneTarget->DrawFbo());
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (camera.ClearFlags) {
    case CameraClear::Sky:
    case CameraClear::Color: {
        const Color& c = camera.BackgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::Nothing: break;
    }

    // Gather what this camera sees.
    Opaque.clear();
    Transparent.clear();
    const Planes planes = FrustumPlanes(viewProjection);
    ForEachVisibleMesh(camera, planes, false, [&](MeshRenderer& renderer, const GpuMesh* gpu, const Matrix4& model, const Vector3& center) {
        const float distance = glm::length(center - eye);
        for (size_t i = 0; i < gpu->SubMeshes.size(); ++i) {
            const Material& material = renderer.MaterialFor(i);
            DrawItem item{gpu, model, gpu->SubMeshes[i].FirstIndex, gpu->SubMeshes[i].IndexCount, &material,
                          renderer.ReceiveShadows, distance};
            (material.Transparent ? Transparent : Opaque).push_back(item);
        }
    });
    // Near to far saves shading hidden pixels; transparent surfaces go far to near.
    std::sort(Opaque.begin(), Opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.Distance < b.Distance; });
    std::sort(Transparent.begin(), Transparent.end(), [](const DrawItem& a, const DrawItem& b) { return a.Distance > b.Distance; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);   // clockwise triangles face the viewer in the world's left-handed frame
    glCullFace(GL_BACK);
    Lit.Use();
    SetAtmosphere(Lit, camera.Fog);
    Lit.Set("u_ViewProjection", viewProjection);
    Lit.Set("u_CameraPosition", eye);
    Lit.Set("u_SunDirection", -sunDirection);
    Lit.Set("u_SunColor", sunColor);
    const float ambient = std::max(rs.AmbientIntensity, 0.0f);
    Lit.Set("u_AmbientSky", Linear(rs.AmbientSky) * ambient);
    Lit.Set("u_AmbientGround", Linear(rs.AmbientGround) * ambient);
    Lit.Set("u_Texture", 0);
    Lit.Set("u_ShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, ShadowMap.Id());
    glActiveTexture(GL_TEXTURE0);
    Lit.Set("u_ShadowMatrix", shadowMatrix);
    Lit.Set("u_ShadowOffset", texelWorld * 1.5f);
    Lit.Set("u_ShadowParams", Vector4(sun ? std::clamp(sun->ShadowStrength, 0.0f, 1.0f) : 0.0f,
                                      1.0f / static_cast<float>(std::max(ShadowResolution, 1)),
                                      static_cast<float>(quality.ShadowFilterTaps), shadows ? 1.0f : 0.0f));
    Lit.Set("u_ShadowFade", Vector2(quality.ShadowDistance, quality.ShadowDistance * 0.2f));
    DrawItems(Opaque, false);
    if (camera.ClearFlags == CameraClear::Sky) {
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        Sky.Use();
        SetAtmosphere(Sky, camera.Fog);
        Sky.Set("u_InverseViewProjection", glm::inverse(viewProjection));
        Sky.Set("u_SunDirection", -sunDirection);
        Sky.Set("u_SunColor", sunColor);
        Sky.Set("u_SunSize", sun ? rs.SunSize : 0.0f);
        glBindVertexArray(EmptyVao.Id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++Stats.DrawCalls;
        glDepthMask(GL_TRUE);
    }

    DrawEffects(camera, viewProjection, eye, camera.Fog);
    if (!Transparent.empty()) {
        Lit.Use();
        DrawItems(Transparent, true);
    }
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::Impl::CompositeToFrame(PostProcessing* post) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(EmptyVao.Id());
    glActiveTexture(GL_TEXTURE0);
    const bool bloom = post && post->Bloom > 0.0f;
    if (bloom) {
        const int bw = std::max(Scene.Width / 4, 1), bh = std::max(Scene.Height / 4, 1);
        BloomA.Ensure(bw, bh, false, 0);
        BloomB.Ensure(bw, bh, false, 0);
        glViewport(0, 0, bw, bh);
        glBindFramebuffer(GL_FRAMEBUFFER, BloomA.Fbo.Id());
        Bright.Use();
        Bright.Set("u_Source", 0);
        Bright.Set("u_TexelSize", Vector2(1.0f / static_cast<float>(Scene.Width), 1.0f / static_cast<float>(Scene.Height)) * 2.0f);
        Bright.Set("u_Threshold", std::clamp(post->BloomThreshold, 0.0f, 0.99f));
        glBindTexture(GL_TEXTURE_2D, Scene.Color.Id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        Blur.Use();
        Blur.Set("u_Source", 0);
        for (int pass = 0; pass < 2; ++pass) {
            glBindFramebuffer(GL_FRAMEBUFFER, BloomB.Fbo.Id());
            Blur.Set("u_Step", Vector2(1.0f / static_cast<float>(bw), 0.0f));
            glBindTexture(GL_TEXTURE_2D, BloomA.Color.Id());
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindFramebuffer(GL_FRAMEBUFFER, BloomA.Fbo.Id());
            Blur.Set("u_Step", Vector2(0.0f, 1.0f / static_cast<float>(bh)));
            glBindTexture(GL_TEXTURE_2D, BloomB.Color.Id());
            glDrawArrays(GL_TRIANGLES, 0, 3);
            Stats.DrawCalls += 2;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, Frame.Fbo.Id());
    glViewport(0, 0, Frame.Width, Frame.Height);
    Composite.Use();
    Composite.Set("u_Scene", 0);
    Composite.Set("u_Bloom", 1);
    Composite.Set("u_Post", post ? 1 : 0);
    if (post) {
        Composite.Set("u_BloomIntensity", bloom ? post->Bloom : 0.0f);
        Composite.Set("u_Exposure", post->Exposure);
        Composite.Set("u_Contrast", post->Contrast);
        Composite.Set("u_Saturation", post->Saturation);
        Composite.Set("u_Tint", Vector3(post->Tint.r, post->Tint.g, post->Tint.b));
        Composite.Set("u_Vignette", std::clamp(post->Vignette, 0.0f, 1.0f));
        Composite.Set("u_Aspect", static_cast<float>(Frame.Width) / static_cast<float>(std::max(Frame.Height, 1)));
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloom ? BloomA.Color.Id() : White.Id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Scene.Color.Id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++Stats.DrawCalls;
}

void Renderer::Impl::DrawUi() {
    UiDrawListBuilder builder = GetUiDrawListBuilder();
    if (!builder) return;
    UiList.Clear();
    const Vector2 size{static_cast<float>(Frame.Width), static_cast<float>(Frame.Height)};
    builder(UiList, size);
    if (UiList.Batches.empty() || UiList.Vertices.empty() || UiList.Indices.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, Frame.Fbo.Id());
    glViewport(0, 0, Frame.Width, Frame.Height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Ui.Use();
    Ui.Set("u_ScreenSize", size);
    Ui.Set("u_Texture", 0);
    glBindVertexArray(UiVao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, UiVbo.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(UiList.Vertices.size() * sizeof(UiVertex)), UiList.Vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, UiIbo.Id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(UiList.Indices.size() * sizeof(uint32_t)), UiList.Indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    const uint32_t indexCount = static_cast<uint32_t>(UiList.Indices.size());
    for (const UiBatch& batch : UiList.Batches) {
        if (batch.FirstIndex >= indexCount || batch.IndexCount == 0) continue;
        const uint32_t count = std::min(batch.IndexCount, indexCount - batch.FirstIndex);
        if (batch.ClipRect.z >= 0.0f && batch.ClipRect.w >= 0.0f) {
            const int cx = static_cast<int>(std::floor(batch.ClipRect.x));
            const int cy = static_cast<int>(std::floor(batch.ClipRect.y));
            const int cw = static_cast<int>(std::ceil(batch.ClipRect.x + batch.ClipRect.z)) - cx;
            const int ch = static_cast<int>(std::ceil(batch.ClipRect.y + batch.ClipRect.w)) - cy;
            if (cw <= 0 || ch <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(cx, Frame.Height - (cy + ch), cw, ch);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, UiTextureFor(batch.Image));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(batch.FirstIndex) * sizeof(uint32_t)));
        ++Stats.DrawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Forget the textures of images that are gone.
    std::erase_if(UiImages, [](const auto& entry) { return entry.second.Source.expired(); });
}

// ---------------------------------------------------------------------------------------------

Renderer& Renderer::Get() {
    static Renderer renderer;
    return renderer;
}

Renderer::Renderer() : m_Impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::AttachContext(int drawableWidth, int drawableHeight, std::string& error) {
    DetachContext();
    const int version = epoxy_gl_version();
    const bool desktop = epoxy_is_desktop_gl();
    if ((desktop && version < 33) || (!desktop && version < 30)) {
        error = "the GL context is too old (" + std::to_string(version / 10) + "." + std::to_string(version % 10) + ")";
        return false;
    }
    if (!m_Impl->Build(error)) {
        m_Impl->ReleaseAll();
        return false;
    }
    m_Impl->Attached = true;
    // Scenes loaded from now on may name the generated meshes.
    Primitives::Register();
    SetDrawableSize(drawableWidth, drawableHeight);
    World::Get().AddSystem(this);
    return true;
}

void Renderer::DetachContext() {
    if (!m_Impl->Attached) return;
    World::Get().RemoveSystem(this);
    m_Impl->ReleaseAll();
    m_Impl->Attached = false;
}

void Renderer::SetDrawableSize(int width, int height) {
    m_Impl->DrawableWidth = std::max(width, 1);
    m_Impl->DrawableHeight = std::max(height, 1);
}

bool Renderer::HasContext() const { return m_Impl->Attached; }

void Renderer::SetPresentToWindow(bool present) { m_Impl->PresentToWindow = present; }

Vector2 Renderer::DrawableSize() const {
    return {static_cast<float>(m_Impl->DrawableWidth), static_cast<float>(m_Impl->DrawableHeight)};
}

void Renderer::SetRenderScale(float scale) { s_RenderScale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 2.0f); }
float Renderer::RenderScale() { return s_RenderScale; }

void Renderer::Render(float interpolation) {
    // Bodies already stand at their poses blended between physics steps: the physics writes them
    // into the transforms after the frame's late updates.
    RenderFrame();
}

void Renderer::RenderFrame() {
    Impl& r = *m_Impl;
    if (!r.Attached) return;
    Primitives::Register();
    r.Stats = {};
    const QualityLevel& quality = QualitySettings::Current();
    const int width = r.DrawableWidth, height = r.DrawableHeight;
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * s_RenderScale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * s_RenderScale)));
    Camera* main = Camera::Main();
    PostProcessing* post = main ? main->GetGameObject()->GetComponent<PostProcessing>() : nullptr;
    if (post && !post->IsActiveAndEnabled()) post = nullptr;
    const int samples = std::clamp(quality.MsaaSamples, 0, 8);
    const bool direct = sceneWidth == width && sceneHeight == height && samples == 0 && !post;
    bool ok = true;
    if (direct) {
        r.Scene.Release();
        ok = r.Frame.Ensure(width, height, true, 0);
        r.SceneTarget = &r.Frame;
    } else {
        ok = r.Scene.Ensure(sceneWidth, sceneHeight, true, samples) && r.Frame.Ensure(width, height, false, 0);
        r.SceneTarget = &r.Scene;
    }
    if (!ok) {
        Log::Error("cannot create the render targets");
        return;
    }
    if (!r.ShadowMap) {
        // The shadow sampler always has a depth texture bound, even before shadows are first used.
        r.CreateShadowTexture(1);
        r.ShadowResolution = 0;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, r.SceneTarget->DrawFbo());
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Vector2 sceneSize{static_cast<float>(sceneWidth), static_cast<float>(sceneHeight)};
    Camera::AllCameras(r.CameraList);
    for (Camera* camera : r.CameraList) r.RenderCamera(*camera, sceneSize);
    if (!direct) {
        r.Scene.Resolve();
        r.CompositeToFrame(post);
    }
    r.DrawUi();

    // Present: the kept frame to the window's own framebuffer (an offscreen window shows nothing).
    if (r.PresentToWindow) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r.Frame.Fbo.Id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    r.HasFrame = true;
    // Now and then, the GPU copies of meshes that are gone (released car models) go too.
    if (++r.FrameCount % 600 == 0)
        std::erase_if(r.Meshes, [](const auto& entry) { return entry.second.Source.expired(); });
}

void Renderer::Finish() {
    if (m_Impl->Attached) glFinish();
}

bool Renderer::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& r = *m_Impl;
    if (!r.Attached || !r.HasFrame) return false;
    width = r.Frame.Width;
    height = r.Frame.Height;
    const size_t row = static_cast<size_t>(width) * 4u;
    rgba.resize(row * static_cast<size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.Frame.Fbo.Id());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run from the bottom; pictures from the top.
    std::vector<uint8_t> line(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, line.data());
        std::copy(b, b + row, a);
        std::copy(line.data(), line.data() + row, b);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!ReadFrame(rgba, width, height)) {
        error = m_Impl->Attached ? "nothing has been rendered yet" : "there is no GL context to render with";
        return false;
    }
    return WritePng(path, rgba, width, height, error);
}

const RenderStats& Renderer::LastFrameStats() const { return m_Impl->Stats; }

void Renderer::OnWorldReset() {
    // Scenes are gone; GPU copies of their meshes and images go with them (shared ones reload).
    if (!m_Impl->Attached) return;
    std::erase_if(m_Impl->Meshes, [](const auto& entry) { return entry.second.Source.expired(); });
}

} // namespace podium
