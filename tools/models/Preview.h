#pragma once
#include <string>
#include <vector>

namespace podium::models {

// Renders the car prefabs side by side to a PNG (offscreen GL).
bool RenderPreview(const std::vector<std::string>& prefabs, const std::string& pngPath, std::string& error);

} // namespace podium::models
