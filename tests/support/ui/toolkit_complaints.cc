#include "tests/support/ui/toolkit_complaints.h"

#include <glib.h>

#include <cstring>
#include <mutex>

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

GLogWriterOutput writer(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if ((level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
    std::string domain, message;
    for (gsize i = 0; i < count; ++i) {
      // Strings are NUL-terminated where the length is -1; other values are taken as sized.
      const auto* value = static_cast<const char*>(fields[i].value);
      if (value == nullptr) continue;
      const std::string text = fields[i].length < 0
                                   ? std::string(value)
                                   : std::string(value, static_cast<std::size_t>(fields[i].length));
      if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = text;
      if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = text;
    }
    Collected& c = collected();
    std::lock_guard lock(c.mutex);
    if (c.listeners > 0) c.messages.push_back(domain + ": " + message);
  }
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

ToolkitComplaints::ToolkitComplaints() {
  static std::once_flag installed;
  std::call_once(installed, [] { g_log_set_writer_func(writer, nullptr, nullptr); });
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
