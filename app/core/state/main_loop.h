#pragma once

#include <functional>

namespace veltaro {

// Runs `fn` on the GLib main loop thread (the default main context), which owns all app state.
// Safe to call from any thread; `fn` never runs inside this call.
void postToMainLoop(std::function<void()> fn);

}  // namespace veltaro
