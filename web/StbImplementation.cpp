// Debian compiles these implementations into libstb; the browser build compiles them from the same
// headers (stb_vorbis.h carries its implementation unless told it is a header only).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
#include <stb_vorbis.h>
