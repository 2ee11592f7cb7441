// Debian compiles these implementations into libstb; the browser build compiles them from the same
// headers (stb_image for TinyGLTF, the writer for screenshots, the font rasterizer).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
