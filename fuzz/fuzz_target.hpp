// A fuzz target is a check over one input: it returns nullptr when every
// invariant held, else a line saying what broke. Built as a fuzzer
// (QZ_FUZZ_TARGET, see cmake/fuzz.cmake) the file also gets libFuzzer's
// entry; the tests include the same file and replay the seed corpus through
// the same check, so a seed that once broke something keeps being tried.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef QZ_FUZZ_TARGET
#include <cstdio>
#include <cstdlib>
#define QZ_FUZZ_ENTRY(check)                                                \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    if (const char* broken = check(data, size)) {                           \
      std::fprintf(stderr, "fuzz check failed: %s\n", broken);              \
      std::abort();                                                         \
    }                                                                       \
    return 0;                                                               \
  }
#else
#define QZ_FUZZ_ENTRY(check)
#endif
