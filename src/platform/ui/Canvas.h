#pragma once
// The root of a retained user-interface tree: a screen, a panel, an overlay, shown or hidden as a
// whole with its object's active flag. Its rectangle is the whole window; its scale turns canvas
// units (reference pixels) into window pixels. Canvases draw in increasing SortOrder (equal ones
// in hierarchy order), so the highest one is on top and is offered pointer presses first. A
// canvas inside another canvas is drawn as part of it, at its place in the hierarchy.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace podium {

enum class CanvasScaleMode {
    ConstantPixelSize,      // ScaleFactor, whatever the window size
    ScaleWithScreenSize,    // from ReferenceResolution, matching width, height or between them
    // The smaller of the two scales: the whole reference rectangle fits on any window, wide phones
    // and squarer tablets alike, and the window's spare length goes to the anchors.
    Expand,
};

class Canvas : public Component {
    PODIUM_COMPONENT(Canvas)
public:
    static constexpr float k_ReferenceWidthPx = 1920.0f;
    static constexpr float k_ReferenceHeightPx = 1080.0f;

    int SortOrder = 0;
    CanvasScaleMode ScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 ReferenceResolution{k_ReferenceWidthPx, k_ReferenceHeightPx};
    // 0 scales with the window's width, 1 with its height; values between blend the two
    // logarithmically (so 0.5 of a window twice as wide and half as high keeps the scale at 1).
    float MatchWidthOrHeight = 1.0f;
    float ScaleFactor = 1.0f;   // ConstantPixelSize only
    // Screens come in: over this many seconds of real time (pauses included) after the canvas is
    // shown it fades from clear and slides up from SlideInDistance reference pixels lower.
    float TransitionSeconds = 0.0f;
    float SlideInDistance = 0.0f;

    template <class V> void VisitFields(V& v) {
        v("SortOrder", SortOrder);
        v("ScaleMode", ScaleMode);
        v("ReferenceResolution", ReferenceResolution);
        v("MatchWidthOrHeight", MatchWidthOrHeight);
        v("ScaleFactor", ScaleFactor);
        v("TransitionSeconds", TransitionSeconds);
        v("SlideInDistance", SlideInDistance);
    }

    ~Canvas() override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    // Window pixels per canvas unit for a window of this size.
    float ScaleFor(Vector2 windowSize) const;
    // How far the transition has come at real time `now`: 0 just shown, 1 settled (eased).
    float Appearance(float nowSeconds) const;
    // The opacity and the downward offset in canvas units that the transition gives now.
    float TransitionAlpha(float nowSeconds) const { return Appearance(nowSeconds); }
    float TransitionOffset(float nowSeconds) const { return (1.0f - Appearance(nowSeconds)) * SlideInDistance; }

    // No canvas above it in the hierarchy.
    bool IsRootCanvas() const;

    // Every enabled canvas on an active object, in no particular order (the UI system sorts).
    // Whether the canvas's texts were warmed (Text::Warm) for this window size and these fonts;
    // marks them so.
    bool WarmFor(Vector2 windowSize, uint64_t fonts);

    static const std::vector<Canvas*>& AllEnabled();
    // Root canvases that are shown, in drawing order (bottom first). Reuses `out`'s storage.
    static void VisibleRootsInDrawOrder(std::vector<Canvas*>& out);

private:
    float m_ShownAtSeconds = -1.0e9f;
    Vector2 m_WarmSize{-1.0f};
    uint64_t m_WarmFonts = 0;
};

} // namespace podium
