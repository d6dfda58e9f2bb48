// Under AddressSanitizer the game, the test program and every game a test starts check for
// leaks at exit. The system's GL driver, loaded at run time when a GL context opens (offscreen
// or in a window), holds its allocations in its own globals for the life of the process; when
// SDL unloads it again, nothing points at them any more and they read as leaks from a library
// that can no longer be named. So in these builds a library loaded at run time stays loaded
// until the process ends (closing it is a no-op): what the driver holds stays reachable, and
// what it truly loses is reported under its library's name, which scripts/lsan.supp lets pass,
// while every leak of ours is still reported. The engine links whole into every program, so
// each of them gets this.
#include "engine/core/Sanitizers.h"

#if LANEFALL_ADDRESS_SANITIZER

extern "C" int dlclose(void* /*handle*/) {
  return 0;
}

#endif
