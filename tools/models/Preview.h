#pragma once
#include <string>
#include <vector>

namespace podium::models {

// Renders a contact sheet of car prefabs to a PNG (offscreen GL): every car from the front
// quarter, the side and the rear quarter, each view in its own cell, so that one picture shows
// whether the wheels sit in their arches and the shapes read.
bool RenderPreview(const std::vector<std::string>& prefabs, const std::string& pngPath, std::string& error);

} // namespace podium::models
