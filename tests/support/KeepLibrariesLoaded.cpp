// Under AddressSanitizer the tests check for leaks at exit. The system's GL driver (loaded at
// run time when a test opens the offscreen context) keeps allocations for the life of the
// process, and by exit it has been unloaded again, so the leak report could not name the library
// an allocation came from, and the suppressions file could not let the driver's allocations
// pass while ours are still reported. In these builds a library loaded at run time therefore
// stays loaded until the process ends: closing it is a no-op.
#if defined(__SANITIZE_ADDRESS__)

extern "C" int dlclose(void* /*handle*/) {
  return 0;
}

#endif
