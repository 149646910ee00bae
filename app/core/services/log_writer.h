// The process's one log writer. GLib takes a single writer per process, set once, and the
// toolkit logs its criticals and warnings structured, straight to that writer and past every
// handler set with g_log_set_handler. So whoever wants to see them (the app's toolkit error
// hook, a test collecting complaints) adds a tap here: the writer, installed with the first tap,
// hands each message to every tap and then to GLib's default writer. Messages logged the older
// way reach it too, through GLib's default handler, unless a handler of their domain took them.
#pragma once

#include <glib.h>

#include <cstdint>
#include <functional>
#include <string>

namespace veltaro {

struct LogMessage {
  GLogLevelFlags level;
  std::string domain;
  std::string message;
};

// Called on the thread that logs; it must not wait for the main loop.
using LogTap = std::function<void(const LogMessage&)>;

// Installs the writer if it is not yet, and adds `tap`; the id takes it out again.
std::uint64_t addLogTap(LogTap tap);
void removeLogTap(std::uint64_t id);

}  // namespace veltaro
