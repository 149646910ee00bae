#pragma once

// What the strategy lab's pages show: the flagship plan with the market breadth
// (`strategiesNotifierProvider`) and one state per plan (`strategyNotifierProvider`), both kept
// for the life of the scope. The first read loads; new data comes only through `refresh()`.
// Only the newest load lands; what was loaded stays beside a later error.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/strategies/lab/models/strategies_models.h"

namespace veltaro {

struct StrategiesState {
  std::optional<BreadthResponse> breadth;
  std::optional<AlphaResponse> alpha;
  bool loading = true;
  bool refreshing = false;
  std::optional<std::string> error;
};

struct StrategyState {
  std::optional<StrategyResult> result;
  bool loading = true;
  bool refreshing = false;
  std::optional<std::string> error;
};

class StrategiesNotifier : public Notifier<StrategiesState> {
 public:
  StrategiesState build() override;
  // `done` runs once the newest load has landed, failed or not (a pull-to-refresh's spinner).
  void refresh(std::function<void()> done = {});

 private:
  void load(bool isRefresh);
  RequestGeneration loads_;
  std::vector<std::function<void()>> waiting_;
};

class StrategyNotifier : public Notifier<StrategyState> {
 public:
  explicit StrategyNotifier(StrategyKind kind) : kind_(kind) {}
  StrategyState build() override;
  // `done` runs once the newest load has landed, failed or not.
  void refresh(std::function<void()> done = {});

 private:
  void load(bool isRefresh);
  StrategyKind kind_;
  RequestGeneration loads_;
  std::vector<std::function<void()>> waiting_;
};

extern const NotifierProvider<StrategiesNotifier> strategiesNotifierProvider;
extern const NotifierProviderFamily<StrategyNotifier, StrategyKind> strategyNotifierProvider;

// The sentence of a failure: a StrategiesException's own, else the app's safe sentence.
std::string strategiesErrorText(const std::exception_ptr& error);

}  // namespace veltaro
