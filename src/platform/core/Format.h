#pragma once
// Numbered-placeholder formatting: "{0}" and "{1}" take the arguments in order; "{0:D2}" pads an
// integer with zeros to two digits. Unknown or out-of-range placeholders are left as written.
#include <span>
#include <string>
#include <string_view>

namespace podium {

class FormatArg {
public:
    FormatArg(int v) : m_IsInteger(true), m_Integer(v) {}
    FormatArg(long v) : m_IsInteger(true), m_Integer(v) {}
    FormatArg(long long v) : m_IsInteger(true), m_Integer(v) {}
    FormatArg(unsigned v) : m_IsInteger(true), m_Integer(v) {}
    FormatArg(float v) : m_Double(v) {}
    FormatArg(double v) : m_Double(v) {}
    FormatArg(const char* v) : m_IsText(true), m_Text(v) {}
    FormatArg(std::string_view v) : m_IsText(true), m_Text(v) {}
    FormatArg(const std::string& v) : m_IsText(true), m_Text(v) {}
    // Appends the argument in `style`; nothing is allocated beyond what `out` needs to grow.
    void AppendTo(std::string& out, std::string_view style) const;
private:
    bool m_IsInteger = false;
    bool m_IsText = false;
    long long m_Integer = 0;
    double m_Double = 0.0;
    std::string_view m_Text;   // arguments live for the whole call
};

// A result short enough for the string's own storage allocates nothing (labels that change while
// racing).
std::string FormatList(std::string_view pattern, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatList(pattern, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(pattern, list);
    }
}

// Shortest round-trip text of a float, as "12.5" or "3".
std::string FloatToString(double value);

} // namespace podium
