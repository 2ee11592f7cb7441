#pragma once
// A 64-bit digest of everything that decides a frame's picture: the window and render sizes, the
// quality level, each camera, the sun, the scene's light and air, every mesh renderer's pose,
// mesh and materials, contact shadows, lines, live particles and the interface's draw list. Two
// frames with the same digest look the same, so the renderer keeps the last picture instead of
// drawing it again: a still menu costs next to nothing on a software renderer.
#include "platform/core/Math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace podium::render_internal {

class FrameSignature {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            Mix(word);
        }
        uint64_t tail = size;
        for (; i < size; ++i) tail = (tail << 8) | p[i];
        Mix(tail);
    }
    template <class T>
    void Value(const T& value) {
        if constexpr (std::is_same_v<T, Matrix4>) {
            // Poses to about a millimetre: a body settling on its springs by less than that moves
            // nothing on screen, and would otherwise keep a still menu redrawing.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) Mix(static_cast<uint64_t>(static_cast<int64_t>(std::lround(value[c][r] * 1024.0f))));
        } else if constexpr (std::is_same_v<T, std::string>) {
            Bytes(value.data(), value.size());
        } else if constexpr (std::is_same_v<T, bool>) {
            Mix(value ? 1u : 2u);
        } else if constexpr (std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>) {
            Bytes(&value, sizeof(T));
        } else if constexpr (requires(T& t, FrameSignature& s) { t.VisitFields(s); }) {
            const_cast<T&>(value).VisitFields(*this);
        } else if constexpr (requires { typename T::value_type; value.size(); }) {
            for (const auto& element : value) Value(element);
        }
        // Anything else (references to other objects) says nothing about the picture.
    }
    // The field visitor form, so a component's own field list hashes it.
    template <class T>
    void operator()(const char*, T& value) { Value(value); }
    void Pointer(const void* p) { Mix(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }

    uint64_t Digest() const { return m_State; }

private:
    void Mix(uint64_t word) {
        m_State ^= word + 0x9e3779b97f4a7c15ull + (m_State << 6) + (m_State >> 2);
        m_State *= 0xff51afd7ed558ccdull;
        m_State ^= m_State >> 33;
    }
    uint64_t m_State = 0xcbf29ce484222325ull;
};

} // namespace podium::render_internal
