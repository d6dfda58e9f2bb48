// The stb Vorbis decoder, compiled once (clip lengths of OGG files without the mixer).
#include <stb_vorbis.h>
