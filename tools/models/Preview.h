#pragma once
#include <string>

namespace podium::models {

// Renders every car prefab under assets/models/cars side by side to a PNG (offscreen GL).
bool RenderPreview(const std::string& pngPath, std::string& error);

} // namespace podium::models
