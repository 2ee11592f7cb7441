/*
 * Keeps a slider's value inside its range and its fill and handle in line with it. Drags become a
 * fraction of the rectangle's length, and key steps a signed change; both end in Set, which
 * constrains the value, moves the visuals and then tells the listeners. MinValue may be larger
 * than MaxValue, which reverses the range.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(Slider)

void Slider::OnCreate() {
    // A value set before creation is brought into range here without raising OnValueChanged.
    m_Value = Constrain(m_Value);
    RefreshVisuals();
}

float Slider::Constrain(float value) const {
    const float low = std::min(MinValue, MaxValue);
    const float high = std::max(MinValue, MaxValue);
    value = std::clamp(value, low, high);
    return WholeNumbers ? std::round(value) : value;
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero.
    if (MaxValue == MinValue) return 0.0f;
    return std::clamp((m_Value - MinValue) / (MaxValue - MinValue), 0.0f, 1.0f);
}

void Slider::Step(int steps) {
    float step = KeyStep > 0.0f ? KeyStep : std::fabs(MaxValue - MinValue) / 10.0f;
    // A range of 0 to 4 gives a step of 0.4, which rounds to 0 and would never move the value,
    // hence the minimum of 1.
    if (WholeNumbers) step = std::max(1.0f, std::round(step));
    const float towardsMax = MaxValue >= MinValue ? 1.0f : -1.0f;
    SetValue(m_Value + towardsMax * step * static_cast<float>(steps));
}

void Slider::SetNormalizedValue(float t) { SetValue(MinValue + (MaxValue - MinValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::Set(float value, bool notify) {
    const float constrained = Constrain(value);
    // Compared after constraining, so dragging on past an end raises no further events.
    if (constrained == m_Value) return;
    m_Value = constrained;
    RefreshVisuals();
    if (notify) OnValueChanged.Invoke(m_Value);
}

void Slider::OnDragged(Vector2 position) {
    const UiRect& rect = ScreenRect();
    const bool horizontal = Direction == SliderDirection::LeftToRight || Direction == SliderDirection::RightToLeft;
    const float length = horizontal ? rect.Width : rect.Height;
    // The rectangle is empty until the first layout, and a press then leaves the value alone.
    if (length <= 0.0f) return;
    float t = horizontal ? (position.x - rect.X) / length : (position.y - rect.Y) / length;
    // Window y runs downwards, so bottom-to-top is the reversed one vertically.
    if (Direction == SliderDirection::RightToLeft || Direction == SliderDirection::BottomToTop) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::RefreshVisuals() {
    const float t = NormalizedValue();
    const bool horizontal = Direction == SliderDirection::LeftToRight || Direction == SliderDirection::RightToLeft;
    const bool reversed = Direction == SliderDirection::RightToLeft || Direction == SliderDirection::BottomToTop;
    const int axis = horizontal ? 0 : 1;
    // The anchor coordinate of the value, from the top-left origin of the rectangle.
    const float at = reversed ? 1.0f - t : t;
    if (RectTransform* fill = FillRect.Get()) {
        // Reversed fills grow from the far edge: at 0.3 the anchors span 0.7 to 1.
        fill->AnchorMin[axis] = reversed ? at : 0.0f;
        fill->AnchorMax[axis] = reversed ? 1.0f : at;
    }
    if (RectTransform* handle = HandleRect.Get()) handle->AnchorMin[axis] = handle->AnchorMax[axis] = at;
}

} // namespace podium
