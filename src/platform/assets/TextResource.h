#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace podium {

// Text resources by path without extension: "Texts/en" reads assets/Texts/en.txt.
// Returns nothing when the resource does not exist, cannot be read or is not UTF-8 text (UTF-16,
// binary bytes); `error` then names the file and the problem.
std::optional<std::string> LoadTextResource(std::string_view path, std::string& error);
std::optional<std::string> LoadTextResource(std::string_view path);

} // namespace podium
