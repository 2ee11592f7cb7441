#pragma once
// Keyboard and gamepad control of the menus. One widget of the top focus scope carries the focus;
// the arrows, the d-pad and the left stick move it to the nearest widget in that direction (on
// the widgets' rectangles, so a screen needs no list of neighbours), Enter, Space and the pad's A
// press it the way a finger does (pressed look while held, the click when let go), sliders step
// and toggles switch with Left/Right, Tab walks the widgets in the screen's order, and Back
// clicks the scope's back button. A pointer press
// hides the ring that shows the focus until a key or the pad is used again.
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

#include <cstdint>
#include <optional>
#include <span>

namespace podium {

class FocusScope;
class Selectable;

enum class FocusDirection { Left, Right, Up, Down };

namespace focus {
// The candidate a move from `from` in `direction` lands on: among those whose centre lies that
// way, the one nearest along the direction, with a sideways miss costing twice as much (so the
// same row or column wins over a closer diagonal). Nothing when no candidate lies that way.
std::optional<size_t> NearestInDirection(const UiRect& from, std::span<const UiRect> candidates, FocusDirection direction);
// The first candidate in reading order: the top row (the topmost one and those beside it), then
// the leftmost of it.
std::optional<size_t> FirstInReadingOrder(std::span<const UiRect> candidates);
} // namespace focus

class UiFocus {
public:
    // Held keys and the stick move again after this long, then at this interval (real time, so
    // it also runs in the paused race).
    static constexpr float k_RepeatDelaySeconds = 0.4f;
    static constexpr float k_RepeatIntervalSeconds = 0.12f;
    // The stick points somewhere once it leans this far (after the pad's own dead zone); the
    // larger axis gives the direction.
    static constexpr float k_StickThreshold = 0.5f;

    struct Candidate {
        Selectable* Widget = nullptr;
        UiRect Rect;
        // Not interactable just now. Keys never move onto it, but the focus waits on it when it
        // goes off under the focus for a moment (the car screen's buttons while a car loads).
        bool Disabled = false;
    };

    // One frame: `scope` is the top shown scope (none: no focus), `candidates` its shown widgets
    // as laid out this frame, in hierarchy order.
    void Update(FocusScope* scope, std::span<const Candidate> candidates, float nowSeconds);

    Selectable* Focused() const { return m_Focused.Get(); }
    // Whether the ring is drawn: a key or the pad was used since the last pointer press.
    bool RingShown() const { return m_RingShown && m_Focused; }
    void Reset();

private:
    void Open(FocusScope& scope, std::span<const Candidate> candidates);
    void Move(FocusScope& scope, std::span<const Candidate> candidates, FocusDirection direction);
    void ReleasePress(bool click);
    std::optional<FocusDirection> DirectionThisFrame(float nowSeconds);

    Ref<Selectable> m_Focused;
    UiRect m_FocusedRect;
    Ref<FocusScope> m_Scope;
    uint32_t m_ScopeOpenCount = 0;
    bool m_RingShown = true;

    // The widget held down by Enter, Space or A, and which of them holds it.
    Ref<Selectable> m_Pressed;
    int m_PressSource = -1;

    std::optional<FocusDirection> m_HeldDirection;
    float m_NextRepeatSeconds = 0.0f;
    std::optional<FocusDirection> m_StickDirection;
};

} // namespace podium
