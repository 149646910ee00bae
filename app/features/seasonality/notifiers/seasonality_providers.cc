/*
 * Connects the seasonality screens to the repository: a screen watches a provider, whose notifier
 * asks for its data through fetch(). Each fetch reads the repository from the provider container
 * at that moment and hands on the owner token and the callback by move, so neither may be used
 * afterwards. The keyed notifiers add the key they were built with, which stays the same for their
 * whole life.
 */
#include "app/features/seasonality/notifiers/seasonality_providers.h"

namespace veltaro {

void SeasonalityCatalogueNotifier::fetch(LifetimeToken owner,
                                         std::function<void(Outcome<SeasonalityCatalogue>)> done) {
  ref().read(seasonalityRepositoryProvider)->fetchCatalogue(std::move(owner), std::move(done));
}

void SeasonalityTargetNotifier::fetch(LifetimeToken owner,
                                      std::function<void(Outcome<SeasonalityReport>)> done) {
  ref()
      .read(seasonalityRepositoryProvider)
      ->fetchTarget(query_.target, query_.minBsYear, std::move(owner), std::move(done));
}

void SeasonalityCompareNotifier::fetch(LifetimeToken owner,
                                       std::function<void(Outcome<SeasonalityGrid>)> done) {
  ref()
      .read(seasonalityRepositoryProvider)
      ->fetchCompare(minBsYear_, std::move(owner), std::move(done));
}

void SeasonalityCalendarNotifier::fetch(LifetimeToken owner,
                                        std::function<void(Outcome<SeasonalityGrid>)> done) {
  ref()
      .read(seasonalityRepositoryProvider)
      ->fetchCalendar(monthsAhead_, std::move(owner), std::move(done));
}

const NotifierProvider<SeasonalityCatalogueNotifier> seasonalityCatalogueProvider(
    "seasonalityCatalogueProvider");
// The key holds both the target and the first year, so the same target over all years and over
// recent years are two separate reports.
const NotifierProviderFamily<SeasonalityTargetNotifier, SeasonalityQuery> seasonalityTargetProvider(
    "seasonalityTargetProvider", {.autoDispose = true});
const NotifierProviderFamily<SeasonalityCompareNotifier, std::optional<std::int64_t>>
    seasonalityCompareProvider("seasonalityCompareProvider", {.autoDispose = true});
const NotifierProviderFamily<SeasonalityCalendarNotifier, int> seasonalityCalendarProvider(
    "seasonalityCalendarProvider", {.autoDispose = true});

}  // namespace veltaro
