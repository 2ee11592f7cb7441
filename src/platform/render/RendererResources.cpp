// Shaders, the GPU copies of meshes, textures and UI images, made on first use and kept while their
// source lives.
#include "platform/render/internal/RendererImpl.h"

#include <cstring>

namespace podium {

// Merges vertices whose bytes are all equal, keeping the first of each in its original order, and
// points the indices at the merged ones. Vertices A B A with indices 0 1 2 become A B with 0 1 0.
// The comparison is of bits, so 0.0 and -0.0 stay apart. The table and remap are scratch storage
// that the caller keeps between calls; welded is cleared first, so it must not be the input
// vector.
void render_internal::WeldVertices(const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices,
                                   std::vector<MeshVertex>& welded, std::vector<uint32_t>& weldedIndices,
                                   std::vector<uint32_t>& table, std::vector<uint32_t>& remap) {
    constexpr uint32_t k_Empty = ~0u;
    // The slot count is a power of two, so that a mask can replace the modulo, and at least twice
    // the vertex count, so that a probe always meets an empty slot and the search ends. A hundred
    // vertices get 256 slots.
    size_t slots = 16;
    while (slots < vertices.size() * 2) slots *= 2;
    table.assign(slots, k_Empty);
    remap.resize(vertices.size());
    welded.clear();
    for (size_t i = 0; i < vertices.size(); ++i) {
        uint32_t words[sizeof(MeshVertex) / sizeof(uint32_t)];
        std::memcpy(words, &vertices[i], sizeof(words));
        uint64_t hash = 14695981039346656037ull;
        for (uint32_t word : words) hash = (hash ^ word) * 1099511628211ull;
        // In the hash a change only carries upwards through the multiplications, while the mask
        // keeps only the low bits. Folding the upper half down lets every word's high bits affect
        // the slot.
        size_t slot = static_cast<size_t>(hash ^ (hash >> 32)) & (slots - 1);
        // Equal hashes do not prove equal vertices, so the bytes are compared, and a different
        // vertex in the slot sends the search on to the next one, wrapping at the end.
        while (table[slot] != k_Empty && std::memcmp(&welded[table[slot]], &vertices[i], sizeof(MeshVertex)) != 0)
            slot = (slot + 1) & (slots - 1);
        if (table[slot] == k_Empty) {
            table[slot] = static_cast<uint32_t>(welded.size());
            welded.push_back(vertices[i]);
        }
        remap[i] = table[slot];
    }
    weldedIndices.resize(indices.size());
    // An index past the vertices stays past them (the driver reads such a vertex as zeros).
    for (size_t i = 0; i < indices.size(); ++i)
        weldedIndices[i] = indices[i] < remap.size() ? remap[indices[i]] : static_cast<uint32_t>(welded.size());
}

// Makes the shaders, vertex arrays, buffers and the white texture, and needs a current GL context.
// It stops at the first shader that fails, leaving the reason in error and the objects made so far
// in place for ReleaseAll.
bool Renderer::Impl::Build(std::string& error) {
    using namespace shaders;
    Lit.Setup("lit", k_LitVertex, k_LitFragment, LitDefines, LitSiblings);
    // The fullest and the plainest variant now, so that a shader that does not build shows at once.
    if (!Lit.Build(lit_key::k_Count - 1, error) || !Lit.Build(0, error)) return false;
    if (!Depth.Build("depth", k_DepthVertex, k_DepthFragment, error)) return false;
    if (!DepthCopy.Build("depth copy", k_FullScreenVertex, k_DepthCopyFragment, error)) return false;
    Sky.Setup("sky", k_SkyVertex, k_SkyFragment, SkyDefines);
    if (!Sky.Build(0xffu, error) || !Sky.Build(0, error)) return false;
    Effect.Setup("effect", k_EffectVertex, k_EffectFragment, EffectDefines, EffectSiblings);
    // 0x1f sets all five bits that EffectDefines reads: two for the fog mode, two for SOFT and one
    // for FOG_FADES.
    if (!Effect.Build(0x1fu, error) || !Effect.Build(0, error)) return false;
    Composite.Setup("composite", k_FullScreenVertex, k_CompositeFragment, CompositeDefines);
    if (!Composite.Build(15u, error) || !Composite.Build(0, error)) return false;
    if (!Bright.Build("bright", k_FullScreenVertex, k_BrightFragment, error)) return false;
    if (!Blur.Build("blur", k_FullScreenVertex, k_BlurFragment, error)) return false;
    if (!Ui.Build("ui", k_UiVertex, k_UiFragment, error)) return false;

    EmptyVao.Create();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &MaxTextureSize);

    EffectVao.Create();
    EffectVbo.Create();
    // Room for a busy race's smoke, sparks, glows and a full set of tyre marks (a few hundred KB),
    // so that the effects' vertices do not grow their storage a step at a time during a race.
    constexpr size_t k_EffectQuads = 2048;
    // Six vertices make a quad, so this holds 4096 quads. The reserve is no limit: the vectors
    // still grow beyond it.
    EffectVertices.reserve(12 * k_EffectQuads);   // also takes the others for the one upload
    AdditiveVertices.reserve(6 * k_EffectQuads);
    ShadowVertices.reserve(6 * k_EffectQuads);
    LinePoints.reserve(256);
    Casters.reserve(1024);
    glBindVertexArray(EffectVao.Id());
    // glVertexAttribPointer records the buffer bound at that moment, so this must come before the
    // pointers below. DrawEffects later resizes the same buffer object, which leaves them valid.
    glBindBuffer(GL_ARRAY_BUFFER, EffectVbo.Id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, Position)));
    // Location 1 is the normal in the mesh layout and stays off here; UV and colour keep the
    // locations 2 and 3 that meshes use.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, UV)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, Color)));

    UiVao.Create();
    UiVbo.Create();
    UiIbo.Create();
    glBindVertexArray(UiVao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, UiVbo.Id());
    // The index buffer binding is stored in the vertex array, so it must be made while UiVao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, UiIbo.Id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, UV)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, Color)));
    // With no vertex array bound, a later index buffer binding cannot end up in UiVao.
    glBindVertexArray(0);

    // One white texel serves wherever a draw has no texture of its own: DrawItems, UiTextureFor
    // and the composite without bloom.
    UiImage white;
    white.Width = white.Height = 1;
    white.Rgba = {255, 255, 255, 255};
    Upload(White, white, false);
    return true;
}

// Frees the GL objects and resets the sizes, keys and flags that describe them, so that Build can
// start afresh. The context must still be current, since GL deletes objects through it.
void Renderer::Impl::ReleaseAll() {
    for (ShaderVariants* v : {&Lit, &Sky, &Effect, &Composite}) v->Release();
    for (ShaderProgram* p : {&Depth, &DepthCopy, &Bright, &Blur, &Ui}) p->Release();
    ShaderRunsQuery.Release();
    ShaderRunsPending = false;
    EmptyVao.Release();
    EffectVao.Release();
    EffectVbo.Release();
    // Were the old capacity kept, DrawEffects would write into a new buffer that has no storage
    // yet.
    EffectCapacity = 0;
    UiVao.Release();
    UiVbo.Release();
    UiIbo.Release();
    White.Release();
    ShadowMap.Release();
    ShadowFbo.Release();
    ShadowResolution = 0;
    for (StaticShadow& shadow : StaticShadows) shadow = StaticShadow();
    Scene.Release();
    Frame.Release();
    BloomA.Release();
    BloomB.Release();
    // The caches go as a whole; MeshFor, TextureFor and UiTextureFor fill them again on the next
    // use.
    Meshes.clear();
    StaticBatches.clear();
    StaticKey = 0;
    Textures.clear();
    UiImages.clear();
    HasFrame = false;
}

// Creates the texture if needed and replaces its contents, leaving it bound on the active unit.
// The mipmaps flag also picks the wrapping: scene textures repeat, while interface images clamp to
// their edge.
void Renderer::Impl::Upload(gl::Texture& texture, const UiImage& image, bool mipmaps) {
    if (!texture) texture.Create();
    glBindTexture(GL_TEXTURE_2D, texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The product is taken in size_t so that large sizes do not overflow an int. A 2 by 2 image
    // needs 16 bytes; one with too few, or without a size, becomes a single magenta texel that is
    // easy to spot.
    const bool valid = image.Width > 0 && image.Height > 0 &&
                       image.Rgba.size() >= static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 4u;
    static const uint8_t k_Magenta[4] = {255, 0, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, valid ? image.Width : 1, valid ? image.Height : 1, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, valid ? image.Rgba.data() : k_Magenta);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // A mipmap filter on a texture without mipmaps would leave it incomplete, so the filter
    // follows the flag.
    SetSampling(mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    if (mipmaps) SetAnisotropy(QualitySettings::Current().Anisotropy);
}

// Road and ground textures are seen at grazing angles; where the driver can (an extension on
// both desktop GL and ES), it keeps them sharp into the distance, as far as the quality level
// asks. Not on a software renderer: there even two samples can take a frame over a minute
// (Mesa's llvmpipe on a snowfield seen from the grid).
void Renderer::Impl::SetAnisotropy(float samples) {
    // The driver is asked once, on the first call, which therefore needs a current context. The
    // value stays at 1 on a software renderer or without the extension, and the parameter is then
    // never set.
    static const float s_MaxAnisotropy = [] {
        float most = 1.0f;
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string name = renderer ? renderer : "";
        const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                              name.find("SwiftShader") != std::string::npos;
        if (!software && (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                          epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")))
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        return most;
    }();
    // A wish for 16 samples on a driver that offers 8 sets 8, and a wish for 0 sets 1, the lowest
    // value GL accepts.
    if (s_MaxAnisotropy > 1.0f)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::clamp(samples, 1.0f, s_MaxAnisotropy));
}

// Allocates the depth texture for the sun's shadow map, with undefined contents until something is
// drawn or cleared into it.
void Renderer::Impl::CreateShadowTexture(int size) {
    ShadowMap.Create();
    glBindTexture(GL_TEXTURE_2D, ShadowMap.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    SetSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    // In compare mode a lookup returns the outcome of a depth test instead of the depth: 1 where
    // the reference is no farther than the stored caster, else 0. Linear filtering can then blend
    // neighbouring outcomes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

// Returns the mesh's GPU copy, uploading it on first use or when it has changed, and null for a
// mesh with nothing to draw. A change is noticed only through Version, so code that edits a mesh
// must also change that number.
const GpuMesh* Renderer::Impl::MeshFor(const std::shared_ptr<MeshData>& mesh) {
    if (!mesh || mesh->Positions.empty() || mesh->Indices.empty()) return nullptr;
    GpuMesh& gpu = Meshes[mesh.get()];
    if (gpu.Vao && gpu.Version == mesh->Version && gpu.Source.lock() == mesh) return &gpu;
    // A new mesh, a changed one, or a different mesh at a freed mesh's address.
    gpu.Source = mesh;
    gpu.Version = mesh->Version;
    const size_t count = mesh->Positions.size();
    const std::vector<Vector3> normals = NormalsOf(*mesh);
    UploadVertices.resize(count);
    // Short or missing UV and colour lists are filled with zero and white, so every vertex has the
    // full layout.
    for (size_t i = 0; i < count; ++i) {
        UploadVertices[i] = {mesh->Positions[i], normals[i], i < mesh->UVs.size() ? mesh->UVs[i] : Vector2(0.0f),
                             i < mesh->Colors.size() ? mesh->Colors[i] : Vector4(1.0f)};
    }
    // A changed mesh keeps its GL objects; glBufferData below replaces their contents.
    if (!gpu.Vao) {
        gpu.Vao.Create();
        gpu.Vertices.Create();
        gpu.Indices.Create();
    }
    glBindVertexArray(gpu.Vao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vertices.Id());
    // Welding changes what the indices point at but neither their number nor their order, so the
    // sub-mesh ranges still fit.
    WeldVertices(UploadVertices, mesh->Indices, WeldedVertices, WeldedIndices, WeldTable, WeldRemap);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(WeldedVertices.size() * sizeof(MeshVertex)),
                 WeldedVertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Indices.Id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(WeldedIndices.size() * sizeof(uint32_t)),
                 WeldedIndices.data(), GL_STATIC_DRAW);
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
    // A mesh without sub-meshes is treated as one that spans all the indices.
    if (gpu.SubMeshes.empty()) gpu.SubMeshes.push_back({0, total, 0});
    // The start is clamped first, so the subtraction cannot wrap below zero. With 300 indices, a
    // range of 30 from 290 shrinks to 10, and one that starts at 400 becomes empty.
    for (SubMesh& sub : gpu.SubMeshes) {
        sub.FirstIndex = std::min(sub.FirstIndex, total);
        sub.IndexCount = std::min(sub.IndexCount, total - sub.FirstIndex);
    }
    gpu.VertexCount = static_cast<uint32_t>(WeldedVertices.size());
    gpu.SubMeshVertices.clear();
    // Each sub-mesh's distinct vertices, marked in the now free remap storage by sub-mesh number.
    WeldRemap.assign(WeldedVertices.size() + 1, ~0u);
    for (size_t s = 0; s < gpu.SubMeshes.size(); ++s) {
        const SubMesh& sub = gpu.SubMeshes[s];
        uint32_t distinct = 0;
        for (uint32_t i = sub.FirstIndex; i < sub.FirstIndex + sub.IndexCount; ++i) {
            // A vertex counts when its mark is not yet this sub-mesh's number: indices 0 1 2 2 1 3
            // give 4. An index past the vertices was welded to WeldedVertices.size(), which the
            // one extra mark takes.
            uint32_t& mark = WeldRemap[WeldedIndices[i]];
            if (mark != s) ++distinct;
            mark = static_cast<uint32_t>(s);
        }
        gpu.SubMeshVertices.push_back(distinct);
    }
    Vector3 lo = mesh->Positions.front(), hi = lo;
    for (const Vector3& p : mesh->Positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The sphere is centred on the box and reaches its corners: a box of 2 by 4 by 4 has a
    // diagonal of 6 and so a radius of 3.
    gpu.Center = (lo + hi) * 0.5f;
    gpu.Radius = glm::length(hi - lo) * 0.5f;
    gpu.HalfExtent = (hi - lo) * 0.5f;
    return &gpu;
}

// Looks in the cache, then the texture library, then the file. The cache entry is made before
// loading, so a key that yields no image is not tried again at each draw. An upload changes the
// binding of the active unit, so callers bind afterwards.
GLuint Renderer::Impl::TextureFor(const std::string& key) {
    auto it = Textures.find(key);
    if (it != Textures.end()) return it->second.Id();
    gl::Texture& texture = Textures[key];
    std::shared_ptr<const UiImage> image = TextureLibrary::Find(key);
    if (!image) image = TextureLibrary::LoadFile(key);
    if (image) Upload(texture, *image, true);
    return texture.Id();
}

// Gives interface images the same checks as MeshFor: a new Version, or another image at a freed
// one's address, uploads again. A null image yields the white texel.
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

} // namespace podium
