// From the scene target to the frame: render scale, bloom and the post-processing effect.
#include "platform/render/internal/RendererImpl.h"

namespace podium {

// Turns the key built in CompositeToFrame into shader defines, so the bit values here and there
// must stay the same. Key 5, for example, defines POST and BLOOM.
void render_internal::CompositeDefines(uint32_t key, std::string& defines) {
    for (auto [bit, name] : {std::pair{1u, "POST"}, {2u, "ANTIALIAS"}, {4u, "BLOOM"}, {8u, "SAME_SIZE"}})
        if (key & bit) Define(defines, name, 1);
}

// Draws the scene texture into Frame with one full-screen triangle, after building the bloom
// texture if the camera asks for it. A null post means no bloom and no grading.
void Renderer::Impl::CompositeToFrame(PostProcessing* post) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(EmptyVao.Id());
    glActiveTexture(GL_TEXTURE0);
    const bool bloom = post && post->Bloom > 0.0f;
    if (bloom) {
        // Bloom works at a quarter of the scene's size, 480 by 270 for 1920 by 1080. The floor of
        // 1 keeps a tiny scene from asking for an empty texture.
        const int bw = std::max(Scene.Width / 4, 1), bh = std::max(Scene.Height / 4, 1);
        BloomA.Ensure(bw, bh, false, 0);
        BloomB.Ensure(bw, bh, false, 0);
        glViewport(0, 0, bw, bh);
        glBindFramebuffer(GL_FRAMEBUFFER, BloomA.Fbo.Id());
        Bright.Use();
        Bright.Set("u_Source", 0);
        Bright.Set("u_TexelSize", Vector2(1.0f / static_cast<float>(Scene.Width), 1.0f / static_cast<float>(Scene.Height)) * 2.0f);
        Bright.Set("u_Threshold", std::clamp(post->BloomThreshold, 0.0f, PostProcessing::k_SceneRange));
        Bright.Set("u_Range", OutputRange);
        glBindTexture(GL_TEXTURE_2D, Scene.Color.Id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        Blur.Use();
        Blur.Set("u_Source", 0);
        // Each round blurs sideways from A to B, then upright from B to A, so no draw reads the
        // texture it writes. The result ends in BloomA, which the composite reads.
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
    // The insets' depth, cleared before anything is drawn into the frame: cleared after the
    // composite, a software renderer spent about 3 ms a frame of the calling thread on it.
    glDepthMask(GL_TRUE);
    // glClear obeys the depth mask and the scissor test, so the mask must be on and the scissor
    // off by now.
    glClear(GL_DEPTH_BUFFER_BIT);
    const bool smooth = post ? post->Antialiasing : QualitySettings::Current().EdgeSmoothing;
    const bool sameSize = Scene.Width == Frame.Width && Scene.Height == Frame.Height;
    // With post and bloom on, smoothing off and equal sizes the key is 1 + 4 + 8 = 13.
    ShaderProgram* program = Composite.Get((post ? 1u : 0u) | (smooth ? 2u : 0u) | (bloom ? 4u : 0u) | (sameSize ? 8u : 0u));
    if (!program) return;
    ShaderProgram& composite = *program;
    composite.Use();
    composite.Set("u_Scene", 0);
    composite.Set("u_Bloom", 1);
    composite.Set("u_TexelSize", Vector2(1.0f / static_cast<float>(Scene.Width), 1.0f / static_cast<float>(Scene.Height)));
    if (post) {
        // The circuit's grade scales the camera's.
        const RenderSettings& rs = RenderSettings::Active();
        composite.Set("u_Range", OutputRange);
        composite.Set("u_BloomIntensity", bloom ? post->Bloom : 0.0f);
        composite.Set("u_Exposure", post->Exposure * rs.GradeExposure);
        composite.Set("u_Contrast", post->Contrast * rs.GradeContrast);
        composite.Set("u_Saturation", post->Saturation * rs.GradeSaturation);
        composite.Set("u_Tint", Vector3(post->Tint.r * rs.GradeTint.r, post->Tint.g * rs.GradeTint.g, post->Tint.b * rs.GradeTint.b));
        composite.Set("u_Vignette", std::clamp(post->Vignette, 0.0f, 1.0f));
        composite.Set("u_Aspect", static_cast<float>(Frame.Width) / static_cast<float>(std::max(Frame.Height, 1)));
    }
    glActiveTexture(GL_TEXTURE1);
    // White fills unit 1 when there is no bloom, so the sampler never reads a texture left there
    // earlier. Unit 0 is made active again for the code that follows.
    glBindTexture(GL_TEXTURE_2D, bloom ? BloomA.Color.Id() : White.Id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Scene.Color.Id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++Stats.DrawCalls;
}

} // namespace podium
