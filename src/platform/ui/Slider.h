#pragma once
// A value between MinValue and MaxValue set by dragging along the slider's rectangle. The fill
// rectangle's anchors stretch from the start to the value, and the handle's anchors sit at it.
#include "platform/ui/Selectable.h"

namespace podium {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
    PODIUM_COMPONENT(Slider)
public:
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    bool WholeNumbers = false;
    SliderDirection Direction = SliderDirection::LeftToRight;
    // The change of one key or d-pad step; 0: a tenth of the range (whole numbers step by at
    // least one).
    float KeyStep = 0.0f;
    Ref<RectTransform> FillRect;
    Ref<RectTransform> HandleRect;
    UiEvent<float> OnValueChanged;

    template <class V> void VisitFields(V& v) {
        VisitSelectableFields(v);
        v("MinValue", MinValue);
        v("MaxValue", MaxValue);
        v("WholeNumbers", WholeNumbers);
        v("Direction", Direction);
        v("KeyStep", KeyStep);
        v("Value", m_Value);
        v("FillRect", FillRect);
        v("HandleRect", HandleRect);
    }

    void OnCreate() override;

    float Value() const { return m_Value; }
    // Clamped to the range (and rounded with WholeNumbers); raises OnValueChanged when it changes.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // 0 at MinValue, 1 at MaxValue.
    float NormalizedValue() const;
    // Moves the value `steps` key steps towards MaxValue (negative: towards MinValue).
    void Step(int steps);
    void SetNormalizedValue(float t);

protected:
    void OnPressed(Vector2 position) override { OnDragged(position); }
    void OnDragged(Vector2 position) override;

private:
    void Set(float value, bool notify);
    float Constrain(float value) const;
    void RefreshVisuals();

    float m_Value = 0.0f;
};

} // namespace podium
