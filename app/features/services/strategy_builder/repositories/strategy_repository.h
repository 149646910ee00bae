#pragma once

// Finds the stocks that pass every rule of a strategy: one backend scan per rule, all at once,
// then the symbols every scan listed, with a short reading per rule.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/network/http_failure.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/services/strategy_builder/models/strategy_models.h"

namespace veltaro {

class VeltaroApiClient;

// What one rule's scan listed.
struct RuleResult {
  std::vector<std::string> symbols;  // upper case, first-seen order, no repeats
  std::map<std::string, std::string> readings;
  struct Meta {
    std::string companyName;
    std::string sector;
  };
  std::map<std::string, Meta> meta;
};

// One rule's scan: the path and its query parameters, sent in this order.
struct RuleScanRequest {
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;
  // The path with the query appended in order, each key and value encoded.
  std::string target() const;
};

class StrategyRepository {
 public:
  explicit StrategyRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~StrategyRepository() = default;

  // The matches sorted by symbol; fails with the first scan that failed. No rules: no request.
  virtual void evaluate(const std::vector<StrategyRule>& rules, LifetimeToken owner,
                        std::function<void(Outcome<std::vector<StrategyMatch>>)> done);

  static RuleScanRequest requestFor(const StrategyRule& rule);
  static std::string readingOf(const StrategyRule& rule, const nlohmann::json& row);
  // The rows of one scan's reply, whatever its status: an "error" in the body or a body that is
  // not an object fails.
  static Outcome<std::vector<nlohmann::json>> rowsOf(const RuleScanRequest& request,
                                                     const HttpResponse& reply);
  static RuleResult collect(const StrategyRule& rule, const std::vector<nlohmann::json>& rows);
  // The symbols every result listed (results in rule order), smallest set first.
  static std::vector<StrategyMatch> intersect(const std::vector<RuleResult>& results);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<StrategyRepository>> strategyRepositoryProvider;

}  // namespace veltaro
