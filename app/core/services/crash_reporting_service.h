// The one gate to cloud crash reporting. This build has no crash-reporting service: the support
// test answers false, the gate never opens, and every report is a no-op.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/provider.h"

namespace veltaro {

// What the UI toolkit reports about an error it caught while building, laying out or painting.
struct ToolkitErrorDetails {
  std::exception_ptr exception;
  std::string library;  // e.g. "image resource service"
  std::string context;
  std::optional<std::string> stack;
};

// The operations a crash-reporting client offers.
class CrashReportingBackend {
 public:
  virtual ~CrashReportingBackend() = default;
  virtual void setCollectionEnabled(bool enabled) = 0;
  virtual void setCustomKey(const std::string& key, const std::string& value) = 0;
  virtual void recordError(const std::exception_ptr& error, const std::string& stack, bool fatal,
                           const std::string& reason) = 0;
  virtual void recordToolkitError(const ToolkitErrorDetails& details, bool fatal) = 0;
  virtual void setUserIdentifier(const std::string& id) = 0;
};

class CrashReportingService {
 public:
  static CrashReportingService& instance();

  // `backend` is reached only when enabled; `supported` is the platform's support test.
  CrashReportingService(std::function<CrashReportingBackend&()> backend,
                        std::function<bool()> supported);

  void initialize();
  bool enabled() const { return enabled_; }
  void recordError(const std::exception_ptr& error, const std::string& stack, bool fatal,
                   const std::string& reason);
  void recordToolkitError(const ToolkitErrorDetails& details, bool fatal);
  void setUserId(const std::optional<std::string>& id);

 private:
  std::function<CrashReportingBackend&()> backend_;
  std::function<bool()> supported_;
  bool enabled_ = false;
};

// True for errors of a flaky or missing network rather than of the app.
bool isTransientNetworkError(const std::exception_ptr& error);
// The same for an error known only by its text.
bool isTransientNetworkErrorText(std::string_view text);
// A failed image load, or a transient network error, reported by the toolkit.
bool isNonFatalToolkitError(const ToolkitErrorDetails& details);

using OperationMetrics = std::map<std::string, std::int64_t>;

// The metrics a finished operation reports: the caller's (negative values as 0) and
// "duration_ms" (replacing a caller's value of that name).
OperationMetrics operationMetrics(const OperationMetrics& callerMetrics, std::int64_t elapsedMs);

// Times operations for performance traces. This build has no trace to hand them to.
class PerformanceService {
 public:
  bool supported() const { return false; }

  // Runs `operation` and returns its result (or passes on its failure), timing it.
  template <typename F, typename M = std::nullptr_t>
  auto measureOperation(F&& operation, M metrics = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [start] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now() - start)
          .count();
    };
    try {
      auto result = operation();
      OperationMetrics caller;
      if constexpr (!std::is_same_v<M, std::nullptr_t>) {
        try {
          caller = metrics(result);
        } catch (...) {
          caller.clear();
        }
      }
      finishTrace(operationMetrics(caller, elapsed()));
      return result;
    } catch (...) {
      finishTrace({{"duration_ms", elapsed()}, {"operation_error", 1}});
      throw;
    }
  }

 private:
  // Hands the metrics to the operation's trace; there is none on this build.
  void finishTrace(const OperationMetrics&) {}
};

extern const Provider<std::shared_ptr<PerformanceService>> performanceServiceProvider;

}  // namespace veltaro
