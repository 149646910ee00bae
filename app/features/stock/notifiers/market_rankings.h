#pragma once

#include <vector>

#include "app/core/state/app_state.h"
#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"
#include "app/core/state/refresh_health.h"
#include "app/features/stock/models/ranking_entry.h"

namespace veltaro {

class TopTradersRangeNotifier : public Notifier<TopTradersRange> {
 public:
  TopTradersRange build() override { return TopTradersRange::d1; }
  void set(TopTradersRange value) { setState(value); }
};
class TopTradersSectorNotifier : public Notifier<TopTradersSector> {
 public:
  TopTradersSector build() override { return TopTradersSector::all; }
  void set(TopTradersSector value) { setState(value); }
};
class HotTrendingSectorNotifier : public Notifier<TopTradersSector> {
 public:
  TopTradersSector build() override { return TopTradersSector::all; }
  void set(TopTradersSector value) { setState(value); }
};

extern const NotifierProvider<TopTradersRangeNotifier> topTradersRangeProvider;
extern const NotifierProvider<TopTradersSectorNotifier> topTradersSectorProvider;
extern const NotifierProvider<HotTrendingSectorNotifier> hotTrendingSectorProvider;

using RankingState = AppState<std::vector<RankingEntry>>;

// One ranking by type for the chosen range and sector; fetched again when either changes.
class TopRankingsNotifier : public Notifier<RankingState> {
 public:
  explicit TopRankingsNotifier(RankingType type) : type_(type) {}
  RankingState build() override;
  // Reads the ranking again. A ranking shown stays while it is read and through a failed or
  // refused read, which marks it stale (`topRankingsHealthProvider`); with nothing shown the
  // read shows loading and then the ranking or the error. Virtual so that fakes can answer it.
  virtual void refresh();

 private:
  void fetch();

  RankingType type_;
  LatestReply replies_;
};

// Whether the ranking shown by `topRankingsProvider(type)` is current. It follows the ranking's
// query (the range, the sector): a new one starts with no stale notice of the old.
class TopRankingsHealthNotifier : public RefreshHealthNotifier {
 public:
  explicit TopRankingsHealthNotifier(RankingType) {}
  RefreshHealth build() override;
};
extern const NotifierProviderFamily<TopRankingsHealthNotifier, RankingType>
    topRankingsHealthProvider;

// The day's most-traded stocks for the hot-and-trending lists.
class HotTrendingRankingsNotifier : public Notifier<RankingState> {
 public:
  RankingState build() override;
};

extern const NotifierProviderFamily<TopRankingsNotifier, RankingType> topRankingsProvider;
extern const NotifierProvider<HotTrendingRankingsNotifier> hotTrendingRankingsProvider;

}  // namespace veltaro
