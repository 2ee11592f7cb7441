/*
 * Draws the cameras, the effects and the interface into a frame buffer of its own and copies that
 * to the window. AttachContext has to succeed first; until then RenderFrame and ReadFrame return
 * without touching GL. When scaling, multisampling, post-processing or edge smoothing is wanted,
 * the scene goes to a separate target first and is composited into the frame. A signature of what
 * the picture depends on lets an unchanged frame be shown again instead of redrawn.
 */
#include "platform/render/internal/RendererImpl.h"

namespace podium {

namespace {
float s_RenderScale = 1.0f;
} // namespace

Renderer& Renderer::Get() {
    static Renderer renderer;
    return renderer;
}

Renderer::Renderer() : m_Impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

// Detaches first, so it can be called again for a new context. If building fails, what was made so
// far is released and the renderer stays detached, outside the world's systems.
bool Renderer::AttachContext(int drawableWidth, int drawableHeight, std::string& error) {
    DetachContext();
    const int version = epoxy_gl_version();
    const bool desktop = epoxy_is_desktop_gl();
    // Versions come as major times ten plus minor: desktop GL needs 3.3 (33), GL ES needs 3.0
    // (30).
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
    // Makes a second detach harmless, and lets AttachContext call this unconditionally.
    if (!m_Impl->Attached) return;
    World::Get().RemoveSystem(this);
    m_Impl->ReleaseAll();
    m_Impl->Attached = false;
}

void Renderer::SetDrawableSize(int width, int height) {
    // A minimised window may report 0 x 0; at least one pixel a side keeps the render targets
    // valid.
    m_Impl->DrawableWidth = std::max(width, 1);
    m_Impl->DrawableHeight = std::max(height, 1);
}

bool Renderer::HasContext() const { return m_Impl->Attached; }

void Renderer::SetPresentToWindow(bool present) { m_Impl->PresentToWindow = present; }

Vector2 Renderer::DrawableSize() const {
    return {static_cast<float>(m_Impl->DrawableWidth), static_cast<float>(m_Impl->DrawableHeight)};
}

void Renderer::SetReuseUnchangedFrames(bool reuse) { m_Impl->ReuseUnchangedFrames = reuse; }

void Renderer::SetCountVertexShaderRuns(bool count) { m_Impl->CountShaderRuns = count; }

// Digests what the picture is made from, so that equal results mean the kept frame can be shown
// again. Whatever newly affects the picture must be added here, or a change to it goes unseen
// while frames are reused. CameraList and UiList have to be filled for this frame beforehand.
uint64_t Renderer::Impl::Signature(int width, int height, int sceneWidth, int sceneHeight, const PostProcessing* post) {
    FrameSignature s;
    for (int v : {width, height, sceneWidth, sceneHeight, QualitySettings::GetQualityLevel()}) s.Value(v);
    s.Pointer(post);
    if (post) s.Value(*post);
    for (const Camera* camera : CameraList) {
        s.Pointer(camera);
        s.Value(*camera);
        s.Value(camera->GetTransform().LocalToWorldMatrix());
    }
    for (const Light* light : RenderRegistry::Get().Lights.Items()) {
        s.Pointer(light);
        s.Value(*light);
        s.Value(light->GetTransform().LocalToWorldMatrix());
    }
    s.Value(RenderSettings::Active());
    for (const MeshRenderer* renderer : RenderRegistry::Get().MeshRenderers.Items()) {
        const GameObject& object = *renderer->GetGameObject();
        s.Pointer(renderer);
        s.Value(object.Layer);
        s.Value(object.GetTransform().LocalToWorldMatrix());
        if (MeshFilter* filter = object.GetComponent<MeshFilter>()) {
            const std::shared_ptr<MeshData> mesh = filter->Mesh();
            s.Pointer(mesh.get());
            // The version speaks for the vertex data, which is not read here: a mesh edited in
            // place counts as changed only if its version does.
            if (mesh) s.Value(mesh->Version);
        }
        s.Value(renderer->Materials);
        s.Value(renderer->CastShadows);
        s.Value(renderer->ReceiveShadows);
        s.Value(renderer->Static);
        s.Value(renderer->ShadowOnly);
        s.Value(renderer->MinViewDistance);
        s.Value(renderer->MaxViewDistance);
    }
    for (const ContactShadow* shadow : RenderRegistry::Get().ContactShadows.Items()) {
        s.Value(*shadow);
        s.Value(shadow->GetTransform().LocalToWorldMatrix());
    }
    for (LineRenderer* line : RenderRegistry::Get().Lines.Items()) {
        // LinePoints is a shared scratch buffer, filled anew for each line and digested before the
        // next one overwrites it.
        line->WorldPositions(LinePoints);
        s.Value(LinePoints);
        s.Value(*line);
    }
    for (const SkidMarks* marks : RenderRegistry::Get().Skids.Items()) {
        s.Pointer(marks);
        s.Value(marks->Version());
        s.Value(marks->MarkColor);
    }
    // Live particles move every frame.
    for (const ParticleSystem* system : RenderRegistry::Get().Particles.Items())
        if (!system->Particles().empty()) s.Value(FrameCount);
    // The interface goes in as finished geometry, so moved or changed text shows up without
    // looking at the elements behind it.
    s.Value(UiList.Vertices);
    s.Value(UiList.Indices);
    for (const UiBatch& batch : UiList.Batches) {
        s.Pointer(batch.Image.get());
        if (batch.Image) s.Value(batch.Image->Version);
        s.Value(batch.FirstIndex);
        s.Value(batch.IndexCount);
        s.Value(batch.ClipRect);
    }
    return s.Digest();
}

// NaN and infinity become 1 before the clamp, since a NaN would pass through it. RenderFrame
// multiplies this by the quality level's own scale.
void Renderer::SetRenderScale(float scale) { s_RenderScale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 2.0f); }
float Renderer::RenderScale() { return s_RenderScale; }

void Renderer::Render(float interpolation) {
    // Bodies already stand at their poses blended between physics steps: the physics writes them
    // into the transforms after the frame's late updates.
    RenderFrame();
}

// Sizes the targets, collects cameras and interface, and then either presents the kept frame or
// draws a new one: scene, composite, insets, interface. The order matters, as the signature reads
// the lists collected just before it.
void Renderer::RenderFrame() {
    Impl& r = *m_Impl;
    if (!r.Attached) return;
    Primitives::Register();
    r.Stats = {};
    // Read a frame late, so that asking never waits for a frame still being drawn.
    if (r.ShaderRunsPending) {
        GLuint64 runs = 0;
        glGetQueryObjectui64v(r.ShaderRunsQuery.Id(), GL_QUERY_RESULT, &runs);
        r.Stats.VertexShaderRuns = static_cast<int64_t>(runs);
        r.ShaderRunsPending = false;
    }
    // Made once, when counting is first asked for and the driver supports it; without the
    // extension nothing is counted.
    if (r.CountShaderRuns && !r.ShaderRunsQuery && epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query"))
        r.ShaderRunsQuery.Create();
    const QualityLevel& quality = QualitySettings::Current();
    const int width = r.DrawableWidth, height = r.DrawableHeight;
    // At a player scale of 1, Medium's 0.85 turns a 1920 x 1080 window into a scene of 1632 x 918.
    const float scale = s_RenderScale * std::clamp(quality.RenderScale, 0.25f, 1.0f);
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    r.Stats.SceneWidth = sceneWidth;
    r.Stats.SceneHeight = sceneHeight;
    Camera* main = Camera::Main();
    PostProcessing* post = main ? main->GetGameObject()->GetComponent<PostProcessing>() : nullptr;
    // A disabled effect is treated as absent from here on, in the signature as well.
    if (post && !post->IsActiveAndEnabled()) post = nullptr;
    r.OutputRange = post ? PostProcessing::k_SceneRange : 1.0f;
    const int samples = std::clamp(quality.MsaaSamples, 0, 8);
    // The scene may go straight into the frame only when no step needs a second picture. High
    // never does, because of its edge smoothing; Low does when a player scale of 2 cancels its 0.5
    // and post-processing is off.
    const bool direct = sceneWidth == width && sceneHeight == height && samples == 0 && !post && !quality.EdgeSmoothing;
    bool ok = true;
    if (direct) {
        r.Scene.Release();
        ok = r.Frame.Ensure(width, height, true, 0);
        r.SceneTarget = &r.Frame;
    } else {
        // The scene target may be scaled or multisampled; the frame keeps the window's size and
        // one sample, so it can be read and copied directly.
        ok = r.Scene.Ensure(sceneWidth, sceneHeight, true, samples) && r.Frame.Ensure(width, height, true, 0);
        r.SceneTarget = &r.Scene;
    }
    if (!ok) {
        Log::Error("cannot create the render targets");
        return;
    }
    Camera::AllCameras(r.CameraList);
    r.BuildUi();
    const uint64_t signature = r.Signature(width, height, sceneWidth, sceneHeight, post);
    // HasFrame covers the start, when there is no picture to repeat. The window size is part of
    // the signature, so a resized frame is redrawn.
    const bool unchanged = r.ReuseUnchangedFrames && r.HasFrame && signature == r.LastSignature;
    r.LastSignature = signature;
    // Counts reused frames too. The signature takes this number in while particles live, so it
    // differs from frame to frame.
    ++r.FrameCount;
    if (unchanged) {
        r.Stats.Reused = true;
        r.Present();
        return;
    }
    // Anisotropy is stored in each texture object, so existing textures are updated when the level
    // changes. The level is in the signature, so reuse cannot skip this.
    if (r.TextureQuality != QualitySettings::GetQualityLevel()) {
        r.TextureQuality = QualitySettings::GetQualityLevel();
        for (auto& [key, texture] : r.Textures) {
            if (!texture) continue;
            glBindTexture(GL_TEXTURE_2D, texture.Id());
            Impl::SetAnisotropy(quality.Anisotropy);
        }
    }
    const bool countRuns = r.CountShaderRuns && r.ShaderRunsQuery;
    if (countRuns) glBeginQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB, r.ShaderRunsQuery.Id());
    if (!r.ShadowMap) {
        // The shadow sampler always has a depth texture bound, even before shadows are first used.
        r.CreateShadowTexture(1);
        // Recorded as 0 although the texture has one texel, so that it matches no quality level's
        // shadow size.
        r.ShadowResolution = 0;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, r.SceneTarget->DrawFbo());
    // The scissor test also limits glClear; left on, it would keep old pixels outside the last
    // clip rectangle.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Vector2 sceneSize{static_cast<float>(sceneWidth), static_cast<float>(sceneHeight)};
    r.UpdateStaticBatches();
    if (r.UiList.CoversWindow) {
        // Behind a loading overlay the scene would be drawn for nobody (seconds a frame on a
        // software renderer); its meshes and textures still go to the GPU now, so the first frame
        // it shows in does not stall.
        r.UploadSceneResources();
    } else {
        // Insets over the last full view (the minimap) are drawn afterwards straight into the
        // frame, at the window's resolution: their thin lines break up when scaled, and they are
        // part of the interface rather than of the picture that post-processing grades.
        size_t insets = r.CameraList.size();
        // Steps back over the cameras at the end of the list that cover part of the window. With a
        // full view followed by a minimap, it stops at 1: camera 0 goes into the scene, camera 1
        // into the frame.
        if (!direct) {
            while (insets > 0 && r.CameraList[insets - 1]->Viewport != Vector4(0.0f, 0.0f, 1.0f, 1.0f)) --insets;
            // With no full view at all, as in a split screen, every camera belongs to the scene.
            if (insets == 0) insets = r.CameraList.size();
        }
        for (size_t i = 0; i < insets; ++i) r.RenderCamera(*r.CameraList[i], sceneSize);
        if (!direct) {
            // Multisampled pixels must be resolved before the composite can read them as a
            // texture.
            r.Scene.Resolve();
            r.CompositeToFrame(post);
            // The composite has already brought the picture to its final range, so the insets are
            // drawn with white at 1 and without post-processing.
            r.SceneTarget = &r.Frame;
            r.OutputRange = 1.0f;
            const Vector2 windowSize{static_cast<float>(width), static_cast<float>(height)};
            glBindFramebuffer(GL_FRAMEBUFFER, r.Frame.Fbo.Id());
            for (size_t i = insets; i < r.CameraList.size(); ++i) r.RenderCamera(*r.CameraList[i], windowSize);
        }
    }
    r.DrawUi();
    if (countRuns) {
        glEndQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB);
        r.ShaderRunsPending = true;
    }

    r.Present();
    // Set only after a complete draw; reuse and ReadFrame rely on it.
    r.HasFrame = true;
    // Now and then, the GPU copies of meshes that are gone (released car models) go too.
    if (r.FrameCount % 600 == 0)
        std::erase_if(r.Meshes, [](const auto& entry) { return entry.second.Source.expired(); });
}

void Renderer::Impl::Present() {
    // The kept frame to the window's own framebuffer (an offscreen window shows nothing).
    if (PresentToWindow) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, Frame.Fbo.Id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, Frame.Width, Frame.Height, 0, 0, Frame.Width, Frame.Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Done even when nothing was copied, so that GL code running afterwards starts at the window's
    // framebuffer and cannot alter the renderer's vertex array.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
}

void Renderer::Finish() {
    if (m_Impl->Attached) glFinish();
}

// Reads the kept frame rather than the window, so it works offscreen as well. On false the outputs
// are left as they were.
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
    // Swaps rows from the outside in; with a height of 5 it swaps 0 with 4 and 1 with 3, and row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, line.data());
        std::copy(b, b + row, a);
        std::copy(line.data(), line.data() + row, b);
    }
    // Blending leaves arbitrary alpha in the frame; full alpha keeps the picture from looking
    // see-through.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!ReadFrame(rgba, width, height)) {
        // ReadFrame fails for two reasons; whether a context is attached tells them apart.
        error = m_Impl->Attached ? "nothing has been rendered yet" : "there is no GL context to render with";
        return false;
    }
    return WritePng(path, rgba, width, height, error);
}

const RenderStats& Renderer::LastFrameStats() const { return m_Impl->Stats; }

void Renderer::OnWorldReset() {
    // Scenes are gone; GPU copies of their meshes and images go with them (shared ones reload).
    if (!m_Impl->Attached) return;
    // Batches and key are reset together, so the key never describes batches that are gone.
    m_Impl->StaticBatches.clear();
    m_Impl->StaticKey = 0;
    // Their depth in the static shadow maps too (the GL objects stay for the next circuit).
    for (StaticShadow& shadow : m_Impl->StaticShadows) {
        shadow.Ready = shadow.Building = false;
        shadow.Casters.clear();
    }
    // A mesh that still has an owner keeps its GPU copy.
    std::erase_if(m_Impl->Meshes, [](const auto& entry) { return entry.second.Source.expired(); });
}

} // namespace podium
