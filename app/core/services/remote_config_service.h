// Typed settings the operators can change from the cloud, each with a built-in default and a
// safe range. This build has no remote configuration: every getter answers from the defaults.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/state/app_state.h"
#include "app/core/state/provider.h"

namespace veltaro {

// A fetched remote configuration: the value the cloud gave for a key, none when the key has only
// its default there.
class RemoteConfigClient {
 public:
  virtual ~RemoteConfigClient() = default;
  virtual std::optional<nlohmann::json> remoteValue(const std::string& key) = 0;
};

struct RemoteConfigDefault {
  const char* key;
  nlohmann::json value;
};

// The defaults table, in its order.
const std::vector<RemoteConfigDefault>& remoteConfigDefaults();

class RemoteConfigService {
 public:
  static RemoteConfigService& instance();

  // `supported`: whether the platform has remote configuration; `fetch` takes the client, sets
  // its defaults, fetches and activates (throws on failure).
  RemoteConfigService(std::function<bool()> supported,
                      std::function<std::shared_ptr<RemoteConfigClient>()> fetch);

  // Fetches once where supported; `done` runs on the main loop when finished, fetched or not.
  void init(std::function<void()> done = {});
  bool started() const { return started_; }
  bool ready() const { return ready_; }
  // Runs `fn` once the service is ready (on the main loop, later, when not ready yet).
  void whenReady(std::function<void()> fn);

  bool nudgeEnabled() const;
  int nudgeMaxDeniesForNever() const;
  std::string termsUrl() const;
  std::string privacyUrl() const;
  bool discoverEnabled() const;
  int discoverCardCount() const;
  bool dashainSeasonEnabled() const;
  bool feedbackPromptEnabled() const;
  int feedbackMinInstallDays() const;
  int feedbackMinActiveDays() const;
  int feedbackMinSessionActions() const;
  int feedbackWindowStartHour() const;
  int feedbackWindowEndHour() const;
  int feedbackPromptGapDays() const;
  int feedbackAfterSendDays() const;
  int feedbackMaxDeclines() const;

 private:
  bool readFlag(const char* key) const;
  int readInt(const char* key) const;
  std::string readText(const char* key) const;
  std::optional<nlohmann::json> remote(const char* key) const;

  std::function<bool()> supported_;
  std::function<std::shared_ptr<RemoteConfigClient>()> fetch_;
  std::shared_ptr<RemoteConfigClient> client_;
  bool started_ = false;
  bool ready_ = false;
  std::vector<std::function<void()>> waiting_;
};

enum class LegalDocument { terms, privacy };
std::string legalDocumentUrl(LegalDocument document);

struct FeedbackPromptConfig {
  bool enabled = true;
  int minInstallDays = 5;
  int minActiveDays = 3;
  int minSessionActions = 2;
  int windowStartHour = 9;
  int windowEndHour = 21;
  int promptGapDays = 30;
  int afterSendDays = 90;
  int maxDeclines = 2;
  bool operator==(const FeedbackPromptConfig&) const = default;
  static FeedbackPromptConfig fromRemoteConfig();
};

// Whether the festive season is on, once remote configuration is ready (loading before).
class DashainSeasonNotifier : public Notifier<AppState<bool>> {
 public:
  AppState<bool> build() override;
};
extern const NotifierProvider<DashainSeasonNotifier> dashainSeasonProvider;

// The product backend with live events is the source of market data in this build.
extern const Provider<bool> useVeltaroBackendProvider;

// Incoming app links: nothing to activate on this platform.
class DeepLinkService {
 public:
  static DeepLinkService& instance();
  void activate(std::function<void()> done);
  void dispose() {}
};

// In-app messages: nothing on this platform.
class InAppMessagingService {
 public:
  static InAppMessagingService& instance();
  void triggerHomePageView() {}
};

// The portfolio export for voice shortcuts: nothing on this platform.
class SiriPortfolioExport {
 public:
  static SiriPortfolioExport& instance();
  void clear() {}
};

}  // namespace veltaro
