// The one-thread stand-ins for <mutex>, <condition_variable> and <thread>,
// which the WASI C++ library leaves out (it is built without threads).
//
// Included ahead of every file of the WebAssembly build, and only there. In
// that build every timer handler runs from the host's waits on the program's
// only thread, as the headless host runs them on the virtual clock, so a
// lock never finds itself taken and a waited-for condition already holds
// when it is waited for. A wait that would block forever ends the program
// with a message instead of hanging the page.
#pragma once

#ifdef __cplusplus
#include <__config>

#ifdef _LIBCPP_HAS_NO_THREADS
#include <__mutex/lock_guard.h>
#include <__mutex/tag_types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

_LIBCPP_BEGIN_NAMESPACE_STD

class mutex {
 public:
  constexpr mutex() noexcept = default;
  mutex(const mutex&) = delete;
  mutex& operator=(const mutex&) = delete;
  void lock() {}
  bool try_lock() { return true; }
  void unlock() {}
};

template <class M>
class unique_lock {
 public:
  explicit unique_lock(M& m) : m_(&m) { m_->lock(); }
  ~unique_lock() {
    if (owns_) m_->unlock();
  }
  unique_lock(const unique_lock&) = delete;
  unique_lock& operator=(const unique_lock&) = delete;
  void lock() {
    m_->lock();
    owns_ = true;
  }
  void unlock() {
    m_->unlock();
    owns_ = false;
  }
  bool owns_lock() const { return owns_; }

 private:
  M* m_;
  bool owns_ = true;
};

class condition_variable {
 public:
  void notify_one() noexcept {}
  void notify_all() noexcept {}
  template <class Lock, class Predicate>
  void wait(Lock&, Predicate ready) {
    if (!ready()) {
      std::fputs("fatal: waiting for another thread in a one-thread build\n",
                 stderr);
      std::abort();
    }
  }
};

// What a thread would do, done at once: the callers here start a thread to
// work ahead of the main one, and doing that work first keeps the results.
class thread {
 public:
  class id {
   public:
    friend bool operator==(id, id) { return true; }
  };
  thread() noexcept = default;
  template <class F>
  explicit thread(F&& f) {
    std::forward<F>(f)();
  }
  thread(thread&&) noexcept = default;
  thread& operator=(thread&&) noexcept = default;
  bool joinable() const noexcept { return false; }
  void join() {}
  void detach() {}
};

namespace this_thread {
inline thread::id get_id() noexcept { return {}; }
inline void yield() noexcept {}
template <class Rep, class Period>
void sleep_for(const chrono::duration<Rep, Period>& d) {
  const auto ns = chrono::duration_cast<chrono::nanoseconds>(d).count();
  if (ns <= 0) return;
  timespec ts{static_cast<time_t>(ns / 1000000000),
              static_cast<long>(ns % 1000000000)};
  nanosleep(&ts, nullptr);
}
template <class Clock, class Duration>
void sleep_until(const chrono::time_point<Clock, Duration>& t) {
  sleep_for(t - Clock::now());
}
}  // namespace this_thread

_LIBCPP_END_NAMESPACE_STD
#endif  // _LIBCPP_HAS_NO_THREADS
#endif  // __cplusplus
