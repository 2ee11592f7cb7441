// The canvases, drawn last over the frame.
#include "platform/render/internal/RendererImpl.h"

namespace podium {

// Clears before asking for a builder, so with none registered the list stays empty and DrawUi
// returns before it touches any GL state.
void Renderer::Impl::BuildUi() {
    UiList.Clear();
    UiDrawListBuilder builder = GetUiDrawListBuilder();
    if (!builder) return;
    builder(UiList, Vector2(static_cast<float>(DrawableWidth), static_cast<float>(DrawableHeight)));
}

void Renderer::Impl::DrawUi() {
    const Vector2 size{static_cast<float>(Frame.Width), static_cast<float>(Frame.Height)};
    if (UiList.Batches.empty() || UiList.Vertices.empty() || UiList.Indices.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, Frame.Fbo.Id());
    glViewport(0, 0, Frame.Width, Frame.Height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends by straight alpha, while alpha adds up as coverage: 0.5 drawn over 0.5 leaves
    // 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Ui.Use();
    Ui.Set("u_ScreenSize", size);
    Ui.Set("u_Texture", 0);
    // Bound before the index buffer, because the element array binding is stored in the vertex
    // array object.
    glBindVertexArray(UiVao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, UiVbo.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(UiList.Vertices.size() * sizeof(UiVertex)), UiList.Vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, UiIbo.Id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(UiList.Indices.size() * sizeof(uint32_t)), UiList.Indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    const uint32_t indexCount = static_cast<uint32_t>(UiList.Indices.size());
    for (const UiBatch& batch : UiList.Batches) {
        if (batch.FirstIndex >= indexCount || batch.IndexCount == 0) continue;
        // The check above keeps this subtraction from wrapping. With 100 indices in the list, a
        // batch of 30 from index 90 draws 10.
        const uint32_t count = std::min(batch.IndexCount, indexCount - batch.FirstIndex);
        // A negative width or height means the batch is not clipped.
        if (batch.ClipRect.z >= 0.0f && batch.ClipRect.w >= 0.0f) {
            const int cx = static_cast<int>(std::floor(batch.ClipRect.x));
            const int cy = static_cast<int>(std::floor(batch.ClipRect.y));
            // Rounds outwards so that partly covered pixels stay: x 10.4 and width 5.2 span 10 to
            // 16, which is 6 pixels.
            const int cw = static_cast<int>(std::ceil(batch.ClipRect.x + batch.ClipRect.z)) - cx;
            const int ch = static_cast<int>(std::ceil(batch.ClipRect.y + batch.ClipRect.w)) - cy;
            if (cw <= 0 || ch <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            // GL counts scissor rows from the bottom, the list from the top: in a frame 720 high,
            // a box at 100 of height 50 starts at 570.
            glScissor(cx, Frame.Height - (cy + ch), cw, ch);
        } else {
            // The batch before may have left its own box on.
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, UiTextureFor(batch.Image));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(batch.FirstIndex) * sizeof(uint32_t)));
        ++Stats.DrawCalls;
    }
    // A scissor left on would also cut later draws and clears.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Forget the textures of images that are gone.
    std::erase_if(UiImages, [](const auto& entry) { return entry.second.Source.expired(); });
}

} // namespace podium
