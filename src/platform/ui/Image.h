#pragma once
// A coloured rectangle, optionally showing a picture (stretched to the rectangle, or fitted with
// PreserveAspect). Filled images show only FillAmount of themselves, for loading and progress bars.
// Panels and buttons round their corners, draw a border inside their edge and cast a soft shadow;
// those sizes are in reference pixels, like the rectangle's.
#include "platform/core/Component.h"
#include "platform/render/DrawList.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <string>

namespace podium {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };
// Where the filled part starts: the left (horizontal) or bottom (vertical) edge, or the other one.
enum class FillOrigin { Start, End };

class Image : public Component {
    PODIUM_COMPONENT(Image)
public:
    Color ImageColor{1.0f, 1.0f, 1.0f, 1.0f};
    ImageType Type = ImageType::Simple;
    FillMethod Fill = FillMethod::Horizontal;
    FillOrigin Origin = FillOrigin::Start;
    float FillAmount = 1.0f;
    bool PreserveAspect = false;
    // Takes pointer presses: they go to the widget it belongs to, or stop here (panels that cover
    // what is behind them).
    bool RaycastTarget = true;
    float CornerRadius = 0.0f;
    float BorderWidth = 0.0f;
    Color BorderColor{1.0f, 1.0f, 1.0f, 0.0f};
    // The shadow is the rectangle's shape moved by ShadowOffset, blurred over ShadowSize.
    float ShadowSize = 0.0f;
    Vector2 ShadowOffset{0.0f, 0.0f};
    Color ShadowColor{0.0f, 0.0f, 0.0f, 0.45f};

    template <class V> void VisitFields(V& v) {
        v("ImageColor", ImageColor);
        v("Picture", m_Picture);
        v("Type", Type);
        v("FillMethod", Fill);
        v("FillOrigin", Origin);
        v("FillAmount", FillAmount);
        v("PreserveAspect", PreserveAspect);
        v("RaycastTarget", RaycastTarget);
        v("CornerRadius", CornerRadius);
        v("BorderWidth", BorderWidth);
        v("BorderColor", BorderColor);
        v("ShadowSize", ShadowSize);
        v("ShadowOffset", ShadowOffset);
        v("ShadowColor", ShadowColor);
    }

    // The picture; a key read from a scene file is loaded on first use. Null: plain colour.
    std::shared_ptr<const UiImage> Picture();
    // A picture made or loaded elsewhere (a level preview from the asset loader).
    void SetPicture(std::shared_ptr<const UiImage> picture, std::string key = {});
    // Shows the picture at an asset key ("images/lock.png"); an empty key shows none.
    void SetPictureKey(std::string key);
    const std::string& PictureKey() const { return m_Picture.Key; }

    // Multiplied into the colour by the widget this image belongs to (pressed, disabled).
    Color Tint() const { return m_Tint; }
    void SetTint(Color tint) { m_Tint = tint; }
    Color DrawColor() const;

    // The part of `rect` to draw and its texture coordinates (u0, v0, u1, v1; v downwards);
    // false when nothing shows.
    bool Geometry(const UiRect& rect, UiRect& outRect, Vector4& outUv);

private:
    ResourceSlot m_Picture;
    bool m_LoadTried = false;
    Color m_Tint{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace podium
