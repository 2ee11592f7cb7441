#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace podium {

// Text resources by path without extension: "Texts/en" reads assets/Texts/en.txt.
// Returns nothing when the resource does not exist or cannot be read.
std::optional<std::string> LoadTextResource(std::string_view path);

} // namespace podium
