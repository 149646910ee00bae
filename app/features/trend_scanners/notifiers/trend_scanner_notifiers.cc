/*
 * Turns each filter choice of the two trend scanners into a new query: a setter copies the current
 * query, changes one field and hands the copy to setQuery, so the other filters keep their values.
 * The provider objects through which pages reach the two notifiers are defined here as well.
 */
#include "app/features/trend_scanners/notifiers/trend_scanner_notifiers.h"

namespace veltaro {

namespace strong_trend {

void StrongTrendNotifier::setSector(std::optional<std::string> slug) {
  StrongQuery q = query();
  // An empty slug is stored as none, so callers may clear the filter with either form.
  q.sector = class_scan::noneIfEmpty(std::move(slug));
  setQuery(std::move(q));
}

void StrongTrendNotifier::setProximity(std::optional<std::string> kind) {
  StrongQuery q = query();
  q.proximity = class_scan::noneIfEmpty(std::move(kind));
  setQuery(std::move(q));
}

void StrongTrendNotifier::setSort(const std::string& sort) {
  StrongQuery q = query();
  q.sort = sort;
  setQuery(std::move(q));
}

const NotifierProvider<StrongTrendNotifier> strongTrendProvider(
    "strong_trend::strongTrendProvider");

}  // namespace strong_trend

namespace trend_continuation {

void TrendNotifier::setMinSwingPct(std::int64_t pct) {
  TrendQuery q = query();
  q.minSwingPct = pct;
  setQuery(std::move(q));
}

void TrendNotifier::setLookbackDays(std::int64_t days) {
  TrendQuery q = query();
  q.lookbackDays = days;
  setQuery(std::move(q));
}

void TrendNotifier::setSector(std::optional<std::string> slug) {
  TrendQuery q = query();
  q.sector = class_scan::noneIfEmpty(std::move(slug));
  setQuery(std::move(q));
}

void TrendNotifier::setDate(std::optional<Day> day) {
  TrendQuery q = query();
  // Passing no day clears the date, and the query then sends no date parameter.
  q.date = day;
  setQuery(std::move(q));
}

void TrendNotifier::setSort(const std::string& sort) {
  TrendQuery q = query();
  q.sort = sort;
  setQuery(std::move(q));
}

void TrendNotifier::setDirection(const std::string& direction) {
  TrendQuery q = query();
  q.direction = direction;
  setQuery(std::move(q));
}

const NotifierProvider<TrendNotifier> trendProvider("trend_continuation::trendProvider");

}  // namespace trend_continuation

}  // namespace veltaro
