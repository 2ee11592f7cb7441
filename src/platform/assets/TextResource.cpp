/*
 * Loads a text asset and hands back its bytes unchanged once the whole content has passed as
 * UTF-8. The path gets ".txt", is resolved among the assets, read, checked for a UTF-16 mark and
 * then scanned. The overload without an error parameter runs the same steps and drops the reason.
 */
#include "platform/assets/TextResource.h"

#include "platform/core/Paths.h"
#include <cstdint>

namespace podium {

namespace {
// Where the bytes stop being UTF-8 text, or npos when they are text all through.
size_t FirstNonUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // A zero byte is valid UTF-8, but here it marks the content as binary.
        if (lead == 0) return i;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t low = 0;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2, low = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, low = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, low = 0x10000;
        else return i;
        if (i + length > bytes.size()) return i;
        // Keeps the lead's payload bits: masks 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4. E2 82
        // AC gives 0x2, then 0x82, then 0x20AC.
        uint32_t code = lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return i;
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms (E0 80 80 decodes to 0, below 0x800), surrogates and codes past
        // the Unicode range.
        if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
        i += length;
    }
    return std::string_view::npos;
}
} // namespace

std::optional<std::string> LoadTextResource(std::string_view path, std::string& error) {
    const std::string name = std::string(path) + ".txt";
    const std::optional<std::string> file = Paths::AssetPath(name);
    if (!file) {
        error = "not a text resource: " + std::string(path);
        return std::nullopt;
    }
    std::optional<std::string> bytes = ReadFile(*file, error);
    if (!bytes) return std::nullopt;
    const std::string_view text = *bytes;
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        error = *file + ": UTF-16 text; text resources are UTF-8";
        return std::nullopt;
    }
    if (const size_t bad = FirstNonUtf8(text); bad != std::string_view::npos) {
        error = *file + ": not UTF-8 text (byte " + std::to_string(bad) + ")";
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> LoadTextResource(std::string_view path) {
    std::string ignored;
    return LoadTextResource(path, ignored);
}

} // namespace podium
