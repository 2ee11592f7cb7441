#pragma once
// A linked GL program built from one shader body and the header for the context in hand: GLSL
// 3.30 core on desktop, GLSL ES 3.00 on phones. Uniform locations are looked up once and cached.
#include "platform/core/Math.h"
#include "platform/render/internal/GlObjects.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace podium {

class ShaderProgram {
public:
    // Compiles and links; on failure returns false with the compiler's log in `error`. `defines`
    // (#define lines) go between the header and both bodies.
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, std::string& error,
               std::string_view defines = {});
    void Release();
    bool Valid() const { return static_cast<bool>(m_Program); }
    void Use() const { glUseProgram(m_Program.Id()); }

    // `name` must outlive the program (uniform names are string literals): the cache is keyed by
    // the pointer, so the per-frame uniform updates never build strings nor allocate.
    GLint Location(const char* name);
    void Set(const char* name, int value) { glUniform1i(Location(name), value); }
    void Set(const char* name, float value) { glUniform1f(Location(name), value); }
    void Set(const char* name, const Vector2& v) { glUniform2f(Location(name), v.x, v.y); }
    void Set(const char* name, const Vector3& v) { glUniform3f(Location(name), v.x, v.y, v.z); }
    void Set(const char* name, const Vector4& v) { glUniform4f(Location(name), v.x, v.y, v.z, v.w); }
    // A uniform array (`name` is its first element's name, "u_Array[0]").
    void Set(const char* name, const Vector4* values, int count) { glUniform4fv(Location(name), count, &values[0][0]); }
    void Set(const char* name, const glm::mat3& m) { glUniformMatrix3fv(Location(name), 1, GL_FALSE, &m[0][0]); }
    void Set(const char* name, const Matrix4& m) { glUniformMatrix4fv(Location(name), 1, GL_FALSE, &m[0][0]); }

    // The version line and precision statements for the current context.
    static std::string Header();

    // Which pass's shared uniforms (camera, sun, fog) the program holds; a pass that finds
    // another number here sets them again.
    uint64_t PassStamp = 0;

private:
    gl::Program m_Program;
    std::vector<std::pair<const char*, GLint>> m_Locations;   // a few dozen: a scan beats hashing
};

// One shader source built into programs that differ by the features a key turns on (#define
// lines), each the first time its key is asked for. A software rasteriser runs both sides of a
// branch for every pixel, so a feature skipped by a uniform is still paid for; compiled out, it
// costs nothing.
class ShaderVariants {
public:
    using DefinesFor = void (*)(uint32_t key, std::string& defines);
    // The keys a draw that asked for `key` may ask for next without anything new in the scene
    // (the same material nearer or farther, in or out of a lamp's reach).
    using SiblingsOf = void (*)(uint32_t key, std::vector<uint32_t>& siblings);
    void Setup(const char* name, const char* vertexBody, const char* fragmentBody, DefinesFor defines,
               SiblingsOf siblings = nullptr);
    // The program for `key`, built now if it is new, its siblings with it, so that a level's first
    // frames build what its race will draw and no compile lands mid-race; nullptr (the error
    // logged once) if it does not build.
    ShaderProgram* Get(uint32_t key);
    // Whether `key` has been built (or tried).
    bool Has(uint32_t key) const { return m_Programs.count(key) != 0; }
    // Builds `key` now, reporting the compiler's log.
    bool Build(uint32_t key, std::string& error);
    void Release();

private:
    const char* m_Name = "";
    const char* m_Vertex = "";
    const char* m_Fragment = "";
    DefinesFor m_Defines = nullptr;
    SiblingsOf m_Siblings = nullptr;
    std::vector<uint32_t> m_SiblingKeys;
    std::unordered_map<uint32_t, ShaderProgram> m_Programs;   // a failed build stays, invalid
};

} // namespace podium
