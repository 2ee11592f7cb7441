#pragma once
// The one way the game reads JSON from a file: bounded in size and nesting, and every fault of the
// text (syntax, a number out of range, nesting deeper than any of our files) comes back as an
// error naming the file, never as an exception or a blown stack.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace podium {

struct JsonLimits {
    // The largest level we ship is about 0.3 MB; a hundred times that is still a level.
    size_t MaxBytes = size_t{32} << 20;
    // Our deepest file nests 16 levels; readers and writers walk the tree recursively.
    int MaxDepth = 64;
};

// Parses `text` into `out`. On failure `out` is left alone and `error` reads "ORIGIN: problem".
bool ParseJson(std::string_view text, const std::string& origin, nlohmann::json& out, std::string& error,
               const JsonLimits& limits = {});

// The deepest nesting of arrays and objects in `text` (strings and escapes skipped), counted without
// parsing so that a hostile file is refused before anything recursive sees it.
int JsonNestingDepth(std::string_view text);

// Compact or indented text of `value`; strings that are not UTF-8 are written with replacement
// characters instead of throwing.
std::string DumpJson(const nlohmann::json& value, int indent = -1, char indentChar = ' ');

} // namespace podium
