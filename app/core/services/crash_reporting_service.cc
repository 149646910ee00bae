/*
 * Passes crash reports to a backend once a flag is set, and sorts errors into network trouble and
 * the rest. The shared instance has a support test that answers false, so initialize returns
 * before it touches the backend and the report methods do nothing. A service built with another
 * backend and test forwards reports only after initialize. The sorting functions hold no state: a
 * toolkit error is judged by its library, then by its exception's type, and last by its text.
 */
#include "app/core/services/crash_reporting_service.h"

#include <array>
#include <stdexcept>

#include "app/core/errors/app_exception.h"
#include "app/core/network/http_failure.h"
#include "app/core/state/async.h"

namespace veltaro {

namespace {

// Crash reporting has no service on this platform; nothing ever reaches this backend.
class UnavailableBackend final : public CrashReportingBackend {
 public:
  void setCollectionEnabled(bool) override { fail(); }
  void setCustomKey(const std::string&, const std::string&) override { fail(); }
  void recordError(const std::exception_ptr&, const std::string&, bool,
                   const std::string&) override {
    fail();
  }
  void recordToolkitError(const ToolkitErrorDetails&, bool) override { fail(); }
  void setUserIdentifier(const std::string&) override { fail(); }

 private:
  [[noreturn]] static void fail() {
    throw std::runtime_error("crash reporting is not available on this platform");
  }
};

}  // namespace

CrashReportingService& CrashReportingService::instance() {
  // Never deleted, so code that runs during process exit can still call it.
  static CrashReportingService* const service = new CrashReportingService(
      []() -> CrashReportingBackend& {
        static UnavailableBackend backend;
        return backend;
      },
      [] { return false; });
  return *service;
}

CrashReportingService::CrashReportingService(std::function<CrashReportingBackend&()> backend,
                                             std::function<bool()> supported)
    : backend_(std::move(backend)), supported_(std::move(supported)) {}

void CrashReportingService::initialize() {
  // A repeated call does nothing. The flag is set only after collection was switched on, so if
  // that throws, the gate stays shut and a later call tries again.
  if (enabled_ || !supported_()) return;
  backend_().setCollectionEnabled(true);
  enabled_ = true;
  backend_().setCustomKey("app_build_mode", "release");
}

void CrashReportingService::recordError(const std::exception_ptr& error, const std::string& stack,
                                        bool fatal, const std::string& reason) {
  if (enabled_) backend_().recordError(error, stack, fatal, reason);
}

void CrashReportingService::recordToolkitError(const ToolkitErrorDetails& details, bool fatal) {
  if (enabled_) backend_().recordToolkitError(details, fatal);
}

void CrashReportingService::setUserId(const std::optional<std::string>& id) {
  if (enabled_) backend_().setUserIdentifier(id.value_or(""));
}

bool isTransientNetworkErrorText(std::string_view text) {
  // The size must equal the number of entries: a larger one would add empty fragments, which are
  // found in every text and would make every error transient.
  static constexpr std::array<std::string_view, 17> kFragments = {
      "SocketException",
      "HttpException",
      "ClientException",
      "Connection closed",
      "Connection reset",
      "Connection refused",
      "Connection terminated",
      "Failed host lookup",
      "Unable to resolve host",
      "No internet connection",
      "Network is unreachable",
      "Software caused connection abort",
      "connection error",
      "connection timeout",
      "receive timeout",
      "send timeout",
      "timed out"};
  for (std::string_view fragment : kFragments) {
    // Matching is case-sensitive and finds a fragment anywhere, so "HttpException: Connection
    // closed" matches, while "connection closed" alone does not.
    if (text.find(fragment) != std::string_view::npos) return true;
  }
  return text.find("unavailable") != std::string_view::npos ||
         text.find("firebase_storage/retry-limit-exceeded") != std::string_view::npos;
}

bool isTransientNetworkError(const std::exception_ptr& error) {
  // std::rethrow_exception must not be given a null pointer; the text "null" holds no fragment, so
  // the answer is false.
  if (!error) return isTransientNetworkErrorText("null");
  try {
    // Rethrowing is how the stored error's type is found. The first matching handler wins, so the
    // specific types must stay ahead of std::exception.
    std::rethrow_exception(error);
  } catch (const SocketException&) {
    return true;
  } catch (const TimeoutException&) {
    return true;
  } catch (const HttpFailure& failure) {
    // The client's transport failures: time-outs, connection errors and TLS failures.
    switch (failure.type()) {
      case HttpFailureType::connectionTimeout:
      case HttpFailureType::sendTimeout:
      case HttpFailureType::receiveTimeout:
      case HttpFailureType::connectionError:
      case HttpFailureType::badCertificate:
        return true;
      default:
        return isTransientNetworkErrorText(failure.what());
    }
  } catch (const std::exception& e) {
    return isTransientNetworkErrorText(e.what());
  } catch (...) {
    // Something thrown that is not a std::exception has no text to search, so it counts as an
    // error of the app.
    return false;
  }
}

bool isNonFatalToolkitError(const ToolkitErrorDetails& details) {
  return details.library == "image resource service" || isTransientNetworkError(details.exception);
}

OperationMetrics operationMetrics(const OperationMetrics& callerMetrics, std::int64_t elapsedMs) {
  OperationMetrics out;
  // For example, {"items": -3, "duration_ms": 9} with 120 elapsed gives items 0 and duration_ms
  // 120, because the measured time is written after the copy.
  for (const auto& [name, value] : callerMetrics) out[name] = value < 0 ? 0 : value;
  out["duration_ms"] = elapsedMs < 0 ? 0 : elapsedMs;
  return out;
}

const Provider<std::shared_ptr<PerformanceService>> performanceServiceProvider(
    "performanceServiceProvider", [](Ref&) { return std::make_shared<PerformanceService>(); });

}  // namespace veltaro
