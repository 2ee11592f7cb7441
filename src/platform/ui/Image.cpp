/*
 * Works out what an image component shows: its picture, its colour and the part of its rectangle
 * to draw. The picture is a key plus loaded data, and both setters reset the flag that decides
 * whether Picture may still load from the key. Geometry calls Picture, so it can trigger that
 * load; it fits the rectangle to the picture first and cuts the fill from the result.
 */
#include "platform/ui/Image.h"

#include "platform/ui/UiImageLoader.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(Image)

std::shared_ptr<const UiImage> Image::Picture() {
    if (!m_Picture.Data && !m_LoadTried && !m_Picture.Key.empty()) {
        // Set before the load, so a key that fails to load is tried once and not on every call.
        m_LoadTried = true;
        m_Picture.Data = std::const_pointer_cast<UiImage>(LoadUiImage(m_Picture.Key));
    }
    return std::static_pointer_cast<const UiImage>(m_Picture.Data);
}

void Image::SetPicture(std::shared_ptr<const UiImage> picture, std::string key) {
    m_Picture.Data = std::const_pointer_cast<UiImage>(std::move(picture));
    m_Picture.Key = std::move(key);
    // Even a null picture counts as tried, so the key given with it is not loaded later.
    m_LoadTried = true;
}

void Image::SetPictureKey(std::string key) {
    m_Picture.Key = std::move(key);
    m_Picture.Data.reset();
    m_LoadTried = false;
}

Color Image::DrawColor() const {
    return {ImageColor.r * m_Tint.r, ImageColor.g * m_Tint.g, ImageColor.b * m_Tint.b, ImageColor.a * m_Tint.a};
}

bool Image::Geometry(const UiRect& rect, UiRect& outRect, Vector4& outUv) {
    outRect = rect;
    outUv = {0.0f, 0.0f, 1.0f, 1.0f};
    const std::shared_ptr<const UiImage> picture = Picture();
    if (PreserveAspect && picture && picture->Width > 0 && picture->Height > 0 && rect.Width > 0.0f &&
        rect.Height > 0.0f) {
        const float pictureAspect = static_cast<float>(picture->Width) / static_cast<float>(picture->Height);
        // Too wide a rectangle keeps its height: a square picture in 200x100 gets width 100, moved
        // right by 50.
        if (rect.Width / rect.Height > pictureAspect) {
            outRect.Width = rect.Height * pictureAspect;
            outRect.X = rect.X + (rect.Width - outRect.Width) * 0.5f;
        } else {
            outRect.Height = rect.Width / pictureAspect;
            outRect.Y = rect.Y + (rect.Height - outRect.Height) * 0.5f;
        }
    }
    if (Type == ImageType::Filled) {
        const float amount = std::clamp(FillAmount, 0.0f, 1.0f);
        if (amount <= 0.0f) return false;
        if (Fill == FillMethod::Horizontal) {
            const float width = outRect.Width * amount;
            if (Origin == FillOrigin::End) {
                // Position and texture coordinates are cut together, so the picture is cropped,
                // not squeezed: width 200 at 0.25 leaves 50, moved right by 150, with u from 0.75
                // to 1.
                outRect.X += outRect.Width - width;
                outUv.x = 1.0f - amount;
            } else {
                outUv.z = amount;
            }
            outRect.Width = width;
        } else {
            // Vertical fills grow upwards from the bottom edge by default.
            const float height = outRect.Height * amount;
            if (Origin == FillOrigin::Start) {
                outRect.Y += outRect.Height - height;
                outUv.y = 1.0f - amount;
            } else {
                outUv.w = amount;
            }
            outRect.Height = height;
        }
    }
    return outRect.Width > 0.0f && outRect.Height > 0.0f;
}

} // namespace podium
