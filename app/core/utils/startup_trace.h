// The start-up trace: with VELTARO_STARTUP_TRACE set (to anything but "" or "0"), each phase of
// start-up writes one line to the program's log when it is first reached:
//   startup-trace <TAB> phase <TAB> monotonic clock (us) <TAB> ms since the first phase
//   <TAB> resident KiB <TAB> heap in use KiB
// A benchmark that started the program at a known monotonic time reads the lines to see where
// the time to the first frame and to a live home goes (bench/startup_bench.cc). Off, a mark
// costs one test of a flag. Header-only: the few callers share its state.
#pragma once

#include <malloc.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace veltaro {

namespace startup_trace_detail {

inline long long monotonicMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

inline long residentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

struct Trace {
  std::mutex mutex;
  std::set<std::string> seen;
  long long firstAt = 0;
};

inline Trace& trace() {
  static Trace t;
  return t;
}

}  // namespace startup_trace_detail

inline bool startupTraceEnabled() {
  static const bool enabled = [] {
    const char* flag = std::getenv("VELTARO_STARTUP_TRACE");
    return flag != nullptr && *flag != '\0' && std::strcmp(flag, "0") != 0;
  }();
  return enabled;
}

// Writes the phase's line the first time it is reached (later marks of the same name are no-ops).
inline void startupMark(const char* phase) {
  if (!startupTraceEnabled()) return;
  namespace d = startup_trace_detail;
  const long long now = d::monotonicMicros();
  d::Trace& t = d::trace();
  std::lock_guard lock(t.mutex);
  if (!t.seen.insert(phase).second) return;
  if (t.firstAt == 0) t.firstAt = now;
  const struct mallinfo2 heap = mallinfo2();
  std::fprintf(stderr, "startup-trace\t%s\t%lld\t%.1f\t%ld\t%zu\n", phase, now,
               static_cast<double>(now - t.firstAt) / 1000.0, d::residentKiB(),
               (heap.uordblks + heap.hblkhd) / 1024);
  std::fflush(stderr);
}

// Whether the phase was marked already.
inline bool startupMarked(const char* phase) {
  if (!startupTraceEnabled()) return false;
  namespace d = startup_trace_detail;
  d::Trace& t = d::trace();
  std::lock_guard lock(t.mutex);
  return t.seen.count(phase) > 0;
}

}  // namespace veltaro
