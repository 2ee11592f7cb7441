#pragma once
// Lines drawn for a moment to see what the game computes (rays, targets, offsets). Each line
// lasts for the frame it was added in, or for a span of game time. With a GL context the lines
// show through pooled line renderers on an object that survives scene loads; without one they are
// only kept, so tests and headless runs can still read them.
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <cstdint>
#include <vector>

namespace podium {

class GameObject;
class LineRenderer;

class DebugDraw final : public EngineSystem {
public:
    static DebugDraw& Get();

    static constexpr float k_LineWidth = 0.08f;   // metres: thin, but a few pixels at 50 m

    struct Line {
        Vector3 Start{0.0f};
        Vector3 End{0.0f};
        Color LineColor;
        double Until = 0.0;       // game time it lasts to; frame-only lines use Frame instead
        uint64_t Frame = 0;       // the frame it was added in
        bool ForOneFrame = true;
    };

    // `seconds` of game time, or only the current frame when zero or less.
    void AddLine(const Vector3& start, const Vector3& end, const Color& color, float seconds);
    const std::vector<Line>& Lines() const { return m_Lines; }

    void AfterUpdate() override;
    void OnWorldReset() override;

private:
    DebugDraw() = default;
    void DropExpired();
    void ShowLines();

    std::vector<Line> m_Lines;
    Ref<GameObject> m_Holder;
    std::vector<Ref<LineRenderer>> m_Renderers;
    bool m_Registered = false;
};

} // namespace podium
