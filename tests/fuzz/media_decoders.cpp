// Fuzz builds only: the image and Vorbis decoders compiled into the media target itself, from
// the same headers the game reads them through, so that libFuzzer sees their branches (the shared
// library the game links is not instrumented). The target's own definitions take the place of
// the library's.

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_vorbis.h>
