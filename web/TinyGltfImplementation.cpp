// Debian ships TinyGLTF as a compiled library; the browser build compiles it from its header, with
// stb's image code coming from StbImplementation.cpp.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
