/*
 * Turns app events into named events with JSON parameters and passes them to an AnalyticsClient,
 * shortening or normalising some values on the way. Client calls run inside guarded, which logs an
 * exception and swallows it, so a failing client does not disturb the caller. The shared instance
 * has a client that throws on every call, so there each event ends as a logged error. Session
 * length is measured from foregroundStart_, which is set on construction and on foregrounding and
 * read on backgrounding.
 */
#include "app/core/services/analytics_service.h"

#include <cctype>
#include <stdexcept>

#include "app/core/services/app_logger.h"
#include "app/core/services/crash_reporting_service.h"

namespace veltaro {

namespace {

// Analytics has no service on this platform: every call fails.
class UnavailableAnalyticsClient final : public AnalyticsClient {
 public:
  void logEvent(const std::string&, const nlohmann::json&) override { fail(); }
  void setUserId(const std::optional<std::string>&) override { fail(); }
  void setUserProperty(const std::string&, const std::optional<std::string>&) override { fail(); }

 private:
  [[noreturn]] static void fail() {
    throw std::runtime_error("analytics is not available on this platform");
  }
};

}  // namespace

// Whole seconds, rounded down and capped at 86400, one day: 1999 ms gives 1, 999 ms gives 0, and
// 90,000,000 ms gives 86400 instead of 90000. Negative durations, possible when the system clock
// is set back, also give 0.
std::int64_t AnalyticsActivitySummary::clampActiveSeconds(std::chrono::milliseconds duration) {
  const std::int64_t seconds = duration.count() / 1000;
  if (seconds < 1) return 0;
  return std::min<std::int64_t>(seconds, 86400);
}

// Lower-cases ASCII letters, keeps digits, and turns each run of other bytes into one underscore,
// written only once a kept character follows. So neither end gets one: "  Top - Gainers!" becomes
// "top_gainers". Text with nothing to keep, including empty text, gives "unknown".
std::string AnalyticsActivitySummary::sanitizeKey(const std::string& text) {
  std::string out;
  bool pendingSeparator = false;
  for (unsigned char c : text) {
    const unsigned char lower = static_cast<unsigned char>(std::tolower(c));
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
      if (pendingSeparator && !out.empty()) out += '_';
      pendingSeparator = false;
      out += static_cast<char>(lower);
    } else {
      pendingSeparator = true;
    }
  }
  return out.empty() ? "unknown" : out;
}

// Text of up to n code points comes back whole. Longer text keeps n - 3 of them and gains three
// dots, so with n = 100 a text of 101 becomes 97 plus the dots, 100 in all. For n below 3, longer
// text becomes just the dots.
std::string cutText(const std::string& text, std::size_t n) {
  // Characters, not bytes: count UTF-8 code points.
  std::size_t count = 0;
  // In UTF-8, bytes of the form 10xxxxxx continue a code point; each other byte starts one, so the
  // comparison adds 1 per code point.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  if (count <= n) return text;
  std::size_t keep = n >= 3 ? n - 3 : 0;
  std::size_t i = 0;
  std::size_t seen = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // Stops at the first byte after the kept code points, so the cut does not split a multi-byte
      // character.
      if (seen == keep) break;
      ++seen;
    }
  }
  return text.substr(0, i) + "...";
}

AnalyticsService& AnalyticsService::instance() {
  static AnalyticsService* const service =
      new AnalyticsService(std::make_shared<UnavailableAnalyticsClient>(),
                           [] { return std::chrono::system_clock::now(); });
  return *service;
}

// Members are initialised in declaration order, so now_ must be declared before foregroundStart_,
// which calls it. Starting the clock here lets a background call without an earlier foreground
// call still measure a duration.
AnalyticsService::AnalyticsService(std::shared_ptr<AnalyticsClient> client, Clock now)
    : client_(std::move(client)), now_(std::move(now)), foregroundStart_(now_()) {}

// Returns true only if fn ran to its end. An exception ends fn at the throwing call: later steps
// are skipped, earlier ones stay done.
bool AnalyticsService::guarded(const char* operation, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    AppLogger::e(std::string("Analytics Error in ") + operation, std::current_exception());
    return false;
  }
}

void AnalyticsService::logAppForegrounded(const std::string& lifecycleState) {
  // Set outside guarded, so the session clock restarts even when sending the event fails.
  foregroundStart_ = now_();
  guarded("logAppForegrounded", [&] {
    client_->logEvent("app_foregrounded", {{"lifecycle_state", lifecycleState}});
  });
}

void AnalyticsService::logAppBackgrounded(const std::string& lifecycleState, bool isClosed) {
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(now_() - foregroundStart_);
  const nlohmann::json params = {
      {"lifecycle_state", lifecycleState},
      {"duration_seconds", AnalyticsActivitySummary::clampActiveSeconds(elapsed)}};
  // Both events carry the same parameters and share one guard: if the first throws, the second is
  // not sent.
  const bool ok = guarded("logAppBackgrounded", [&] {
    client_->logEvent(isClosed ? "app_closed" : "app_backgrounded", params);
    client_->logEvent("app_session_ended", params);
  });
  // The start moves on only after both events went through, so a second background call counts
  // just the time since this one. After a failure it stays, and the next background call measures
  // from the old start unless a foreground call resets it first.
  if (ok) foregroundStart_ = now_();
}

void AnalyticsService::logPageBrowsed(const std::optional<std::string>& routeName,
                                      const std::string& screenName) {
  guarded("logPageBrowsed", [&] {
    nlohmann::json params = {{"screen_name", cutText(screenName, 100)}};
    if (routeName) params["route_name"] = cutText(*routeName, 100);
    client_->logEvent("page_browsed", params);
  });
}

void AnalyticsService::setUserId(const std::string& id) {
  guarded("setUserId", [&] {
    // Comes before the client call, so the crash service is given the id even when the client
    // throws; clearUserData keeps the same order.
    CrashReportingService::instance().setUserId(id);
    client_->setUserId(id);
    AppLogger::i("Analytics: User ID set to " + id);
  });
}

void AnalyticsService::setUserProperties(const std::string& uid,
                                         const std::optional<std::string>& accountCreatedAt) {
  guarded("setUserProperties", [&] {
    if (accountCreatedAt) {
      // Keeps at most the first ten characters, which in an ISO 8601 timestamp with hyphens are
      // the year, month and day. Shorter text passes unchanged, since substr clips the length.
      client_->setUserProperty("account_created_date", accountCreatedAt->substr(0, 10));
    }
    AppLogger::i("Analytics: User properties set for " + uid);
  });
}

void AnalyticsService::setAuthMethod(const std::string& method) {
  guarded("setAuthMethod", [&] { client_->setUserProperty("auth_method", method); });
}

void AnalyticsService::clearUserData() {
  guarded("clearUserData", [&] {
    CrashReportingService::instance().setUserId(std::nullopt);
    client_->setUserId(std::nullopt);
    AppLogger::i("Analytics: User data cleared");
  });
}

void AnalyticsService::logLogin(const std::string& method) {
  guarded("logLogin", [&] {
    client_->logEvent("login", {{"method", method}});
    AppLogger::i("Analytics: Login logged with method: " + method);
  });
}

void AnalyticsService::logSignUp() {
  guarded("logSignUp", [&] {
    client_->logEvent("sign_up", {{"method", "email"}});
    AppLogger::i("Analytics: SignUp logged with method: email");
  });
}

void AnalyticsService::logLogout() {
  guarded("logLogout", [&] {
    client_->logEvent("logout", nlohmann::json::object());
    AppLogger::i("Analytics: Logout logged");
  });
}

void AnalyticsService::logStockSearch(const std::string& searchTerm) {
  guarded("logStockSearch", [&] {
    client_->logEvent("stock_search", {{"search_term", searchTerm}, {"results_count", 0}});
  });
}

void AnalyticsService::logStockDetailViewed(const std::string& symbol) {
  guarded("logStockDetailViewed", [&] {
    client_->logEvent("stock_detail_viewed", {{"symbol", symbol}});
  });
}

void AnalyticsService::logError(const std::string& errorType, const std::string& errorMessage,
                                const std::string& screenName) {
  guarded("logError", [&] {
    client_->logEvent("error_occurred", {{"error_type", errorType},
                                         {"error_message", cutText(errorMessage, 100)},
                                         {"screen_name", screenName}});
  });
}

void AnalyticsService::logFeedbackPromptShown(const std::string& trigger, int promptCount) {
  guarded("logFeedbackPromptShown", [&] {
    client_->logEvent("feedback_prompt_shown",
                      {{"trigger", trigger}, {"prompt_count", promptCount}});
  });
}

void AnalyticsService::logFeedbackPromptClosed(const std::string& trigger,
                                               const std::string& outcome,
                                               std::optional<int> rating,
                                               std::optional<bool> hasText,
                                               std::optional<bool> hasImage) {
  guarded("logFeedbackPromptClosed", [&] {
    nlohmann::json params = {{"trigger", trigger}, {"outcome", outcome}};
    if (rating) params["rating"] = *rating;
    // Flags go out as 1 or 0, not as JSON booleans. An unset optional leaves its key out, so
    // unknown stays distinct from false.
    if (hasText) params["has_text"] = *hasText ? 1 : 0;
    if (hasImage) params["has_image"] = *hasImage ? 1 : 0;
    client_->logEvent("feedback_prompt_closed", params);
  });
}

void AnalyticsService::logFeedbackPromptSkipped(const std::string& reason) {
  guarded("logFeedbackPromptSkipped", [&] {
    client_->logEvent("feedback_prompt_skipped", {{"reason", reason}, {"trigger", "home_return"}});
  });
}

void AnalyticsService::logFeedbackSendFailed(const std::string& reason, bool hasImage) {
  guarded("logFeedbackSendFailed", [&] {
    client_->logEvent("feedback_send_failed",
                      {{"reason", reason}, {"has_image", hasImage ? 1 : 0}});
  });
}

// Shared by the shown and tapped events so that both carry the same keys. The position goes out as
// a string, and feature_key is left out when there is none.
nlohmann::json AnalyticsService::discoverParameters(const std::string& featureName,
                                                    const std::optional<std::string>& featureKey,
                                                    int position) {
  nlohmann::json params = {{"feature_name", cutText(featureName, 80)},
                           {"position", std::to_string(position)}};
  if (featureKey) params["feature_key"] = AnalyticsActivitySummary::sanitizeKey(*featureKey);
  return params;
}

void AnalyticsService::logDiscoverCardShown(const std::string& featureName,
                                            const std::optional<std::string>& featureKey,
                                            int position) {
  guarded("logDiscoverCardShown", [&] {
    client_->logEvent("discover_card_shown", discoverParameters(featureName, featureKey, position));
  });
}

void AnalyticsService::logDiscoverCardTapped(const std::string& featureName,
                                             const std::optional<std::string>& featureKey,
                                             int position) {
  guarded("logDiscoverCardTapped", [&] {
    client_->logEvent("discover_card_tapped",
                      discoverParameters(featureName, featureKey, position));
  });
}

void AnalyticsService::logFeatureBrowsed(const std::optional<std::string>& id,
                                         const std::string& title, const std::string& section) {
  guarded("logFeatureBrowsed", [&] {
    nlohmann::json params = {{"feature_name", cutText(title, 80)},
                             {"section", cutText(section, 80)}};
    if (id) params["feature_key"] = AnalyticsActivitySummary::sanitizeKey(*id);
    client_->logEvent("feature_browsed", params);
  });
}

// The name and parameters go to the client as given, with no shortening or key clean-up.
void AnalyticsService::logCustomEvent(const std::string& name, const nlohmann::json& parameters) {
  guarded("logCustomEvent", [&] { client_->logEvent(name, parameters); });
}

const Provider<AnalyticsService*> analyticsServiceProvider("analyticsServiceProvider", [](Ref&) {
  return &AnalyticsService::instance();
});

ScreenshotTrackerService& ScreenshotTrackerService::instance() {
  static ScreenshotTrackerService* const service = new ScreenshotTrackerService();
  return *service;
}

ScreenshotTrackerService::ScreenshotTrackerService() : analytics_(&AnalyticsService::instance()) {
  (void)analytics_;
}

}  // namespace veltaro
