/*
 * Passes debug lines to the shared DebugDraw and builds the suffix that tells which object or
 * component a log message came from.
 */
#include "debug/MyDebug.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/DebugDraw.h"

namespace podium {

// The direction's length is the ray's length: from (1, 0, 0) along (0, 0, 10) the line ends at (1,
// 0, 10).
void MyDebug::DrawRay(const Vector3& start, const Vector3& direction, const Color& color, float seconds) {
    DebugDraw::Get().AddLine(start, start + direction, color, seconds);
}

void MyDebug::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float seconds) {
    DebugDraw::Get().AddLine(start, end, color, seconds);
}

namespace {
// Appended piece by piece: the compiler's overlap warning misfires on chains of operator+.
std::string Bracketed(const std::string& path, const char* typeName) {
    // The leading space separates the suffix from the message it is appended to: path "Car/Body"
    // and type "Button" give " [Car/Body Button]".
    std::string text(" [");
    text.append(path);
    if (typeName) text.append(" ").append(typeName);
    text.push_back(']');
    return text;
}
} // namespace

std::string MyDebug::ContextText(const GameObject* context) {
    return context ? Bracketed(context->Path(), nullptr) : std::string();
}

std::string MyDebug::ContextText(const Component* context) {
    if (!context) return {};
    const GameObject* object = context->GetGameObject();
    return Bracketed(object ? object->Path() : std::string("?"), context->TypeName());
}

} // namespace podium
