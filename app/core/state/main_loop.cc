#include "app/core/state/main_loop.h"

#include <glib.h>

#include <atomic>

#include "app/core/utils/probe_counters.h"

namespace veltaro {

namespace {
std::function<void(std::exception_ptr)>& uncaughtHandler() {
  static std::function<void(std::exception_ptr)> handler;
  return handler;
}
std::atomic<long long> waiting{0};
}  // namespace

long long mainLoopPostsWaiting() {
  return waiting.load();
}

void setUncaughtErrorHandler(std::function<void(std::exception_ptr)> handler) {
  uncaughtHandler() = std::move(handler);
}

void postToMainLoop(std::function<void()> fn) {
  auto* boxed = new std::function<void()>(std::move(fn));
  ++waiting;
  // A source of its own rather than invoke(): invoke() runs at once when called on the main
  // thread, and callers rely on never being re-entered.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        const ProbeTimed timed("ui-us:posts");
        try {
          (*static_cast<std::function<void()>*>(data))();
        } catch (...) {
          // An exception must not unwind through GLib's C frames.
          if (!uncaughtHandler()) std::terminate();
          uncaughtHandler()(std::current_exception());
        }
        return G_SOURCE_REMOVE;
      },
      boxed,
      [](gpointer data) {
        --waiting;
        delete static_cast<std::function<void()>*>(data);
      });
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

}  // namespace veltaro
