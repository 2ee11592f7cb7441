/*
 * Compiles GLSL bodies into linked programs and keeps one program per feature key, built on
 * demand. A build joins header, defines and body for each stage, compiles both, links them and
 * then readies an empty location cache. Asking for a new key builds it and its siblings; a failed
 * one keeps its entry, so later requests do not compile it again. Setup has to come before the
 * first request, since it supplies the sources and drops the programs built so far.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/core/Log.h"

#include <vector>

namespace podium {

namespace {
bool Compile(GLenum stage, const std::string& source, gl::Shader& out, std::string& log) {
    out = gl::Shader(glCreateShader(stage));
    const char* text = source.c_str();
    glShaderSource(out.Id(), 1, &text, nullptr);
    glCompileShader(out.Id());
    GLint ok = GL_FALSE;
    glGetShaderiv(out.Id(), GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    GLint length = 0;
    glGetShaderiv(out.Id(), GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so that a reported length of 0 still reads as an empty, terminated
    // string.
    std::vector<char> buffer(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(out.Id(), length, nullptr, buffer.data());
    log = buffer.data();
    return false;
}
} // namespace

std::string ShaderProgram::Header() {
    if (epoxy_is_desktop_gl()) return "#version 330 core\n";
    // GLSL ES gives fragment shaders no default precision for float, nor any stage one for
    // sampler2DShadow. The version line has to come first in the source, so defines follow this
    // header.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
}

bool ShaderProgram::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                          std::string& error, std::string_view defines) {
    // Released first, so a failed build leaves the program invalid instead of still drawing with
    // the old one.
    Release();
    const std::string header = Header() + std::string(defines);
    gl::Shader vertex, fragment;
    std::string log;
    if (!Compile(GL_VERTEX_SHADER, header + std::string(vertexBody), vertex, log)) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    if (!Compile(GL_FRAGMENT_SHADER, header + std::string(fragmentBody), fragment, log)) {
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    m_Program.Create();
    glAttachShader(m_Program.Id(), vertex.Id());
    glAttachShader(m_Program.Id(), fragment.Id());
    glLinkProgram(m_Program.Id());
    GLint ok = GL_FALSE;
    glGetProgramiv(m_Program.Id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(m_Program.Id(), GL_INFO_LOG_LENGTH, &length);
        std::vector<char> buffer(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(m_Program.Id(), length, nullptr, buffer.data());
        error = std::string(name) + " link: " + buffer.data();
        m_Program.Release();
        return false;
    }
    // The linked program no longer needs the shader objects, and an attached shader is not freed
    // when it is deleted.
    glDetachShader(m_Program.Id(), vertex.Id());
    glDetachShader(m_Program.Id(), fragment.Id());
    // Room for every uniform and a few names the variant compiled out, so that the first frame
    // that sets them does not allocate.
    GLint uniforms = 0;
    glGetProgramiv(m_Program.Id(), GL_ACTIVE_UNIFORMS, &uniforms);
    // Locations belong to one link of the program, so old ones must not survive a rebuild.
    m_Locations.clear();
    m_Locations.reserve(static_cast<size_t>(std::max(uniforms, 0)) + 16);
    return true;
}

void ShaderProgram::Release() {
    m_Program.Release();
    m_Locations.clear();
}

void ShaderVariants::Setup(const char* name, const char* vertexBody, const char* fragmentBody, DefinesFor defines,
                           SiblingsOf siblings) {
    Release();
    m_Name = name;
    m_Vertex = vertexBody;
    m_Fragment = fragmentBody;
    m_Defines = defines;
    m_Siblings = siblings;
}

bool ShaderVariants::Build(uint32_t key, std::string& error) {
    std::string defines;
    if (m_Defines) m_Defines(key, defines);
    // The entry is added before the build, which is how a failure stays on record as an invalid
    // program.
    ShaderProgram& program = m_Programs[key];
    return program.Build(m_Name, m_Vertex, m_Fragment, error, defines);
}

ShaderProgram* ShaderVariants::Get(uint32_t key) {
    auto it = m_Programs.find(key);
    if (it == m_Programs.end()) {
        std::string error;
        if (!Build(key, error)) Log::Error(error);
        if (m_Siblings) {
            m_SiblingKeys.clear();
            m_Siblings(key, m_SiblingKeys);
            for (uint32_t sibling : m_SiblingKeys) {
                // Siblings that failed earlier are skipped too, since their entries remain.
                if (m_Programs.count(sibling) != 0) continue;
                if (!Build(sibling, error)) Log::Error(error);
            }
        }
        // Looked up again because the iterator still holds the end, and inserting may have
        // rehashed the map.
        it = m_Programs.find(key);
    }
    return it->second.Valid() ? &it->second : nullptr;
}

void ShaderVariants::Release() { m_Programs.clear(); }

GLint ShaderProgram::Location(const char* name) {
    for (const auto& [known, location] : m_Locations)
        if (known == name) return location;
    const GLint location = glGetUniformLocation(m_Program.Id(), name);
    // A name the program lacks is cached as -1, which glUniform calls silently ignore.
    m_Locations.emplace_back(name, location);
    return location;
}

} // namespace podium
