#pragma once

// The comparable-stock tool's two state holders, both alive as long as the app: the picked
// stock with its peers (only the newest pick's outcome lands, whatever order the replies come
// in), and the session's top movers, loaded once on first read and again on request (only the
// newest load's outcome lands; a failed reload keeps the last result).

#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/comparable_stocks/models/comparable_models.h"

namespace veltaro {

namespace comparable {

// The failure's text form without a leading "Exception: ".
std::string comparableErrorText(const std::exception_ptr& error);

struct ComparableState {
  std::optional<std::string> symbol;  // trimmed, upper case
  std::optional<ComparableResult> result;
  bool loading = false;
  std::optional<std::string> error;
  bool operator==(const ComparableState&) const = default;
};

struct MoversState {
  std::optional<MoversResult> result;
  bool loading = true;
  std::optional<std::string> error;
  bool operator==(const MoversState&) const = default;
};

class ComparableNotifier : public Notifier<ComparableState> {
 public:
  ComparableState build() override { return {}; }
  // Picks a stock and loads its peers; a blank symbol changes nothing.
  void select(const std::string& symbol, std::function<void()> finished = {});
  // Loads the picked stock again; nothing without one.
  void retry(std::function<void()> finished = {});

 private:
  RequestGeneration picks_;
};

class MoversNotifier : public Notifier<MoversState> {
 public:
  MoversState build() override;
  void load(std::function<void()> finished = {});

 private:
  RequestGeneration loads_;
};

}  // namespace comparable

extern const NotifierProvider<comparable::ComparableNotifier> comparableProvider;
extern const NotifierProvider<comparable::MoversNotifier> moversProvider;
// Whether a stock has been picked for comparison (the desktop header's Refresh shows then);
// it tells its watchers only when that flips.
extern const Provider<bool> comparableSymbolChosenProvider;

}  // namespace veltaro
