#pragma once

// The index chooser of the live sector pages (phone and desktop): which chips show, in which
// order, which backend sector an index maps to, and the turnover of the summary box. Pure.

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/core/state/provider.h"
#include "app/features/stock/models/market_index_model.h"
#include "app/features/stock/models/ranking_entry.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/stock/notifiers/market_rankings.h"
#include "app/features/stock/utils/stock_list_ordering.h"

namespace veltaro {

// Orders the chips; each value carries the label of the sort picker.
enum class SectorSortOption {
  changeHighest,
  changeLowest,
  turnoverHighest,
  turnoverLowest,
  volumeHighest,
  volumeLowest,
};
inline constexpr std::array<SectorSortOption, 6> kSectorSortOptions{
    SectorSortOption::changeHighest,   SectorSortOption::changeLowest,
    SectorSortOption::turnoverHighest, SectorSortOption::turnoverLowest,
    SectorSortOption::volumeHighest,   SectorSortOption::volumeLowest};
// "% Change (High)", "% Change (Low)", "Turnover (High)", ...
const char* label(SectorSortOption option);

// The market-wide index: key "NEPSE", or name "NEPSE" / "NEPSE INDEX" (any case).
bool isLiveNepseIndex(const MarketIndexModel& index);

// The chip's name: "NEPSE" for the market index, else the index name without "Sub-Index",
// "SubIndex" or "Sub Index", trimmed.
std::string liveNepseChipName(const MarketIndexModel& index);

// The chips: the market index and every sector or sub-index (id above 0) of `indices`, then the
// sector list's entries replacing those of the same id, ordered by `sortOption`.
std::vector<MarketIndexModel> liveNepseSelectorIndices(const std::vector<MarketIndexModel>& indices,
                                                       const std::vector<MarketIndexModel>& sectors,
                                                       SectorSortOption sortOption);

// The backend sector of an index id (51 banking ... 67 investment), none for any other id.
std::optional<TopTradersSector> liveNepseTopTradersSectorForIndex(const MarketIndexModel& index);

// The summary box's turnover: the index's own when above 0, else the day's traded value of the
// stocks (of the sub-index when one is given) when above 0, else the rankings' turnover sum.
double liveNepseSummaryTurnover(const MarketIndexModel& index,
                                const std::vector<StockModel>& stocks,
                                std::optional<std::int64_t> selectedSubIndexId,
                                const std::vector<RankingEntry>& rankingEntries = {});

// The four tables of the sector view.
enum class LiveNepseTab { gainers, losers, turnover, volume };
inline constexpr std::array<LiveNepseTab, 4> kLiveNepseTabs{
    LiveNepseTab::gainers, LiveNepseTab::losers, LiveNepseTab::turnover, LiveNepseTab::volume};
RankingType rankingTypeOf(LiveNepseTab tab);
std::string liveNepseEmptyMessage(LiveNepseTab tab, const std::string& selectedName);
std::vector<StockModel> liveNepseTabStocks(const std::vector<StockModel>& stocks,
                                           std::optional<std::int64_t> selectedSubIndexId,
                                           LiveNepseTab tab);
// "+1.23%" (the sign only at 0 or above).
std::string liveNepseChipChange(double perChange);

// The sort summary of the Live NEPSE page ("Top gainers", "A to Z", "Unsorted", ...).
std::string liveNepseSortSummary(const LiveNepseSortState& sort);

// One rankings request; equal requests share one provider member and one backend call.
struct LiveNepseRankingRequest {
  RankingType rankingType = RankingType::gainers;
  TopTradersSector sector = TopTradersSector::all;
  bool operator==(const LiveNepseRankingRequest&) const = default;
  bool operator<(const LiveNepseRankingRequest& other) const {
    return std::tie(rankingType, sector) < std::tie(other.rankingType, other.sector);
  }
};

class LiveNepseSectorRankingsNotifier : public Notifier<RankingState> {
 public:
  explicit LiveNepseSectorRankingsNotifier(LiveNepseRankingRequest request) : request_(request) {}
  RankingState build() override;

 private:
  LiveNepseRankingRequest request_;
};

extern const NotifierProviderFamily<LiveNepseSectorRankingsNotifier, LiveNepseRankingRequest>
    liveNepseSectorRankingsProvider;

// The top-traders screen's first tab, kept within 0 to 4.
int clampTopTradersTab(int tab);

}  // namespace veltaro
