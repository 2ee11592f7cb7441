/*
 * Bounds JSON text before parsing it and turns parse failures into messages. ParseJson checks the
 * byte count first, then the nesting found by JsonNestingDepth in one flat pass, and only then
 * builds the tree, so over-limit text costs at most a scan. DumpJson goes the other way, from tree
 * to text.
 */
#include "platform/core/JsonText.h"

#include <nlohmann/json.hpp>

#include <new>

namespace podium {

int JsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is consumed blindly, so in "a\"[" the quote does not
            // end the string and the bracket is not counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > deepest) deepest = depth;
                break;
            case ']':
            case '}':
                // A stray closer must not take the depth below zero, or it would hide later
                // openers: "]][[" counts as 2, not 0.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

bool ParseJson(std::string_view text, const std::string& origin, nlohmann::json& out, std::string& error,
               const JsonLimits& limits) {
    if (text.size() > limits.MaxBytes) {
        error = origin + ": " + std::to_string(text.size()) + " bytes is larger than the " +
                std::to_string(limits.MaxBytes) + " a JSON file may have";
        return false;
    }
    if (const int depth = JsonNestingDepth(text); depth > limits.MaxDepth) {
        error = origin + ": nested " + std::to_string(depth) + " levels deep, more than the " +
                std::to_string(limits.MaxDepth) + " allowed";
        return false;
    }
    try {
        // The assignment happens only once parse has returned, so a throw leaves the caller's
        // value as it was.
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = origin + ": " + e.what();
    } catch (const std::bad_alloc&) {
        error = origin + ": out of memory while reading";
    }
    return false;
}

std::string DumpJson(const nlohmann::json& value, int indent, char indentChar) {
    return value.dump(indent, indentChar, false, nlohmann::json::error_handler_t::replace);
}

} // namespace podium
