/*
 * Turns log calls into redacted, rate-limited lines on a sink, and files crash reports for errors.
 * A call on AppLogger runs init, then Logger::log, which filters by level, redacts, asks the
 * repeat limiter and hands a LogRecord to the one listener; after init that listener is forward,
 * which picks the sink method by level. Level, listener, sinks and limiter live in one
 * process-wide state. Only the limiter has a lock of its own. Failures inside the pipeline are
 * swallowed so that logging does not disturb its caller.
 */
#include "app/core/services/app_logger.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "app/core/services/crash_reporting_service.h"
#include "app/core/services/log_redaction.h"
#include "app/core/state/async.h"

namespace veltaro {

const LogLevel LogLevel::fine{"FINE", 500};
const LogLevel LogLevel::info{"INFO", 800};
const LogLevel LogLevel::warning{"WARNING", 900};
const LogLevel LogLevel::severe{"SEVERE", 1000};

namespace {

// Warnings and errors go to stderr, the rest to stdout. Each piece is flushed at once, so lines
// already printed survive a crash of the process.
class ConsoleSink final : public LogSink {
 public:
  void log(const std::string& text) override { print(stdout, "", text); }
  void info(const std::string& text) override { print(stdout, "[I] ", text); }
  void warning(const std::string& text) override { print(stderr, "[W] ", text); }
  void error(const std::string& text, const std::optional<std::string>& error,
             const std::optional<std::string>& stack) override {
    print(stderr, "[E] ", text);
    if (error) print(stderr, "    ", *error);
    if (stack) print(stderr, "", *stack);
  }

 private:
  static void print(FILE* out, const char* tag, const std::string& text) {
    std::fprintf(out, "%s%s\n", tag, text.c_str());
    std::fflush(out);
  }
};

// How often each recent line was seen in its current window.
class RepeatLimiter {
 public:
  // The suffix to pass the line on with ("" for none), or none when the line is left out.
  std::optional<std::string> admit(const std::string& key) {
    // The clock is also read under this lock, so a clock set by a test must not log anything
    // itself.
    std::lock_guard lock(mutex_);
    const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
    auto it = lines_.find(key);
    if (it == lines_.end() || now - it->second.windowStart >= Logger::kRepeatWindow) {
      const int dropped = it == lines_.end() ? 0 : it->second.dropped;
      if (it == lines_.end()) {
        // Keeps the map at 256 lines at most. An evicted line loses its counts and is treated as
        // new when it comes back.
        if (lines_.size() >= kMaxLines) forgetOldest();
        it = lines_.emplace(key, Seen{}).first;
      }
      // The line being admitted counts as the first of the new window, so nine more may follow it.
      it->second = Seen{now, 1, 0};
      if (dropped == 0) return std::string();
      return " (the same line " + std::to_string(dropped) + " more times before)";
    }
    if (it->second.passed < Logger::kRepeatBurst) {
      ++it->second.passed;
      return std::string();
    }
    ++it->second.dropped;
    return std::nullopt;
  }
  // Past lines go together with the old clock, because their window starts cannot be compared with
  // times from another clock.
  void reset(std::function<std::chrono::steady_clock::time_point()> clock) {
    std::lock_guard lock(mutex_);
    lines_.clear();
    clock_ = std::move(clock);
  }
  void forget() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  struct Seen {
    std::chrono::steady_clock::time_point windowStart;
    int passed = 0;
    int dropped = 0;
  };
  static constexpr std::size_t kMaxLines = 256;
  // Scans for the earliest window start. The map must not be empty, which holds because the caller
  // comes here only when it is full.
  void forgetOldest() {
    auto oldest = lines_.begin();
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
      if (it->second.windowStart < oldest->second.windowStart) oldest = it;
    }
    lines_.erase(oldest);
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Seen> lines_;
  std::function<std::chrono::steady_clock::time_point()> clock_;
};

// Until init has run there is no listener, so records are dropped, and no sink, so sink() must not
// be called.
struct LoggingState {
  int rootLevel = LogLevel::info.value;
  std::function<void(const LogRecord&)> listener;
  bool appLoggerReady = false;
  std::shared_ptr<LogSink> sink;
  std::shared_ptr<LogSink> testSink;
  std::optional<Logger> appLogger;
  RepeatLimiter repeats;
};

LoggingState& state() {
  static LoggingState s;
  return s;
}

// A test sink wins while it is set; clearing it brings the console back without another init.
LogSink& sink() {
  return state().testSink ? *state().testSink : *state().sink;
}

// The level is matched by its name, not its number; a name other than these three goes to the
// plain log method. Only SEVERE passes on the error text and stack.
void forward(const LogRecord& record) {
  const std::string text = record.loggerName + ": " + record.message;
  const std::string level = record.level.name;
  if (level == "INFO") {
    sink().info(text);
  } else if (level == "WARNING") {
    sink().warning(text);
  } else if (level == "SEVERE") {
    sink().error(text, record.error, record.stack);
  } else {
    sink().log(text);
  }
}

std::optional<std::string> redacted(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return redactLogText(*text);
}

}  // namespace

void Logger::log(const LogLevel& level, std::string_view message,
                 const std::optional<std::string>& error,
                 const std::optional<std::string>& stack) const {
  // Tested first so that a dropped record costs no redaction: FINE is 500, below the root level of
  // 800 that init sets.
  if (level.value < state().rootLevel || !state().listener) return;
  try {
    std::string text = redactLogText(message);
    std::optional<std::string> errorText = redacted(error);
    // The key is built from redacted text, so the limiter holds no unredacted lines. The stack is
    // not part of it: the same error from two places counts as one line. A missing error and an
    // empty one also share a key.
    auto suffix = state().repeats.admit(name_ + '\n' + level.name + '\n' + text + '\n' +
                                        errorText.value_or(""));
    if (!suffix) return;
    // The stack is redacted only here, after the limiter has let the line through. An exception
    // from the listener or sink ends in the catch below.
    state().listener(
        LogRecord{level, name_, std::move(text) + *suffix, std::move(errorText), redacted(stack)});
  } catch (...) {
    // Logging never fails its caller.
  }
}

void Logger::setRootLevel(const LogLevel& level) {
  state().rootLevel = level.value;
}

void Logger::setRepeatClockForTesting(std::function<std::chrono::steady_clock::time_point()> now) {
  state().repeats.reset(std::move(now));
}

void Logger::onRecord(std::function<void(const LogRecord&)> listener) {
  state().listener = std::move(listener);
}

void AppLogger::init() {
  LoggingState& s = state();
  // Later calls change nothing, so a root level or listener set after the first init stays in
  // place.
  if (s.appLoggerReady) return;
  s.appLoggerReady = true;
  s.sink = std::make_shared<ConsoleSink>();
  s.appLogger.emplace("AppLogger");
  Logger::setRootLevel(LogLevel::info);
  Logger::onRecord(forward);
}

void AppLogger::d(std::string_view message) {
  init();
  state().appLogger->log(LogLevel::fine, message);
}

void AppLogger::i(std::string_view message) {
  init();
  state().appLogger->log(LogLevel::info, message);
}

void AppLogger::w(std::string_view message, const std::exception_ptr& error,
                  const std::optional<std::string>& stack) {
  init();
  std::optional<std::string> errorText;
  if (error) errorText = describeError(error);
  state().appLogger->log(LogLevel::warning, message, errorText, stack);
}

void AppLogger::e(std::string_view message, const std::exception_ptr& error,
                  const std::optional<std::string>& stack) {
  init();
  std::optional<std::string> errorText;
  if (error) errorText = describeError(error);
  state().appLogger->log(LogLevel::severe, message, errorText, stack);
  // From here on the work is independent of the log line: an error is reported even when the
  // repeat limit left its line out. Without an error there is nothing to report.
  if (!error) return;
  try {
    // The fallback stack is taken here, on the calling thread, so it includes this method's own
    // callers.
    CrashReportingService::instance().recordError(error, stack ? *stack : currentStackTrace(),
                                                  /*fatal=*/false, std::string(message));
  } catch (...) {
  }
}

void AppLogger::e(std::string_view message, std::string_view errorText,
                  const std::optional<std::string>& stack) {
  // Wrapping the text in an exception sends it down the same path as a real one, crash report
  // included.
  e(message, std::make_exception_ptr(std::runtime_error(std::string(errorText))), stack);
}

void AppLogger::setSinkForTesting(std::shared_ptr<LogSink> sink) {
  // Must come first: it creates the console sink that a null argument falls back to.
  init();
  state().testSink = std::move(sink);
  state().repeats.forget();  // each capture starts without lines seen before it
}

std::string currentStackTrace() {
  void* frames[64];
  const int n = ::backtrace(frames, 64);
  // The symbols come as one allocated block, so a single free releases them all. If the allocation
  // fails the frames are still listed, each as "?".
  char** symbols = ::backtrace_symbols(frames, n);
  std::string out;
  for (int i = 1; i < n; ++i) {  // skip this function
    // Numbering starts at the caller: frames[1] prints as "#0". With 64 slots and this function
    // skipped, at most 63 frames appear.
    out += "#" + std::to_string(i - 1) + " " + (symbols != nullptr ? symbols[i] : "?") + "\n";
  }
  std::free(static_cast<void*>(symbols));
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace veltaro
