#pragma once
// Images for material textures by key, filled by model importers ("models/car.glb#image0") or
// generators. A key that is not here is read as an image file under assets/ by the renderer.
#include "platform/render/DrawList.h"

#include <memory>
#include <string>

namespace podium {

class TextureLibrary {
public:
    static void Add(const std::string& key, std::shared_ptr<const UiImage> image);
    static std::shared_ptr<const UiImage> Find(const std::string& key);
    static void Clear();
    // Decodes a PNG file under assets/ as RGBA8; null (and a warning naming the key and the
    // problem) if it cannot be read.
    static std::shared_ptr<const UiImage> LoadFile(const std::string& key);
};

} // namespace podium
