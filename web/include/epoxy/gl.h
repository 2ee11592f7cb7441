#pragma once
// The browser build's stand-in for libepoxy: WebGL 2 is OpenGL ES 3.0, whose functions Emscripten
// links directly, so there is nothing to load and the answers are fixed.
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
