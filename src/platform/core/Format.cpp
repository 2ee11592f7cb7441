/*
 * Turns numbers and text into strings for numbered placeholders. FormatList scans the pattern once
 * from left to right and hands each valid placeholder's argument to AppendTo, which writes
 * straight onto the output and falls back to FloatToString for floating-point values without a D
 * or F style.
 */
#include "platform/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace podium {

std::string FloatToString(double value) {
    char buffer[64];
#ifdef __EMSCRIPTEN__
    // The browser toolchain's C++ library has no floating-point to_chars. As to_chars does: the
    // shorter of the fixed and the scientific form with the fewest digits that read back as the
    // same value, fixed on a tie.
    const auto fewest = [&](const char* format) -> std::string {
        for (int digits = 0; digits <= 17; ++digits) {
            const int length = std::snprintf(buffer, sizeof(buffer), format, digits, value);
            // Rejects text cut off by the buffer, as the fixed form of very large values is.
            if (length < static_cast<int>(sizeof(buffer)) && std::strtod(buffer, nullptr) == value) return buffer;
        }
        return {};
    };
    const std::string scientific = fewest("%.*e");
    const std::string fixed = std::isfinite(value) ? fewest("%.*f") : std::string();
    // NaN never equals itself, so both searches come back empty and the buffer still holds the
    // text snprintf last wrote for it.
    if (scientific.empty()) return fixed.empty() ? std::string(buffer) : fixed;
    // 12.5 gives "1.25e+01" and "12.5", so fixed wins; 100000 gives "1e+05" and "100000", so
    // scientific does.
    return !fixed.empty() && fixed.size() <= scientific.size() ? fixed : scientific;
#else
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
#endif
}

void FormatArg::AppendTo(std::string& out, std::string_view style) const {
    if (m_IsText) {
        out += m_Text;
        return;
    }
    char buffer[64];
    // "D2"/"D3": zero-padded integers; "F1"/"F2": fixed decimals.
    if (style.size() >= 2 && (style[0] == 'D' || style[0] == 'd')) {
        int width = 0;
        std::from_chars(style.data() + 1, style.data() + style.size(), width);
        // A floating-point value drops its fraction here, so 3.9 in D2 comes out as 03.
        const long long v = m_IsInteger ? m_Integer : static_cast<long long>(m_Double);
        // The magnitude as unsigned, so that the smallest value has one too.
        const unsigned long long magnitude = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        const auto digits = std::to_chars(buffer, buffer + sizeof(buffer), magnitude);
        const auto length = static_cast<int>(digits.ptr - buffer);
        if (v < 0) out += '-';
        // The width counts digits only, not the sign: -5 in D3 has one digit, gets two zeros and
        // reads -005.
        if (length < width) out.append(static_cast<size_t>(width - length), '0');
        out.append(buffer, digits.ptr);
        return;
    }
    if (style.size() >= 2 && (style[0] == 'F' || style[0] == 'f')) {
        int decimals = 0;
        std::from_chars(style.data() + 1, style.data() + style.size(), decimals);
        std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, m_IsInteger ? static_cast<double>(m_Integer) : m_Double);
        out += buffer;
        return;
    }
    if (m_IsInteger) {
        const auto digits = std::to_chars(buffer, buffer + sizeof(buffer), m_Integer);
        out.append(buffer, digits.ptr);
        return;
    }
    out += FloatToString(m_Double);
}

std::string FormatList(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '{') {
            const size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view inner = pattern.substr(i + 1, close - i - 1);
                const size_t colon = inner.find(':');
                const std::string_view number = inner.substr(0, colon);
                int index = -1;
                const auto parsed = std::from_chars(number.data(), number.data() + number.size(), index);
                // The number must parse to its last character and lie within the arguments; "{0x}"
                // or, with one argument, "{1}" fails and stays as written.
                if (!number.empty() && parsed.ec == std::errc() && parsed.ptr == number.data() + number.size() &&
                    index >= 0 && index < static_cast<int>(args.size())) {
                    const std::string_view style = colon == std::string_view::npos ? std::string_view() : inner.substr(colon + 1);
                    args[index].AppendTo(out, style);
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only the brace is copied after a failed match, so scanning resumes at the next
        // character: with argument 7, "{{0}" becomes "{7".
        out += c;
        ++i;
    }
    return out;
}

} // namespace podium
