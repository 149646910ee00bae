#pragma once

// The seasonality answers the screens watch: the catalogue (kept once read), and one report per
// query, one sector grid per era and one calendar per count of months ahead, each dropped when
// no screen watches it. A refresh keeps the shown answer until the new one lands.

#include <cstdint>
#include <optional>

#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/seasonality/repositories/seasonality_repository.h"

namespace veltaro {

class SeasonalityCatalogueNotifier : public ReloadingNotifier<SeasonalityCatalogue> {
 protected:
  void fetch(LifetimeToken owner, std::function<void(Outcome<SeasonalityCatalogue>)> done) override;
};

class SeasonalityTargetNotifier : public ReloadingNotifier<SeasonalityReport> {
 public:
  explicit SeasonalityTargetNotifier(SeasonalityQuery query) : query_(std::move(query)) {}

 protected:
  void fetch(LifetimeToken owner, std::function<void(Outcome<SeasonalityReport>)> done) override;

 private:
  SeasonalityQuery query_;
};

class SeasonalityCompareNotifier : public ReloadingNotifier<SeasonalityGrid> {
 public:
  explicit SeasonalityCompareNotifier(std::optional<std::int64_t> minBsYear)
      : minBsYear_(minBsYear) {}

 protected:
  void fetch(LifetimeToken owner, std::function<void(Outcome<SeasonalityGrid>)> done) override;

 private:
  std::optional<std::int64_t> minBsYear_;
};

class SeasonalityCalendarNotifier : public ReloadingNotifier<SeasonalityGrid> {
 public:
  explicit SeasonalityCalendarNotifier(int monthsAhead) : monthsAhead_(monthsAhead) {}

 protected:
  void fetch(LifetimeToken owner, std::function<void(Outcome<SeasonalityGrid>)> done) override;

 private:
  int monthsAhead_;
};

extern const NotifierProvider<SeasonalityCatalogueNotifier> seasonalityCatalogueProvider;
extern const NotifierProviderFamily<SeasonalityTargetNotifier, SeasonalityQuery>
    seasonalityTargetProvider;
extern const NotifierProviderFamily<SeasonalityCompareNotifier, std::optional<std::int64_t>>
    seasonalityCompareProvider;
extern const NotifierProviderFamily<SeasonalityCalendarNotifier, int> seasonalityCalendarProvider;

// The months every calendar shows.
inline constexpr int kSeasonMonthsAhead = 4;

}  // namespace veltaro
