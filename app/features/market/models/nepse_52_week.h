#pragma once

// The backend's 52-week high and low list: every stock's last price, 52-week high and low and
// its distance from each, read once and kept for the life of the app, and the five views cut
// from it.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include <functional>
#include <memory>

#include "app/core/state/app_state.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"

namespace veltaro {

struct Nepse52WeekEntry {
  std::string symbol;
  std::string companyName;
  std::optional<double> ltp;
  std::optional<double> fiftyTwoWeekHigh;
  std::optional<double> fiftyTwoWeekLow;
  std::optional<double> pctFromHigh;
  std::optional<double> pctFromLow;
  bool operator==(const Nepse52WeekEntry&) const = default;
};

struct Nepse52WeekResponse {
  std::string asOfDate;
  std::string source;
  long long count = 0;
  std::vector<Nepse52WeekEntry> entries;
  bool operator==(const Nepse52WeekResponse&) const = default;
};

// Throws std::invalid_argument naming the key when a value has the wrong kind.
Nepse52WeekResponse parseNepse52WeekResponse(const nlohmann::json& body);

enum class Nepse52WeekTab { all, nearHigh, nearLow, highEqualsLtp, lowEqualsLtp };

struct Nepse52WeekFilter {
  // The entries of one view, in the backend's order.
  static std::vector<Nepse52WeekEntry> filterFor(const Nepse52WeekResponse& response,
                                                 Nepse52WeekTab tab);
};

class VeltaroApiClient;

// Reads the list from the backend: a 404 is the empty list (none published yet); any other
// refusal, a transport failure or a body that does not read is a failure, logged.
class Nepse52WeekService {
 public:
  explicit Nepse52WeekService(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~Nepse52WeekService() = default;

  // GET /api/market/52-week.
  virtual void get52Week(LifetimeToken owner,
                         std::function<void(Outcome<Nepse52WeekResponse>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

// Built with the REST client it watches: a new client gives a new service.
extern const Provider<std::shared_ptr<Nepse52WeekService>> nepse52WeekServiceProvider;

class Nepse52WeekNotifier : public Notifier<AppState<Nepse52WeekResponse>> {
 public:
  AppState<Nepse52WeekResponse> build() override;
  // Loads again from a plain loading state.
  void refresh();

 private:
  void load();
  RequestGeneration requests_;
};

extern const NotifierProvider<Nepse52WeekNotifier> nepse52WeekProvider;

}  // namespace veltaro
