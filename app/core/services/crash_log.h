// The start-up log (one line per start-up step) and the crash log (one block per fatal error),
// both appended across runs in one folder: the app-support folder, else a private folder of the
// user's under the system temporary folder, else none (console only). Never throws.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace veltaro {

class CrashLog {
 public:
  static constexpr const char* kStartupFileName = "veltaro_startup.log";
  static constexpr const char* kCrashFileName = "veltaro_crash.log";

  // Chooses the folder and writes "CrashLog initialized at <folder>".
  static void init();
  // The same with the two candidate folders given (tests). `tempBase` is the system temporary
  // folder under which the private folder is made.
  static void init(const std::string& supportDirectory, const std::string& tempBase);

  // "STARTUP: <message>" on the console; "[<local time>] <message>" in the start-up log.
  static void info(std::string_view message);
  // "FATAL [<context>]: <error>" on the console; a block in the crash log.
  static void record(std::string_view context, std::string_view errorText,
                     const std::optional<std::string>& stack = std::nullopt);
  static void record(std::string_view context, const std::exception_ptr& error,
                     const std::optional<std::string>& stack = std::nullopt);

  // A fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) writes a block to the crash log
  // ("FATAL during: fatal signal on <route>", the signal's name as the error, a backtrace as the
  // stack) from an async-signal-safe handler, then ends the process as the signal would. Call
  // after init; again after another init to follow the new folder.
  static void installFatalSignalHandlers();
  // The route a fatal signal's block names: the path of `location` (its query, which may carry a
  // one-time code, is left out). Called by the router on each change.
  static void setCurrentRoute(std::string_view location);

  static std::optional<std::string> startupLogPath();
  static std::optional<std::string> crashLogPath();
  // Back to the state before init (tests).
  static void reset();

  // The local time as written in both files: 2026-01-05T15:00:00.123 (+ microseconds when not 0).
  static std::string localTimestamp();
};

}  // namespace veltaro
