/*
 * Alternates between testing a condition and turning the default main context until the condition
 * holds or time runs out.
 */
#pragma once

#include <glib.h>

namespace veltaro::test {

template <typename F>
bool pumpUntil(F done, int timeoutMs) {
  const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    // Sleeps 1 ms only when no event was ready, so waiting does not spin.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

}  // namespace veltaro::test
