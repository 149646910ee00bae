// Whether data a page keeps on screen is current. A source that stays shown across refreshes (a
// live list, a page's own read) notes each reply here, whoever asked for it (a Refresh button, a
// poll, a reload after a push): a good reply or a push makes it current and dates it; a failed
// or refused one marks it stale, kept with the time it dates from, until the next good reply.
// The screen shows a stale source's data under the notice "Couldn't refresh. Showing data from
// 2:15 PM." with Retry (the desk kit's `deskStaleSlot`, the phone's `staleNoticeSlot`); a Retry
// keeps the notice, marked as retrying, until the new result.
//
//   // in the source
//   ref().notifier(stockListHealthProvider).failed();
//   // in the page
//   deskStaleSlot(ctx, [](ui::BuildContext& c) { return c.watch(stockListHealthProvider); },
//                 [this] { refresh(); });
//
// A source that reads with a query (a range, a sector, a symbol's filters) is built again when
// the query changes, and may not write its health while it builds: its health notifier's build
// watches the same query instead, so that a new query starts with no stale notice of the old one
// beside its loading state (`TopRankingsHealthNotifier`).
#pragma once

#include <initializer_list>
#include <optional>

#include "app/core/state/async_value.h"
#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"

namespace veltaro {

struct RefreshHealth {
  // When the data shown arrived (none before the first reply); for data from a copy kept on
  // disk, when it was kept.
  std::optional<ReplyMoment> asOf;
  // The last refresh failed: the data shown is stale.
  bool failed = false;
  // A stale source asked again: the notice stays, marked as retrying.
  bool retrying = false;

  bool stale() const { return failed; }
  bool operator==(const RefreshHealth&) const = default;
};

// A good reply (or a push) at `now`: current again.
inline RefreshHealth landedAt(RefreshHealth, ReplyMoment now) {
  return RefreshHealth{.asOf = now};
}
// A failed or refused reply: stale, with the time the data shown dates from.
inline RefreshHealth refreshFailed(RefreshHealth health) {
  health.failed = true;
  health.retrying = false;
  return health;
}
// Asked again: a stale source is marked retrying; a current one is unchanged.
inline RefreshHealth retried(RefreshHealth health) {
  if (health.failed) health.retrying = true;
  return health;
}

// The health of a page that shows several sources: stale while any of them is, dated from the
// oldest stale one, retrying while every stale one retries.
inline RefreshHealth combinedHealth(std::initializer_list<RefreshHealth> sources) {
  RefreshHealth out;
  bool anyWaiting = false;
  for (const RefreshHealth& h : sources) {
    if (!h.failed) continue;
    if (!out.failed || (h.asOf && (!out.asOf || *h.asOf < *out.asOf))) out.asOf = h.asOf;
    out.failed = true;
    if (!h.retrying) anyWaiting = true;
  }
  out.retrying = out.failed && !anyWaiting;
  return out;
}

// The health of a source whose state is one `AsyncValue`: stale when a reload failed over data.
template <typename T>
RefreshHealth healthOf(const AsyncValue<T>& value) {
  return RefreshHealth{.asOf = value.asOf(),
                       .failed = value.isStale(),
                       .retrying = value.isStale() && value.isRetrying()};
}

// The health of one source, fed by the source itself.
class RefreshHealthNotifier : public Notifier<RefreshHealth> {
 public:
  RefreshHealth build() override { return {}; }
  void landed(ReplyMoment now = ReplyMoment::clock::now()) { setState(landedAt(state(), now)); }
  // Data from a copy an earlier run kept on disk is shown: it dates from `keptAt`, and a failed
  // refresh stays failed (it is no reply).
  void kept(ReplyMoment keptAt) {
    RefreshHealth health = state();
    health.asOf = keptAt;
    setState(health);
  }
  void failed() { setState(refreshFailed(state())); }
  void retrying() { setState(retried(state())); }
  // Nothing of the source is shown any more (new filters, a first load that failed).
  void cleared() { setState({}); }
};

}  // namespace veltaro
