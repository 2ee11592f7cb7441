#include "platform/assets/TextResource.h"

#include "platform/core/Paths.h"

namespace podium {

std::optional<std::string> LoadTextResource(std::string_view path) {
    const std::optional<std::string> file = Paths::AssetPath(std::string(path) + ".txt");
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

} // namespace podium
