#pragma once

#include <exception>
#include <functional>

namespace veltaro {

// Runs `fn` on the GLib main loop thread (the default main context), which owns all app state.
// Safe to call from any thread; `fn` never runs inside this call.
void postToMainLoop(std::function<void()> fn);

// How many posted functions wait for the main loop now (diagnostics).
long long mainLoopPostsWaiting();

// Where an exception that escapes work run through postToMainLoop goes (start-up installs the
// guarded zone's handler). Without a handler such an exception ends the process.
void setUncaughtErrorHandler(std::function<void(std::exception_ptr)> handler);

}  // namespace veltaro
