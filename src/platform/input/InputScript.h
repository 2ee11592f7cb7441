#pragma once
// Scripted input for the headless back end: timed key and pointer actions, one per line,
//     <frame> key down|up <name>            e.g. "30 key down space"
//     <frame> pointer down|move|up <id> <x> <y>
//     <frame> quit
// Blank lines and lines starting with '#' are ignored. Frames count from 1.
#include "platform/input/Input.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace podium {

struct InputAction {
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Quit };
    uint64_t Frame = 0;
    Kind Type = Kind::KeyDown;
    Key KeyCode = Key::Unknown;
    int64_t PointerId = 0;
    Vector2 Position{0.0f};
};

class InputScript {
public:
    // Parses a script; on a bad line returns nothing and names the line in `error`.
    static std::optional<InputScript> Parse(const std::string& text, std::string& error);
    // Applies the actions of `frame` to Input; returns false once a quit action has run.
    bool Apply(uint64_t frame);
    const std::vector<InputAction>& Actions() const { return m_Actions; }
private:
    std::vector<InputAction> m_Actions;
    size_t m_Next = 0;
};

} // namespace podium
