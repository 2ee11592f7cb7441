/*
 * Collects short-lived lines and, once per update, drops the expired ones and shows the rest.
 * AddLine registers the system with the world on first use, which is what makes AfterUpdate run.
 * Line i is shown by pooled renderer i, so renderers are reused from frame to frame and not tied
 * to a particular line.
 */
#include "platform/render/DebugDraw.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"

#include <algorithm>

namespace podium {

DebugDraw& DebugDraw::Get() {
    static DebugDraw instance;
    return instance;
}

void DebugDraw::AddLine(const Vector3& start, const Vector3& end, const Color& color, float seconds) {
    if (!m_Registered) {
        World::Get().AddSystem(this);
        m_Registered = true;
    }
    Line line;
    line.Start = start;
    line.End = end;
    line.LineColor = color;
    line.Frame = Time::FrameCount();
    line.ForOneFrame = seconds <= 0.0f;
    // Added at game time 10 with 2 seconds, a line lasts to 12; a negative span counts as zero.
    line.Until = Time::GameTimeAsDouble() + static_cast<double>(std::max(seconds, 0.0f));
    m_Lines.push_back(line);
}

void DebugDraw::AfterUpdate() {
    DropExpired();
    if (Renderer::Get().HasContext()) ShowLines();
}

void DebugDraw::DropExpired() {
    const uint64_t frame = Time::FrameCount();
    const double now = Time::GameTimeAsDouble();
    // A one-frame line survives the AfterUpdate of its own frame, so it is shown once, and goes in
    // the next frame's.
    std::erase_if(m_Lines, [&](const Line& line) { return line.ForOneFrame ? line.Frame < frame : line.Until < now; });
}

void DebugDraw::ShowLines() {
    // With no lines left but renderers in the pool, the work must go on, or the last lines would
    // stay visible.
    if (m_Lines.empty() && m_Renderers.empty()) return;
    GameObject* holder = m_Holder.Get();
    if (!holder) {
        m_Renderers.clear();
        holder = World::Get().PersistentScene().CreateObject("Debug Lines");
        m_Holder = holder;
    }
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        // Grows the pool by one, or refills a slot whose renderer has been destroyed.
        if (i == m_Renderers.size() || !m_Renderers[i].Get()) {
            GameObject* child = World::Get().PersistentScene().CreateObject("Line", holder);
            auto* renderer = child->AddComponent<LineRenderer>();
            renderer->Width = k_LineWidth;
            if (i == m_Renderers.size()) m_Renderers.emplace_back(renderer);
            else m_Renderers[i] = renderer;
        }
        LineRenderer& renderer = *m_Renderers[i].Get();
        renderer.Positions.assign({m_Lines[i].Start, m_Lines[i].End});
        renderer.LineColor = m_Lines[i].LineColor;
        renderer.SetEnabled(true);
    }
    // Spare renderers are switched off and kept: with three in the pool and one line, 1 and 2 go
    // dark.
    for (size_t i = m_Lines.size(); i < m_Renderers.size(); ++i)
        if (LineRenderer* spare = m_Renderers[i].Get()) spare->SetEnabled(false);
}

void DebugDraw::OnWorldReset() {
    m_Lines.clear();
    m_Renderers.clear();
    m_Holder = nullptr;
}

} // namespace podium
