// Sanitizers: whether this build runs under AddressSanitizer, for the little code and the few
// tests that behave differently there. g++ says so with __SANITIZE_ADDRESS__, clang with
// __has_feature.
//
//   #if LANEFALL_ADDRESS_SANITIZER ... #endif        (always defined, 0 or 1)
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define LANEFALL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LANEFALL_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef LANEFALL_ADDRESS_SANITIZER
#define LANEFALL_ADDRESS_SANITIZER 0
#endif
