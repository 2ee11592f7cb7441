#pragma once
// The game's debug log and debug lines. Development-only calls are written through MY_DEBUG, so
// that release builds drop the whole call, arguments included:
//
//     MY_DEBUG(Log("lane", m_Lane));
//     MY_DEBUG(DrawRay(origin, direction * 10.0f, Color{1, 0, 0, 1}, 0.5f));
//
// Errors are kept in every build: call MyDebug::LogError directly, never through MY_DEBUG.
//
// The class itself does not depend on the build flag (only the macro does), so every translation
// unit sees the same class.
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

#include <concepts>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace podium {

class Component;
class GameObject;

class MyDebug {
public:
    MyDebug() = delete;

    template <class M> static void Log(const M& message) { podium::Log::Info(ToText(message)); }
    template <class M> static void Log(const M& message, const GameObject* context) {
        podium::Log::Info(ToText(message) + ContextText(context));
    }
    template <class M> static void Log(const M& message, const Component* context) {
        podium::Log::Info(ToText(message) + ContextText(context));
    }
    template <class M> static void LogWarning(const M& message) { podium::Log::Warning(ToText(message)); }
    template <class M> static void LogError(const M& message) { podium::Log::Error(ToText(message)); }

    // A line from `start` to `start + direction`, for the current frame or `seconds` of game time.
    static void DrawRay(const Vector3& start, const Vector3& direction, const Color& color, float seconds = 0.0f);
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color, float seconds = 0.0f);

    // How a message object reads in the log: text as it is, numbers shortest, vectors as
    // "(x, y, z)", anything else through its stream operator.
    template <class M> static std::string ToText(const M& message) {
        if constexpr (std::is_convertible_v<const M&, std::string_view>) {
            return std::string(std::string_view(message));
        } else if constexpr (std::is_same_v<M, bool>) {
            return message ? "True" : "False";
        } else if constexpr (std::is_integral_v<M>) {
            return std::to_string(message);
        } else if constexpr (std::is_floating_point_v<M>) {
            return FloatToString(static_cast<double>(message));
        } else if constexpr (std::is_same_v<M, Vector3>) {
            return "(" + FloatToString(message.x) + ", " + FloatToString(message.y) + ", " + FloatToString(message.z) + ")";
        } else {
            std::ostringstream out;
            out << message;
            return out.str();
        }
    }

private:
    static std::string ContextText(const GameObject* context);
    static std::string ContextText(const Component* context);
};

} // namespace podium

#if PODIUM_DEVELOPMENT
#define MY_DEBUG(...) ::podium::MyDebug::__VA_ARGS__
#else
#define MY_DEBUG(...) ((void)0)
#endif
