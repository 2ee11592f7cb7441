#pragma once
// Owners of GL object names: one per buffer, vertex array, texture, framebuffer, renderbuffer and
// program, released with the right call when the owner goes. They must all go before the context
// does (the renderer drops its resources when the window detaches it).
#include <epoxy/gl.h>

#include <utility>

namespace podium::gl {

enum class Kind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program, Shader, Query };

template <Kind K>
class Object {
public:
    Object() = default;
    explicit Object(GLuint id) : m_Id(id) {}
    ~Object() { Release(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    Object(Object&& other) noexcept : m_Id(std::exchange(other.m_Id, 0u)) {}
    Object& operator=(Object&& other) noexcept {
        if (this != &other) {
            Release();
            m_Id = std::exchange(other.m_Id, 0u);
        }
        return *this;
    }

    // Makes a fresh name (releasing the old one).
    void Create() {
        Release();
        if constexpr (K == Kind::Buffer) glGenBuffers(1, &m_Id);
        else if constexpr (K == Kind::VertexArray) glGenVertexArrays(1, &m_Id);
        else if constexpr (K == Kind::Texture) glGenTextures(1, &m_Id);
        else if constexpr (K == Kind::Framebuffer) glGenFramebuffers(1, &m_Id);
        else if constexpr (K == Kind::Renderbuffer) glGenRenderbuffers(1, &m_Id);
        else if constexpr (K == Kind::Program) m_Id = glCreateProgram();
        else if constexpr (K == Kind::Query) glGenQueries(1, &m_Id);
    }
    void Release() {
        if (!m_Id) return;
        if constexpr (K == Kind::Buffer) glDeleteBuffers(1, &m_Id);
        else if constexpr (K == Kind::VertexArray) glDeleteVertexArrays(1, &m_Id);
        else if constexpr (K == Kind::Texture) glDeleteTextures(1, &m_Id);
        else if constexpr (K == Kind::Framebuffer) glDeleteFramebuffers(1, &m_Id);
        else if constexpr (K == Kind::Renderbuffer) glDeleteRenderbuffers(1, &m_Id);
        else if constexpr (K == Kind::Program) glDeleteProgram(m_Id);
        else if constexpr (K == Kind::Shader) glDeleteShader(m_Id);
        else if constexpr (K == Kind::Query) glDeleteQueries(1, &m_Id);
        m_Id = 0;
    }
    GLuint Id() const { return m_Id; }
    explicit operator bool() const { return m_Id != 0; }

private:
    GLuint m_Id = 0;
};

using Buffer = Object<Kind::Buffer>;
using VertexArray = Object<Kind::VertexArray>;
using Texture = Object<Kind::Texture>;
using Framebuffer = Object<Kind::Framebuffer>;
using Renderbuffer = Object<Kind::Renderbuffer>;
using Program = Object<Kind::Program>;
using Shader = Object<Kind::Shader>;
using Query = Object<Kind::Query>;

} // namespace podium::gl
