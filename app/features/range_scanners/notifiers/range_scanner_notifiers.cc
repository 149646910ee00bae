/*
 * Every setter here works the same way: it copies the current query, changes one field and hands
 * the whole copy to setQuery, so the other filters survive the change. The pages reach these
 * notifiers through the two providers defined here, which also carry the state that the desktop
 * and phone layouts share.
 */
#include "app/features/range_scanners/notifiers/range_scanner_notifiers.h"

namespace veltaro {

namespace consolidation {

void ConsolidationNotifier::setWindow(std::int64_t window) {
  ConsolidationQuery q = query();
  q.window = window;
  setQuery(std::move(q));
}

void ConsolidationNotifier::setMaxWidthPct(double maxWidthPct) {
  ConsolidationQuery q = query();
  q.maxWidthPct = maxWidthPct;
  setQuery(std::move(q));
}

void ConsolidationNotifier::setSort(const std::string& sort) {
  ConsolidationQuery q = query();
  q.sort = sort;
  setQuery(std::move(q));
}

// The slug goes through noneIfEmpty before it is stored, so that an empty choice means no sector
// filter.
void ConsolidationNotifier::setSector(std::optional<std::string> slug) {
  ConsolidationQuery q = query();
  q.sector = class_scan::noneIfEmpty(std::move(slug));
  setQuery(std::move(q));
}

const NotifierProvider<ConsolidationNotifier> consolidationProvider(
    "consolidation::consolidationProvider");

}  // namespace consolidation

namespace parallel_channel {

void ChannelNotifier::setSector(std::optional<std::string> slug) {
  ChannelQuery q = query();
  q.sector = class_scan::noneIfEmpty(std::move(slug));
  setQuery(std::move(q));
}

void ChannelNotifier::setSort(const std::string& sort) {
  ChannelQuery q = query();
  q.sort = sort;
  setQuery(std::move(q));
}

void ChannelNotifier::setMinFit(double minFit) {
  ChannelQuery q = query();
  q.minFit = minFit;
  setQuery(std::move(q));
}

void ChannelNotifier::setLookbackDays(std::int64_t days) {
  ChannelQuery q = query();
  q.lookbackDays = days;
  setQuery(std::move(q));
}

// An empty optional is stored as it is, which leaves the query without a date.
void ChannelNotifier::setDate(std::optional<Day> day) {
  ChannelQuery q = query();
  q.date = day;
  setQuery(std::move(q));
}

const NotifierProvider<ChannelNotifier> channelProvider("parallel_channel::channelProvider");

}  // namespace parallel_channel

}  // namespace veltaro
