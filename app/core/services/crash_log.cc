#include "app/core/services/crash_log.h"

#include <execinfo.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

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

// Writes all of `size` bytes to `fd`, again after an interruption; false when the file refuses
// them. Async-signal-safe: a fatal signal's handler writes with it too.
bool writeAll(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Appends `text` to `path` (created 0600, never through a link); a failure loses only this text.
bool appendToFile(const std::string& path, const std::string& text, bool sync = false) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = writeAll(fd, text.data(), text.size());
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

// What a fatal signal's handler writes, made ready beforehand: the handler may not allocate,
// lock or call anything that is not async-signal-safe.
struct SignalBlock {
  char path[4096] = {};
  char platform[512] = {};
  long utcOffsetSeconds = 0;
  // The route in two slots: the router writes the slot not in use, then makes it the one in use.
  char route[2][256] = {};
  std::atomic<int> routeSlot{0};
};

SignalBlock& signalBlock() {
  static SignalBlock b;
  return b;
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

const char* fatalSignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV (segmentation fault)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGFPE:
      return "SIGFPE (arithmetic exception)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    case SIGABRT:
      return "SIGABRT (aborted)";
    default:
      return "fatal signal";
  }
}

void writeText(int fd, const char* text) {
  writeAll(fd, text, std::strlen(text));
}

// `value` in `digits` decimal digits, zero-padded, into `out`.
char* putNumber(char* out, long value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + digits;
}

// The local time as localTimestamp writes it (milliseconds), from the offset known beforehand:
// days to a civil date by arithmetic alone.
void signalTimestamp(char* out) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long long local = static_cast<long long>(now.tv_sec) + signalBlock().utcOffsetSeconds;
  long long days = local / 86400;
  long long secs = local % 86400;
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long day = static_cast<long>(doy - (153 * mp + 2) / 5 + 1);
  const long month = static_cast<long>(mp < 10 ? mp + 3 : mp - 9);
  const long year = static_cast<long>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  char* p = putNumber(out, year, 4);
  *p++ = '-';
  p = putNumber(p, month, 2);
  *p++ = '-';
  p = putNumber(p, day, 2);
  *p++ = 'T';
  p = putNumber(p, static_cast<long>(secs / 3600), 2);
  *p++ = ':';
  p = putNumber(p, static_cast<long>(secs / 60 % 60), 2);
  *p++ = ':';
  p = putNumber(p, static_cast<long>(secs % 60), 2);
  *p++ = '.';
  p = putNumber(p, now.tv_nsec / 1000000, 3);
  *p = '\0';
}

void onFatalSignal(int sig) {
  const SignalBlock& b = signalBlock();
  const char* route = b.route[b.routeSlot.load(std::memory_order_acquire)];
  if (route[0] == '\0') route = "(none)";
  writeText(STDERR_FILENO, "FATAL [fatal signal]: ");
  writeText(STDERR_FILENO, fatalSignalName(sig));
  writeText(STDERR_FILENO, "\n");
  if (b.path[0] != '\0') {
    const int fd = ::open(b.path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      char stamp[32];
      signalTimestamp(stamp);
      writeText(fd, "========================================\n[");
      writeText(fd, stamp);
      writeText(fd, "] FATAL during: fatal signal on ");
      writeText(fd, route);
      writeText(fd, "\nPlatform: linux ");
      writeText(fd, b.platform);
      writeText(fd, "\nError: ");
      writeText(fd, fatalSignalName(sig));
      writeText(fd, "\nStack:\n");
      void* frames[64];
      const int count = ::backtrace(frames, 64);
      ::backtrace_symbols_fd(frames, count, fd);
      ::fsync(fd);
      ::close(fd);
    }
  }
  // The signal again now ends the process as it would have (a core dump, the same exit status).
  // A library that put its own handler over this one and calls this one for signals it does not
  // claim (a web engine does) would otherwise get the signal back and call here again, forever.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  ::raise(sig);
}

}  // namespace

void CrashLog::installFatalSignalHandlers() {
  SignalBlock& b = signalBlock();
  const std::string path = files().crash.value_or("");
  if (path.size() < sizeof b.path) {
    std::memcpy(b.path, path.c_str(), path.size() + 1);
  } else {
    b.path[0] = '\0';
  }
  const std::string platform = platformVersion();
  std::snprintf(b.platform, sizeof b.platform, "%s", platform.c_str());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local)) b.utcOffsetSeconds = local.tm_gmtoff;
  // The first backtrace loads the unwinder, which allocates: done here, not in the handler.
  void* frames[4];
  ::backtrace(frames, 4);
  // A stack of its own, so that a stack overflow still reaches the handler.
  static std::atomic<bool> altStackReady{false};
  if (!altStackReady.exchange(true)) {
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
  }
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
  for (int sig : kFatalSignals) ::sigaction(sig, &action, nullptr);
}

void CrashLog::setCurrentRoute(std::string_view location) {
  SignalBlock& b = signalBlock();
  const std::string_view path = location.substr(0, location.find('?'));
  const int next = 1 - b.routeSlot.load(std::memory_order_relaxed);
  const std::size_t n = std::min(path.size(), sizeof b.route[next] - 1);
  std::memcpy(b.route[next], path.data(), n);
  b.route[next][n] = '\0';
  b.routeSlot.store(next, std::memory_order_release);
}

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
