#pragma once
// The browser build's stand-in for libepoxy: WebGL 2 is OpenGL ES 3.0, whose functions Emscripten
// links directly, so there is nothing to load and the answers are fixed.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstring>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
inline bool epoxy_has_gl_extension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}

// Pipeline statistics are desktop GL only: WebGL never lists the extension, so the renderer never
// creates such a query and these only let the shared code build.
#ifndef GL_VERTEX_SHADER_INVOCATIONS_ARB
#define GL_VERTEX_SHADER_INVOCATIONS_ARB 0x82F0
#endif
inline void glGetQueryObjectui64v(GLuint, GLenum, GLuint64* params) { *params = 0; }
