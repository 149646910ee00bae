/*
 * Answers typed settings by key: a value from the fetched client wins if its JSON type fits,
 * otherwise the built-in table answers, and the numeric getters then bound the result. init
 * settles once whether there is a client, marks the service ready and posts the callbacks that
 * whenReady collected. Getters also work before init, since a null client_ simply means defaults.
 * started_, ready_ and waiting_ have no lock, so init and whenReady belong on one thread.
 */
#include "app/core/services/remote_config_service.h"

#include <algorithm>

#include "app/core/services/app_logger.h"
#include "app/core/services/crash_log.h"
#include "app/core/state/async.h"

namespace veltaro {

namespace {

// No slash at the end, because the paths appended in the table begin with one.
constexpr const char* kProductSite = "https://veltaro.app";

// Comparing through string_view compares the characters, not the pointers. The result points into
// the static table and stays valid for the life of the process; an unknown key gives null.
const nlohmann::json* defaultFor(const char* key) {
  for (const RemoteConfigDefault& d : remoteConfigDefaults()) {
    if (std::string_view(d.key) == key) return &d.value;
  }
  return nullptr;
}

}  // namespace

// The JSON type of each value matters, because the read functions check it: 30 is an integer, but
// 30.0 would fail readInt's check and yield 0.
const std::vector<RemoteConfigDefault>& remoteConfigDefaults() {
  static const std::vector<RemoteConfigDefault> table = {
      {"notif_nudge_enabled", true},
      {"notif_nudge_first_delay_sec", 30},
      {"notif_nudge_max_denies_for_never", 5},
      {"terms_url", std::string(kProductSite) + "/terms-and-conditions"},
      {"privacy_url", std::string(kProductSite) + "/privacy-policy"},
      {"discover_row_enabled", true},
      {"discover_card_count", 8},
      {"dashain_season_enabled", false},
      {"ios_latest_build", 0},
      {"ios_min_build", 0},
      {"android_min_build", 0},
      {"feedback_prompt_enabled", true},
      {"feedback_min_install_days", 5},
      {"feedback_min_active_days", 3},
      {"feedback_min_session_actions", 2},
      {"feedback_window_start_hour", 9},
      {"feedback_window_end_hour", 21},
      {"feedback_prompt_gap_days", 30},
      {"feedback_after_send_days", 90},
      {"feedback_max_declines", 2},
  };
  return table;
}

// Reports the platform as unsupported, so init never calls the fetch function given here and the
// client stays null.
RemoteConfigService& RemoteConfigService::instance() {
  static RemoteConfigService* const service = new RemoteConfigService(
      [] { return false; }, []() -> std::shared_ptr<RemoteConfigClient> { return nullptr; });
  return *service;
}

RemoteConfigService::RemoteConfigService(std::function<bool()> supported,
                                         std::function<std::shared_ptr<RemoteConfigClient>()> fetch)
    : supported_(std::move(supported)), fetch_(std::move(fetch)) {}

void RemoteConfigService::init(std::function<void()> done) {
  if (started_) {
    // An empty done is dropped here, because whenReady passes on whatever it is given.
    if (done) whenReady(std::move(done));
    return;
  }
  // Set before supported_ and fetch_ run, so an init call made from inside them queues its done
  // instead of fetching again.
  started_ = true;
  if (!supported_()) {
    AppLogger::i("RemoteConfig skipped (unsupported platform); using defaults");
    CrashLog::info("RemoteConfig skipped (unsupported platform)");
  } else {
    try {
      client_ = fetch_();
      AppLogger::i("RemoteConfig initialized");
      CrashLog::info("RemoteConfig initialized");
    } catch (...) {
      // A failed fetch is not passed to the caller: the service still becomes ready, with a null
      // client and so with defaults.
      client_.reset();
      AppLogger::e("RemoteConfig init failed; using defaults", std::current_exception(),
                   currentStackTrace());
      CrashLog::info("RemoteConfig init failed; using defaults: " +
                     describeError(std::current_exception()));
    }
  }
  ready_ = true;
  if (done) waiting_.push_back(std::move(done));
  // Moving the list out and then clearing waiting_ leaves it surely empty, as a moved-from vector
  // has no promised content. Each callback is posted once, with this call's done last.
  std::vector<std::function<void()>> waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& fn : waiting) postToMainLoop(std::move(fn));
}

void RemoteConfigService::whenReady(std::function<void()> fn) {
  // Even when ready, fn is handed to postToMainLoop and not called directly from here.
  if (ready_) {
    postToMainLoop(std::move(fn));
  } else {
    waiting_.push_back(std::move(fn));
  }
}

// No client, no value for the key and a client that throws all look the same to the read
// functions, which then use the default.
std::optional<nlohmann::json> RemoteConfigService::remote(const char* key) const {
  if (!client_) return std::nullopt;
  try {
    return client_->remoteValue(key);
  } catch (...) {
    return std::nullopt;
  }
}

bool RemoteConfigService::readFlag(const char* key) const {
  // A value of another type is ignored, not converted: the string "false" leaves the default in
  // place.
  if (auto v = remote(key); v && v->is_boolean()) return v->get<bool>();
  const nlohmann::json* d = defaultFor(key);
  return d != nullptr && d->is_boolean() ? d->get<bool>() : false;
}

int RemoteConfigService::readInt(const char* key) const {
  if (auto v = remote(key); v && v->is_number_integer()) {
    const auto n = v->get<std::int64_t>();
    // Reading 64 bits before narrowing makes 5000000000 become 2147483647 instead of wrapping to
    // an unrelated number.
    return static_cast<int>(std::clamp<std::int64_t>(n, INT32_MIN, INT32_MAX));
  }
  const nlohmann::json* d = defaultFor(key);
  return d != nullptr && d->is_number_integer() ? d->get<int>() : 0;
}

std::string RemoteConfigService::readText(const char* key) const {
  // An empty string from the client still counts as an answer and replaces the default.
  if (auto v = remote(key); v && v->is_string()) return v->get<std::string>();
  const nlohmann::json* d = defaultFor(key);
  return d != nullptr && d->is_string() ? d->get<std::string>() : std::string();
}

bool RemoteConfigService::nudgeEnabled() const {
  return readFlag("notif_nudge_enabled");
}
int RemoteConfigService::nudgeMaxDeniesForNever() const {
  return std::max(0, readInt("notif_nudge_max_denies_for_never"));
}
std::string RemoteConfigService::termsUrl() const {
  return readText("terms_url");
}
std::string RemoteConfigService::privacyUrl() const {
  return readText("privacy_url");
}
bool RemoteConfigService::discoverEnabled() const {
  return readFlag("discover_row_enabled");
}
int RemoteConfigService::discoverCardCount() const {
  // Keeps at least one card: 0 becomes 1, 50 becomes 12, and the default 8 passes unchanged.
  return std::clamp(readInt("discover_card_count"), 1, 12);
}
bool RemoteConfigService::dashainSeasonEnabled() const {
  return readFlag("dashain_season_enabled");
}
bool RemoteConfigService::feedbackPromptEnabled() const {
  return readFlag("feedback_prompt_enabled");
}
int RemoteConfigService::feedbackMinInstallDays() const {
  return std::clamp(readInt("feedback_min_install_days"), 0, 365);
}
int RemoteConfigService::feedbackMinActiveDays() const {
  return std::clamp(readInt("feedback_min_active_days"), 0, 365);
}
int RemoteConfigService::feedbackMinSessionActions() const {
  return std::clamp(readInt("feedback_min_session_actions"), 0, 100);
}
int RemoteConfigService::feedbackWindowStartHour() const {
  return std::clamp(readInt("feedback_window_start_hour"), 0, 23);
}
int RemoteConfigService::feedbackWindowEndHour() const {
  // Bounded independently of the start hour, so the order of the two is not enforced: a start of
  // 22 with an end of 6 stays 22 and 6.
  return std::clamp(readInt("feedback_window_end_hour"), 1, 24);
}
int RemoteConfigService::feedbackPromptGapDays() const {
  return std::clamp(readInt("feedback_prompt_gap_days"), 7, 365);
}
int RemoteConfigService::feedbackAfterSendDays() const {
  // The lower bound is the prompt gap after its own clamp, so a gap of 120 with a value of 90
  // gives 120. The gap is at most 365, which keeps the lower bound below 730 as std::clamp
  // requires.
  return std::clamp(readInt("feedback_after_send_days"), feedbackPromptGapDays(), 730);
}
int RemoteConfigService::feedbackMaxDeclines() const {
  return std::clamp(readInt("feedback_max_declines"), 0, 10);
}

std::string legalDocumentUrl(LegalDocument document) {
  const RemoteConfigService& rc = RemoteConfigService::instance();
  return document == LegalDocument::terms ? rc.termsUrl() : rc.privacyUrl();
}

FeedbackPromptConfig FeedbackPromptConfig::fromRemoteConfig() {
  const RemoteConfigService& rc = RemoteConfigService::instance();
  // Filled by position, so this order must match the struct's fields. Eight of them are int, and
  // swapping two would still compile.
  return {rc.feedbackPromptEnabled(),     rc.feedbackMinInstallDays(),  rc.feedbackMinActiveDays(),
          rc.feedbackMinSessionActions(), rc.feedbackWindowStartHour(), rc.feedbackWindowEndHour(),
          rc.feedbackPromptGapDays(),     rc.feedbackAfterSendDays(),   rc.feedbackMaxDeclines()};
}

AppState<bool> DashainSeasonNotifier::build() {
  RemoteConfigService& rc = RemoteConfigService::instance();
  // The callback may run after this notifier is gone, so the lifetime token is checked before
  // setState touches it. The value is read inside the callback, when the client has been settled.
  rc.whenReady([this, alive = lifetime()] {
    if (alive.alive())
      setState(AppState<bool>::success(RemoteConfigService::instance().dashainSeasonEnabled()));
  });
  return AppState<bool>::loading();
}

const NotifierProvider<DashainSeasonNotifier> dashainSeasonProvider("dashainSeasonProvider");

const Provider<bool> useVeltaroBackendProvider("useVeltaroBackendProvider",
                                               [](Ref&) { return true; });

DeepLinkService& DeepLinkService::instance() {
  static DeepLinkService* const service = new DeepLinkService();
  return *service;
}

void DeepLinkService::activate(std::function<void()> done) {
  // There is nothing to wait for, but done is still posted so that a caller's next step goes
  // ahead.
  if (done) postToMainLoop(std::move(done));
}

InAppMessagingService& InAppMessagingService::instance() {
  static InAppMessagingService* const service = new InAppMessagingService();
  return *service;
}

SiriPortfolioExport& SiriPortfolioExport::instance() {
  static SiriPortfolioExport* const service = new SiriPortfolioExport();
  return *service;
}

}  // namespace veltaro
