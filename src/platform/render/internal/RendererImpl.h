#pragma once
// The renderer's own state: the GPU copies of meshes and textures, the shaders, the render targets
// and the per-frame lists. Each pass lives in a file of its own (RendererResources, RendererShadowPass,
// RendererScenePass, RendererComposite, RendererUiPass); Renderer.cpp holds the public face.
#include "platform/render/Renderer.h"


#include "platform/assets/MeshFilter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ContactShadow.h"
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
#include "platform/render/SkidMarks.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/internal/FrameSignature.h"
#include "platform/render/internal/GlObjects.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace podium {

namespace render_internal {



inline Vector3 Linear(const Color& c) {
    const float r = std::max(c.r, 0.0f), g = std::max(c.g, 0.0f), b = std::max(c.b, 0.0f);
    return {r * r, g * g, b * b};
}
inline Vector4 Encoded(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Filtering and edge handling of the bound 2D texture.
inline void SetSampling(GLint minFilter, GLint wrap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// The mesh's own normals, or smooth ones from its triangles where it has none.
inline std::vector<Vector3> NormalsOf(const MeshData& mesh) {
    if (mesh.Normals.size() == mesh.Positions.size()) return mesh.Normals;
    MeshData copy;
    copy.Positions = mesh.Positions;
    copy.Indices = mesh.Indices;
    copy.RecalculateNormals();
    return std::move(copy.Normals);
}

struct MeshVertex {
    Vector3 Position;
    Vector3 Normal;
    Vector2 UV;
    Vector4 Color;
};
static_assert(sizeof(MeshVertex) == 12 * sizeof(float), "compared and hashed as plain bytes");

// Corners that are the same vertex bit for bit become one vertex (in order of first use), and the
// indices follow: generated props come as a vertex per triangle corner, and a software renderer
// shades every vertex it is given. `table` and `remap` are working storage kept between calls.
void WeldVertices(const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices,
                  std::vector<MeshVertex>& welded, std::vector<uint32_t>& weldedIndices, std::vector<uint32_t>& table,
                  std::vector<uint32_t>& remap);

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
    std::vector<uint32_t> SubMeshVertices;   // the distinct vertices each sub-mesh's indices name
    uint32_t VertexCount = 0;
    // The vertices a draw of these indices shades: a sub-mesh's own, else all of them.
    uint32_t VerticesOf(uint32_t firstIndex, uint32_t indexCount) const {
        for (size_t i = 0; i < SubMeshes.size(); ++i)
            if (SubMeshes[i].FirstIndex == firstIndex && SubMeshes[i].IndexCount == indexCount) return SubMeshVertices[i];
        return VertexCount;
    }
    Vector3 Center{0.0f};
    float Radius = 0.0f;
    Vector3 HalfExtent{0.0f};   // of the box round it, from the centre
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
    float Distance = 0.0f;   // of its centre from the camera
    Vector3 Center{0.0f};    // of its bounding sphere and box, in the world
    float Radius = 0.0f;
    Vector3 HalfExtent{0.0f};   // of the box, along the world's axes
};

// What a lit draw's program is built with (the features of k_LitFragment).
namespace lit_key {
constexpr uint32_t k_Textured = 1u << 0, k_VertexColors = 1u << 1, k_Unlit = 1u << 2, k_Glossy = 1u << 3,
                   k_LocalLights = 1u << 4, k_Headroom = 1u << 5;
constexpr int k_TapsShift = 6;   // two bits: no sun shadow, 1, 4 or 9 lookups
constexpr int k_FogShift = 8;    // two bits: the fog mode
constexpr uint32_t k_Count = 1u << 10;   // every key is below this
// The taps field for a quality level's shadow filter of `lookups` (1, 4 or 9).
constexpr uint32_t TapsFor(int lookups) { return lookups > 5 ? 3u : lookups > 2 ? 2u : 1u; }
} // namespace lit_key
void LitDefines(uint32_t key, std::string& defines);
void LitSiblings(uint32_t key, std::vector<uint32_t>& siblings);
// The sky's key: the fog mode (two bits), then these.
namespace sky_key {
constexpr uint32_t k_Headroom = 1u << 2, k_Sun = 1u << 3, k_Clouds = 1u << 4, k_WindowLights = 1u << 7;
constexpr int k_HorizonShift = 5;   // two bits: the horizon style
} // namespace sky_key
void SkyDefines(uint32_t key, std::string& defines);
// Effects: the fog mode (two bits), the softness (two bits), whether fog fades them.
void EffectDefines(uint32_t key, std::string& defines);
void EffectSiblings(uint32_t key, std::vector<uint32_t>& siblings);
// The composite: post-processing, edge smoothing, bloom, the scene at the frame's size.
void CompositeDefines(uint32_t key, std::string& defines);

inline void Define(std::string& defines, const char* name, uint32_t value) {
    defines += "#define ";
    defines += name;
    defines += ' ';
    defines += std::to_string(value);
    defines += '\n';
}

// Static renderers merged in world space, one per material and patch of ground.
struct StaticBatch {
    std::shared_ptr<MeshData> Source;   // keeps the GPU copy alive
    Material Mat;
    int Layer = 0;
    bool CastShadows = true;
    bool ReceiveShadows = true;
    // The view shows it from this far over the ground to its patch and nearer than Until (0: no
    // limit): the props' far versions take over from the props themselves.
    int PatchX = 0, PatchZ = 0;
    float ShownFromMetres = 0.0f, ShownUntilMetres = 0.0f;
};

// The static casters' depth over a square wider than one frame's shadow box, in the same light
// space and texel grid, so that a frame copies its part instead of drawing the scenery again.
struct StaticShadow {
    gl::Texture Map;
    gl::Framebuffer Fbo;
    int Size = 0;                  // texels a side
    int64_t CenterX = 0, CenterY = 0;   // light-space centre in whole texels
    float CenterZ = 0.0f;
    float TexelWorld = 0.0f;
    Vector3 SunDirection{0.0f};
    uint64_t StaticKey = 0;
    bool Ready = false;
    // While it is being drawn, a slice a frame: the casters inside it and how many are done.
    std::vector<std::pair<const GpuMesh*, uint32_t>> Casters;
    size_t Drawn = 0;
    bool Building = false;
};

using Planes = std::array<Vector4, 6>;

inline Planes FrustumPlanes(const Matrix4& m) {
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Planes planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                     row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (Vector4& p : planes) p /= std::max(glm::length(Vector3(p)), 1e-6f);
    return planes;
}

inline bool SphereVisible(const Planes& planes, const Vector3& center, float radius) {
    for (const Vector4& p : planes)
        if (glm::dot(Vector3(p), center) + p.w < -radius) return false;
    return true;
}

// A box along the world's axes: tighter than its sphere for the wide, flat patches of scenery.
inline bool BoxVisible(const Planes& planes, const Vector3& center, const Vector3& half) {
    for (const Vector4& p : planes)
        if (glm::dot(Vector3(p), center) + p.w < -glm::dot(glm::abs(Vector3(p)), half)) return false;
    return true;
}

// The half size along the world's axes of a box turned and scaled by `m`.
inline Vector3 WorldHalfExtent(const Matrix4& m, const Vector3& half) {
    return glm::abs(Vector3(m[0])) * half.x + glm::abs(Vector3(m[1])) * half.y + glm::abs(Vector3(m[2])) * half.z;
}

inline float MaxScale(const Matrix4& m) {
    return std::sqrt(std::max({glm::dot(Vector3(m[0]), Vector3(m[0])), glm::dot(Vector3(m[1]), Vector3(m[1])),
                               glm::dot(Vector3(m[2]), Vector3(m[2]))}));
}

} // namespace render_internal

using namespace render_internal;

struct Renderer::Impl {
    bool Attached = false;
    int DrawableWidth = 0, DrawableHeight = 0;
    bool HasFrame = false;
    RenderStats Stats;

    ShaderVariants Lit, Sky, Effect, Composite;
    ShaderProgram Depth, DepthCopy, Bright, Blur, Ui;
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
    float ShadowRadius = 0.0f;   // of the sun's box, kept steady while the view's field changes a little
    std::array<StaticShadow, 2> StaticShadows;   // the one in use, and the next one being drawn
    size_t StaticShadowInUse = 0;

    RenderTarget Scene, Frame, BloomA, BloomB;
    // Where the cameras draw: Scene, or Frame itself when nothing happens between the two (full
    // render scale, no multisampling, no post-processing), which saves a full-screen copy.
    RenderTarget* SceneTarget = &Scene;
    bool PresentToWindow = true;
    // Linear brightness that the scene target's white stands for: 1 when the scene is the
    // finished picture, above 1 when post-processing tone-maps it (headroom for bloom).
    float OutputRange = 1.0f;
    uint64_t FrameCount = 0;
    bool ReuseUnchangedFrames = true;
    uint64_t LastSignature = 0;
    bool CountShaderRuns = false;
    gl::Query ShaderRunsQuery;
    bool ShaderRunsPending = false;   // a frame's count waits in the query

    std::unordered_map<const MeshData*, GpuMesh> Meshes;
    std::unordered_map<std::string, gl::Texture> Textures;   // material textures by key (0: failed)
    std::unordered_map<const UiImage*, GpuImage> UiImages;

    // The local lights that light the current camera's view.
    static constexpr int k_MaxLocalLights = 8;
    struct LightPick {
        const Light* Source = nullptr;
        float Distance = 0.0f;
    };
    std::vector<LightPick> LightPicks;
    std::array<Vector4, k_MaxLocalLights> LightPositions{}, LightColors{}, LightAxes{};
    int LightCount = 0;
    // Those of them that reach the draw in hand.
    std::array<Vector4, k_MaxLocalLights> DrawLightPositions{}, DrawLightColors{}, DrawLightAxes{};

    // What every lit program of the current camera's pass shares; a program takes it on first use
    // in the pass (its PassStamp).
    struct LitPass {
        Matrix4 ViewProjection{1.0f}, ShadowMatrix{1.0f};
        Vector3 Eye{0.0f}, SunDirection{0.0f}, SunColor{0.0f}, AmbientSky{0.0f}, AmbientGround{0.0f};
        Vector4 ShadowParams{0.0f};
        Vector2 ShadowFade{0.0f};
        float ShadowOffset = 0.0f;
        bool Fog = false;
        bool Shadows = false;
        uint32_t SharedKey = 0;   // the fog and headroom bits of every key in the pass
    };
    LitPass Pass;
    uint64_t PassStamp = 0;
    // The lit program for `key` in use with the pass's uniforms set; nullptr if it does not build.
    ShaderProgram* UseLit(uint32_t key);
    uint32_t LitKeyFor(const DrawItem& item, bool textured, int& lightCount);

    std::vector<DrawItem> Opaque, Transparent, Casters;
    std::vector<StaticBatch> StaticBatches;
    uint64_t StaticKey = 0;   // what the batches were built from
    std::vector<EffectVertex> EffectVertices;
    std::vector<EffectVertex> AdditiveVertices;
    std::vector<EffectVertex> ShadowVertices;
    std::vector<MeshVertex> UploadVertices, WeldedVertices;
    std::vector<uint32_t> WeldedIndices, WeldTable, WeldRemap;
    std::vector<Vector3> LinePoints;
    std::vector<Camera*> CameraList;
    UiDrawList UiList;

    bool Build(std::string& error);
    void ReleaseAll();
    const GpuMesh* MeshFor(const std::shared_ptr<MeshData>& mesh);
    // The batches again when the static renderers, their meshes or materials have changed.
    void UpdateStaticBatches();
    GLuint TextureFor(const std::string& key);
    GLint MaxTextureSize = 0;   // the context's, read once
    GLuint UiTextureFor(const std::shared_ptr<const UiImage>& image);
    static void Upload(gl::Texture& texture, const UiImage& image, bool mipmaps);
    static void SetAnisotropy(float samples);   // of the bound texture
    int TextureQuality = -1;   // the quality level the material textures are filtered for
    void CreateShadowTexture(int size);

    // Calls add(renderer, mesh, model matrix, world centre) for each mesh the camera's mask
    // shows whose bounding sphere is inside `planes`: the shadow casters, or what the view draws
    // from the camera's place (levels of detail by distance, no shadow-only stand-ins).
    template <class F>
    void ForEachVisibleMesh(const Camera& camera, const Planes& planes, bool castersOnly, F&& add) {
        const Vector3 eye = camera.GetTransform().Position();
        for (MeshRenderer* renderer : RenderRegistry::Get().MeshRenderers.Items()) {
            if (renderer->InStaticBatch || (castersOnly ? !renderer->CastShadows : renderer->ShadowOnly)) continue;
            GameObject& object = *renderer->GetGameObject();
            if (!camera.SeesLayer(object.Layer)) continue;
            MeshFilter* filter = object.GetComponent<MeshFilter>();
            const GpuMesh* gpu = filter ? MeshFor(filter->Mesh()) : nullptr;
            if (!gpu) continue;
            const Matrix4 model = object.GetTransform().LocalToWorldMatrix();
            const Vector3 center = Vector3(model * Vector4(gpu->Center, 1.0f));
            if (!castersOnly && !renderer->DrawnAtDistance(glm::length(center - eye))) continue;
            if (SphereVisible(planes, center, gpu->Radius * MaxScale(model))) add(*renderer, gpu, model, center);
        }
    }
    // Calls add(batch, mesh) for each static batch the camera sees inside `planes` (the view
    // takes each prop's near or far version by its distance, the shadows the props themselves).
    // Batches past a linear fog's end are drawn too: in the fog's colour they still hide the
    // distant scenery of the sky behind them.
    template <class F>
    void ForEachVisibleBatch(const Camera& camera, const Planes& planes, bool castersOnly, F&& add) {
        const Vector3 eye = camera.GetTransform().Position();
        for (const StaticBatch& batch : StaticBatches) {
            if ((castersOnly && !batch.CastShadows) || !camera.SeesLayer(batch.Layer)) continue;
            const GpuMesh* gpu = MeshFor(batch.Source);
            if (gpu && BoxVisible(planes, gpu->Center, gpu->HalfExtent) && (castersOnly || StaticBatchShown(batch, eye))) add(batch, gpu);
        }
    }
    // Whether the view shows the batch from `eye`, by the distances of its props' versions.
    static bool StaticBatchShown(const StaticBatch& batch, const Vector3& eye);
    void RenderCamera(Camera& camera, Vector2 sceneSize);
    // Every mesh renderer's mesh and textures on the GPU, nothing drawn.
    void UploadSceneResources();
    bool RenderShadowMap(const Camera& camera, float aspect, const Vector3& sunDirection, Matrix4& shadowMatrix,
                         float& texelWorld);
    // Draws the next slice of the static shadow that is being built, and starts one where the view's box
    // nears the edge of the one in use.
    void UpdateStaticShadow(int64_t x, int64_t y, float z, float texelWorld, int size, const Vector3& sunDirection);
    bool StaticShadowFits(const StaticShadow& s, float texelWorld, int size, const Vector3& sunDirection) const;
    void BeginShadowDraws(const Matrix4& lightViewProjection);
    void DrawShadowCaster(const GpuMesh& mesh, const Matrix4& model, uint32_t firstIndex, uint32_t indexCount);
    // Texels the static shadow map reaches past one frame's box on each side.
    static constexpr int k_StaticShadowMarginTexels = 512;
    void DrawItems(const std::vector<DrawItem>& items, bool transparent);
    void PickLocalLights(const Planes& planes, const Vector3& eye);
    void DrawEffects(const Camera& camera, const Matrix4& viewProjection, const Vector3& eye, bool fog);
    void SetAtmosphere(ShaderProgram& program, bool fog);
    void SetSkyLayers(ShaderProgram& sky, const RenderSettings& rs);
    void CompositeToFrame(PostProcessing* post);
    void BuildUi();
    void Present();
    void DrawUi();
    uint64_t Signature(int width, int height, int sceneWidth, int sceneHeight, const PostProcessing* post);
};

} // namespace podium
