#include "tests/support/ui/toolkit_complaints.h"

#include <glib.h>

#include <mutex>

#include "app/core/services/log_writer.h"

namespace veltaro::test {
namespace {

struct Collected {
  std::mutex mutex;
  int listeners = 0;
  std::vector<std::string> messages;
};

Collected& collected() {
  static Collected c;
  return c;
}

void collect(const LogMessage& m) {
  if ((m.level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) == 0) return;
  Collected& c = collected();
  std::lock_guard lock(c.mutex);
  if (c.listeners > 0) c.messages.push_back(m.domain + ": " + m.message);
}

}  // namespace

ToolkitComplaints::ToolkitComplaints() {
  // The app's writer is shared by the whole program (the app's own toolkit error hook taps it
  // too); this tap stays for the program's life and keeps what comes while a collector lives.
  static std::once_flag tapped;
  std::call_once(tapped, [] { addLogTap(collect); });
  Collected& c = collected();
  std::lock_guard lock(c.mutex);
  if (c.listeners++ == 0) c.messages.clear();
}

ToolkitComplaints::~ToolkitComplaints() {
  Collected& c = collected();
  std::lock_guard lock(c.mutex);
  --c.listeners;
}

std::vector<std::string> ToolkitComplaints::messages() const {
  Collected& c = collected();
  std::lock_guard lock(c.mutex);
  return c.messages;
}

std::string ToolkitComplaints::text() const {
  std::string all;
  for (const std::string& m : messages()) all += m + "\n";
  return all;
}

}  // namespace veltaro::test
