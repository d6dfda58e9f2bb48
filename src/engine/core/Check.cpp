/*
 * Reports a failed check on stderr and aborts, flushing first because abort need not.
 */
#include "engine/core/Check.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void CheckFailed(const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, message);
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
