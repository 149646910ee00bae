// The app's one logger. Messages begin with the logging class's name and a colon:
//   AppLogger::i("StockRepository: loaded 212 stocks");
// Records go to the console sink as "<logger name>: <message>"; `d` is below the logger's level
// and never written; `e` with an error also files a non-fatal crash report. Never throws.
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace veltaro {

struct LogLevel {
  const char* name;
  int value;
  static const LogLevel fine;     // 500
  static const LogLevel info;     // 800
  static const LogLevel warning;  // 900
  static const LogLevel severe;   // 1000
};

struct LogRecord {
  LogLevel level;
  std::string loggerName;
  std::string message;
  std::optional<std::string> error;  // the error's text
  std::optional<std::string> stack;
};

// Where records end up: the console by default.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void log(const std::string& text) = 0;
  virtual void info(const std::string& text) = 0;
  virtual void warning(const std::string& text) = 0;
  virtual void error(const std::string& text, const std::optional<std::string>& error,
                     const std::optional<std::string>& stack) = 0;
};

// A named logger of the process's logging facility. All loggers feed the root's record stream;
// records below the root level are dropped before anyone sees them. A line repeated word for word
// (same logger, level, message and error) is passed on at most `kRepeatBurst` times per
// `kRepeatWindow`; the first one passed after a quiet stretch says how many were left out.
class Logger {
 public:
  explicit Logger(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  void log(const LogLevel& level, std::string_view message,
           const std::optional<std::string>& error = std::nullopt,
           const std::optional<std::string>& stack = std::nullopt) const;

  static void setRootLevel(const LogLevel& level);
  // Replaces the one subscriber of the root record stream.
  static void onRecord(std::function<void(const LogRecord&)> listener);

  static constexpr int kRepeatBurst = 10;
  static constexpr std::chrono::seconds kRepeatWindow{60};
  // Tests: the clock the repeat limit reads (null: the steady clock); also forgets past lines.
  static void setRepeatClockForTesting(std::function<std::chrono::steady_clock::time_point()> now);

 private:
  std::string name_;
};

class AppLogger {
 public:
  // Creates the sink and the logger once; every other call does it first.
  static void init();
  static void d(std::string_view message);
  static void i(std::string_view message);
  static void w(std::string_view message, const std::exception_ptr& error = nullptr,
                const std::optional<std::string>& stack = std::nullopt);
  static void e(std::string_view message, const std::exception_ptr& error = nullptr,
                const std::optional<std::string>& stack = std::nullopt);
  // The same with an error given as text.
  static void e(std::string_view message, std::string_view errorText,
                const std::optional<std::string>& stack = std::nullopt);

  // Tests: send the records to `sink` instead of the console (null: back to the console).
  static void setSinkForTesting(std::shared_ptr<LogSink> sink);
};

// The stack of the calling thread, one frame per line.
std::string currentStackTrace();

}  // namespace veltaro
