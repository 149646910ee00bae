/*
 * Passes each GLib log message that reaches the writer to the registered taps, then on to GLib's
 * default writer. The taps sit in one process-wide table behind a mutex; adding and removing
 * change it, and the writer copies the shared pointers out before it calls any of them. The first
 * tap added also installs the writer, so nothing is hooked before that.
 */
#include "app/core/services/log_writer.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace veltaro {
namespace {

struct Taps {
  std::mutex mutex;
  std::uint64_t next = 0;
  std::map<std::uint64_t, std::shared_ptr<const LogTap>> byId;
};

Taps& taps() {
  static Taps t;
  return t;
}

std::string fieldText(const GLogField& field) {
  const auto* value = static_cast<const char*>(field.value);
  if (value == nullptr) return {};
  // A length of -1 marks a NUL-terminated string; other values are sized.
  return field.length < 0 ? std::string(value)
                          : std::string(value, static_cast<std::size_t>(field.length));
}

GLogWriterOutput writer(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  std::vector<std::shared_ptr<const LogTap>> now;
  {
    Taps& t = taps();
    std::lock_guard lock(t.mutex);
    now.reserve(t.byId.size());
    for (const auto& [id, tap] : t.byId) now.push_back(tap);
  }
  if (!now.empty()) {
    LogMessage m{level, {}, {}};
    for (gsize i = 0; i < count; ++i) {
      if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) m.domain = fieldText(fields[i]);
      if (std::strcmp(fields[i].key, "MESSAGE") == 0) m.message = fieldText(fields[i]);
    }
    // Taps run outside the lock: one that logs, or adds or removes a tap, cannot deadlock.
    for (const auto& tap : now) (*tap)(m);
  }
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

std::uint64_t addLogTap(LogTap tap) {
  static std::once_flag installed;
  std::call_once(installed, [] { g_log_set_writer_func(writer, nullptr, nullptr); });
  Taps& t = taps();
  std::lock_guard lock(t.mutex);
  // Counting up before use makes the first id 1, and the map's key order then runs the taps in the
  // order they were added.
  const std::uint64_t id = ++t.next;
  t.byId.emplace(id, std::make_shared<const LogTap>(std::move(tap)));
  return id;
}

// An id that is unknown or already removed is ignored. A message being delivered on another thread
// may still reach the tap after this returns, because the writer's copy keeps it alive.
void removeLogTap(std::uint64_t id) {
  Taps& t = taps();
  std::lock_guard lock(t.mutex);
  t.byId.erase(id);
}

}  // namespace veltaro
