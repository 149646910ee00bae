#include "app/core/services/crash_log.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>

#include "app/core/platform/app_paths.h"
#include "app/core/services/log_redaction.h"
#include "app/core/state/async.h"

namespace veltaro {

namespace {

struct Files {
  std::optional<std::string> startup;
  std::optional<std::string> crash;
};

Files& files() {
  static Files f;
  return f;
}

// Appends `text` to `path` (created 0600, never through a link); a failure loses only this text.
bool appendToFile(const std::string& path, const std::string& text, bool sync = false) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // A crash block must reach the disk even when the machine goes down with the process.
  if (sync && ::fsync(fd) != 0) ok = ok && errno == EINVAL;
  ::close(fd);
  return ok;
}

bool useDirectory(const std::string& dir) {
  files().startup = dir + "/" + CrashLog::kStartupFileName;
  files().crash = dir + "/" + CrashLog::kCrashFileName;
  const std::string line =
      "[" + CrashLog::localTimestamp() + "] CrashLog initialized at " + redactLogText(dir) + "\n";
  std::fprintf(stdout, "STARTUP: CrashLog initialized at %s\n", dir.c_str());
  std::fflush(stdout);
  if (appendToFile(*files().startup, line)) return true;
  files() = Files{};
  return false;
}

std::string platformVersion() {
  struct utsname u {};
  if (::uname(&u) != 0) return "unknown";
  return std::string(u.sysname) + " " + u.release + " " + u.version;
}

}  // namespace

std::string CrashLog::localTimestamp() {
  GDateTime* now = g_date_time_new_now_local();
  const int micro = g_date_time_get_microsecond(now);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", g_date_time_get_year(now),
                g_date_time_get_month(now), g_date_time_get_day_of_month(now),
                g_date_time_get_hour(now), g_date_time_get_minute(now), g_date_time_get_second(now),
                micro / 1000);
  g_date_time_unref(now);
  std::string out = buf;
  if (micro % 1000 != 0) {
    std::snprintf(buf, sizeof buf, "%03d", micro % 1000);
    out += buf;
  }
  return out;
}

void CrashLog::init() {
  init(appSupportDirectory(), {});
}

void CrashLog::init(const std::string& supportDirectory, const std::string& tempBase) {
  files() = Files{};
  if (ensureDirectory(supportDirectory) && useDirectory(supportDirectory)) return;
  if (auto temp = privateTempDirectory(tempBase); temp && useDirectory(*temp)) return;
  files() = Files{};
}

void CrashLog::info(std::string_view message) {
  const std::string text = redactLogText(message);
  std::fprintf(stdout, "STARTUP: %s\n", text.c_str());
  std::fflush(stdout);
  if (files().startup) appendToFile(*files().startup, "[" + localTimestamp() + "] " + text + "\n");
}

void CrashLog::record(std::string_view context, std::string_view errorText,
                      const std::optional<std::string>& stack) {
  const std::string error = redactLogText(errorText);
  const std::string ctx(context);
  std::fprintf(stderr, "FATAL [%s]: %s\n", ctx.c_str(), error.c_str());
  if (stack) std::fprintf(stderr, "%s\n", redactLogText(*stack).c_str());
  std::fflush(stderr);
  if (!files().crash) return;
  std::string block = std::string(40, '=') + "\n";
  block += "[" + localTimestamp() + "] FATAL during: " + ctx + "\n";
  block += "Platform: linux " + platformVersion() + "\n";
  block += "Error: " + error + "\n";
  if (stack) block += "Stack:\n" + redactLogText(*stack) + "\n";
  appendToFile(*files().crash, block, /*sync=*/true);
}

void CrashLog::record(std::string_view context, const std::exception_ptr& error,
                      const std::optional<std::string>& stack) {
  record(context, describeError(error), stack);
}

std::optional<std::string> CrashLog::startupLogPath() {
  return files().startup;
}
std::optional<std::string> CrashLog::crashLogPath() {
  return files().crash;
}
void CrashLog::reset() {
  files() = Files{};
}

}  // namespace veltaro
