#pragma once
// The user interface's part of the frame. After the frame's late updates it lays out every shown
// canvas for the window and routes the pointers: a pointer that goes down belongs to the topmost
// widget under it until it goes up, so several fingers hold several widgets at once. Hidden
// canvases and inactive objects take no part. For the renderer it builds the draw list of the
// shown canvases, in sort order, with the ring around the focused widget.
#include "platform/core/World.h"
#include "platform/render/DrawList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFocus.h"

#include <cstdint>
#include <vector>

namespace podium {

class Canvas;
class GameObject;
class Image;
class Selectable;
class Text;

class UiSystem final : public EngineSystem {
public:
    static UiSystem& Get();
    // Plugs the system into the frame and the renderer; the first canvas calls it.
    static void EnsureInstalled();

    // One user-interface object as last laid out, in drawing order (bottom first).
    struct Node {
        GameObject* Object = nullptr;
        UiRect Rect;
        float Scale = 1.0f;
        Image* ImageWidget = nullptr;
        Text* TextWidget = nullptr;
        Selectable* Widget = nullptr;
        float Alpha = 1.0f;   // the canvas's entrance fades everything on it
        size_t SubtreeEnd = 0; // one past the last node of the object's children
    };

    // Lays out the shown canvases for a window of this size.
    void Layout(Vector2 windowSize);
    const std::vector<Node>& Nodes() const { return m_Nodes; }
    // Lays out and routes the pointers of this frame (what AfterUpdate does).
    void ProcessInput(Vector2 windowSize);
    // Lays out and fills `out` (cleared first).
    void BuildDrawList(UiDrawList& out, Vector2 windowSize);

    // The widget a press at `position` goes to: the topmost object that takes presses decides,
    // and an object that is no widget (a panel) stops the press there. Uses the last layout.
    Selectable* WidgetAt(Vector2 position) const;

    // The widget keys and the gamepad work, in the top focus scope; none while no scope is shown.
    Selectable* FocusedWidget() const { return m_Focus.Focused(); }
    bool FocusRingShown() const { return m_Focus.RingShown(); }

    void AfterUpdate() override;
    void OnWorldReset() override;

private:
    UiSystem() = default;
    void LayoutTree(GameObject& object, const UiRect& parent, float scale, bool root);
    // Every text under `object`, shown or not, warmed in the rectangle it would have.
    void WarmTree(GameObject& object, const UiRect& parent, float scale, bool root);
    void CancelCapture(size_t index);
    void UpdateFocus(bool pointersRouted);
    bool IsLaidOut(const Selectable* widget) const;

    struct Capture {
        int64_t PointerId = 0;
        Ref<Selectable> Target;
        Vector2 Position{0.0f};
    };

    std::vector<Node> m_Nodes;
    std::vector<Canvas*> m_Canvases;
    std::vector<Capture> m_Captures;
    float m_Alpha = 1.0f;   // of the canvas being laid out
    UiFocus m_Focus;
    std::vector<UiFocus::Candidate> m_FocusCandidates;
};

} // namespace podium
