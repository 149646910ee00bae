// The one facade over cloud analytics. Every operation catches its own failure and logs
// "Analytics Error in <operation>", so analytics never breaks a screen. This build has no
// analytics service: its client fails every call, and each call logs that failure.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/state/provider.h"

namespace veltaro {

// The cloud analytics client: parameters are an object of texts and numbers.
class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  virtual void logEvent(const std::string& name, const nlohmann::json& parameters) = 0;
  virtual void setUserId(const std::optional<std::string>& id) = 0;
  virtual void setUserProperty(const std::string& name,
                               const std::optional<std::string>& value) = 0;
};

struct AnalyticsActivitySummary {
  // Whole seconds, 0 below one second, at most one day (86,400).
  static std::int64_t clampActiveSeconds(std::chrono::milliseconds duration);
  // Lower-case a-z0-9 words joined by "_"; "unknown" when nothing is left.
  static std::string sanitizeKey(const std::string& text);
};

// Cuts `text` to `n` characters: longer texts keep n - 3 characters and get "...".
std::string cutText(const std::string& text, std::size_t n);

class AnalyticsService {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  static AnalyticsService& instance();
  AnalyticsService(std::shared_ptr<AnalyticsClient> client, Clock now);

  void logAppForegrounded(const std::string& lifecycleState);
  void logAppBackgrounded(const std::string& lifecycleState, bool isClosed = false);
  void logPageBrowsed(const std::optional<std::string>& routeName, const std::string& screenName);

  void setUserId(const std::string& id);
  // `accountCreatedAt`: the account's creation time in ISO form, when known.
  void setUserProperties(const std::string& uid,
                         const std::optional<std::string>& accountCreatedAt);
  void setAuthMethod(const std::string& method);
  void clearUserData();
  void logLogin(const std::string& method);
  void logSignUp();
  void logLogout();

  void logStockSearch(const std::string& searchTerm);
  void logStockDetailViewed(const std::string& symbol);
  void logError(const std::string& errorType, const std::string& errorMessage,
                const std::string& screenName);
  void logFeedbackPromptShown(const std::string& trigger, int promptCount);
  void logFeedbackPromptClosed(const std::string& trigger, const std::string& outcome,
                               std::optional<int> rating, std::optional<bool> hasText,
                               std::optional<bool> hasImage);
  void logFeedbackPromptSkipped(const std::string& reason);
  void logFeedbackSendFailed(const std::string& reason, bool hasImage);
  void logDiscoverCardShown(const std::string& featureName,
                            const std::optional<std::string>& featureKey, int position);
  void logDiscoverCardTapped(const std::string& featureName,
                             const std::optional<std::string>& featureKey, int position);
  // A tool opened from the catalogue: its id (when it has one), title and section name.
  void logFeatureBrowsed(const std::optional<std::string>& id, const std::string& title,
                         const std::string& section);
  void logCustomEvent(const std::string& name, const nlohmann::json& parameters);

 private:
  // Runs `fn`; a failure is logged with the operation's name. True when it succeeded.
  bool guarded(const char* operation, const std::function<void()>& fn);
  nlohmann::json discoverParameters(const std::string& featureName,
                                    const std::optional<std::string>& featureKey, int position);

  std::shared_ptr<AnalyticsClient> client_;
  Clock now_;
  std::chrono::system_clock::time_point foregroundStart_;
};

extern const Provider<AnalyticsService*> analyticsServiceProvider;

// Screenshot tracking: nothing is tracked on this platform.
class ScreenshotTrackerService {
 public:
  static ScreenshotTrackerService& instance();

 private:
  ScreenshotTrackerService();
  AnalyticsService* analytics_;
};

// Mixed into a page: starting the page makes sure the screenshot tracker exists. Nothing else
// happens on this platform.
class ScreenshotAnalyticsMixin {
 protected:
  ScreenshotAnalyticsMixin() { ScreenshotTrackerService::instance(); }
};

}  // namespace veltaro
