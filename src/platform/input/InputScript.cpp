/*
 * Turns script text into a list of timed input actions and plays them into the shared Input state.
 * Parsing reads the text line by line and gives up at the first bad one, so a caller gets a whole
 * script or none. The finished list is sorted by frame, and playback relies on that order: a
 * cursor walks it forward, so an action runs once and a script cannot be replayed from the same
 * object after it has finished.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <sstream>

namespace podium {

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the text.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        InputAction action;
        std::string kind, verb;
        auto fail = [&](const std::string& why) {
            error = "input script line " + std::to_string(number) + ": " + why + " (\"" + line + "\")";
            return std::nullopt;
        };
        long long frame = 0;
        // Read as signed so that "-5" is seen as negative and refused; an unsigned read would wrap
        // it to a huge frame.
        if (!(words >> frame) || frame < 1) return fail("a line starts with a frame number from 1");
        action.Frame = static_cast<uint64_t>(frame);
        if (!(words >> kind)) return fail("missing action");
        if (kind == "quit") {
            action.Type = InputAction::Kind::Quit;
        } else if (kind == "key") {
            std::string name;
            if (!(words >> verb >> name)) return fail("expected: key down|up NAME");
            action.KeyCode = Input::KeyFromName(name);
            if (action.KeyCode == Key::Unknown) return fail("unknown key " + name);
            if (verb == "down") action.Type = InputAction::Kind::KeyDown;
            else if (verb == "up") action.Type = InputAction::Kind::KeyUp;
            else return fail("keys go down or up");
        } else if (kind == "pointer") {
            if (!(words >> verb >> action.PointerId >> action.Position.x >> action.Position.y))
                return fail("expected: pointer down|move|up ID X Y");
            if (verb == "down") action.Type = InputAction::Kind::PointerDown;
            else if (verb == "move") action.Type = InputAction::Kind::PointerMove;
            else if (verb == "up") action.Type = InputAction::Kind::PointerUp;
            else return fail("pointers go down, move or up");
        } else {
            return fail("unknown action " + kind);
        }
        std::string extra;
        // '#' opens a comment only at the start of a line: "30 quit # done" fails here on the "#".
        if (words >> extra) return fail("unexpected \"" + extra + "\"");
        script.m_Actions.push_back(action);
    }
    // Stable, so actions of one frame keep their script order: a down and an up both on frame 30
    // must not swap.
    std::stable_sort(script.m_Actions.begin(), script.m_Actions.end(),
                     [](const InputAction& a, const InputAction& b) { return a.Frame < b.Frame; });
    return script;
}

bool InputScript::Apply(uint64_t frame) {
    bool keepRunning = true;
    // Actions of skipped frames are caught up: a call with 12 after one with 9 also runs those of
    // 10 and 11.
    while (m_Next < m_Actions.size() && m_Actions[m_Next].Frame <= frame) {
        const InputAction& a = m_Actions[m_Next++];
        switch (a.Type) {
        case InputAction::Kind::KeyDown: Input::SetKey(a.KeyCode, true); break;
        case InputAction::Kind::KeyUp: Input::SetKey(a.KeyCode, false); break;
        case InputAction::Kind::PointerDown: Input::PointerDown(a.PointerId, a.Position); break;
        case InputAction::Kind::PointerMove: Input::PointerMove(a.PointerId, a.Position); break;
        case InputAction::Kind::PointerUp: Input::PointerUp(a.PointerId, a.Position); break;
        // Quit does not leave the loop, so other actions already due still reach Input.
        case InputAction::Kind::Quit: keepRunning = false; break;
        }
    }
    return keepRunning;
}

} // namespace podium
