// WASI's C++ library has no exception support: what would be thrown (an
// allocation that cannot be met, a library precondition broken) ends the
// program with a message. Nothing in the game relies on catching.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" {

void* __cxa_allocate_exception(size_t size) noexcept {
  return std::malloc(size);
}

[[noreturn]] void __cxa_throw(void*, void*, void (*)(void*)) {
  std::fputs("fatal: out of memory, or a broken library precondition\n",
             stderr);
  std::abort();
}
}
