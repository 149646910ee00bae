#pragma once

// The desktop layout of the live index and sector page: NEPSE and every sector or sub-index in
// the side pane, a summary strip of the chosen scope, four boards of movers (gainers, losers,
// turnover and volume leaders) and, from 1430 px, the inspector of the selected stock. The whole
// market's boards come from the live stock list, a sector's from the backend's rankings.

#include <gtkmm/widget.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/pointer_hold.h"
#include "app/features/market_views/widgets/desk_market_table.h"
#include "app/features/market/utils/desk_sector_rules.h"

namespace veltaro {

class DeskLiveSectorPage {
 public:
  using SelectorIndices = std::function<std::vector<MarketIndexModel>(
      const std::vector<MarketIndexModel>& indices, const std::vector<MarketIndexModel>& sectors,
      SectorSortOption sort)>;
  using RankingSectorFor = std::function<std::optional<TopTradersSector>(const MarketIndexModel&)>;
  using SummaryTurnover = std::function<double(
      const MarketIndexModel& index, const std::vector<StockModel>& stocks,
      std::optional<std::int64_t> selectedId, const std::vector<RankingEntry>& entries)>;

  DeskLiveSectorPage(SelectorIndices selectorIndices, RankingSectorFor rankingSectorFor,
                     SummaryTurnover summaryTurnover);
  ~DeskLiveSectorPage();
  DeskLiveSectorPage(const DeskLiveSectorPage&) = delete;
  DeskLiveSectorPage& operator=(const DeskLiveSectorPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  // Reloads the stock, index and sector lists and every sector ranking.
  void refresh();

  // One board's rows (none while loading) or its error.
  struct Board {
    std::optional<std::string> error;
    std::optional<std::vector<DeskMover>> rows;
  };

 private:
  // What every region of the page reads.
  struct Shown {
    std::vector<MarketIndexModel> choices;
    std::optional<MarketIndexModel> scope;
    std::string scopeName = "NEPSE";
    std::optional<std::string> asOf;
    std::vector<StockModel> scoped;
    std::array<Board, 4> boards;
    double turnover = 0;
    std::optional<std::string> selected;  // the shown selection
  };
  Shown shown(ui::BuildContext& c);
  Gtk::Widget* side(ui::BuildContext& ctx);
  Gtk::Widget* body(ui::BuildContext& ctx);
  Gtk::Widget* summaryStrip(ui::BuildContext& ctx, bool withTrades);
  // A board's panel, a region of its own that gives new rows to the table shown; `tabs` makes
  // the board tabs shown in its header (none: the boards are laid out side by side).
  Gtk::Widget* boardPanel(ui::BuildContext& ctx, DeskLiveBoard board, double width,
                          std::function<Gtk::Widget*()> tabs);

  SelectorIndices selectorIndices_;
  RankingSectorFor rankingSectorFor_;
  SummaryTurnover summaryTurnover_;
  ProviderContainer* container_ = nullptr;
  ui::Observable<std::optional<std::int64_t>> indexId_;
  ui::Observable<SectorSortOption> sort_{SectorSortOption::changeHighest};
  ui::Observable<DeskLiveBoard> board_{DeskLiveBoard::gainers};
  ui::Observable<std::optional<std::string>> selected_;
  ui::Observable<bool> wide_{false};
  ui::Observable<int> bodyWidth_{0};
  // The last rows of each rankings request: they stay on screen while it reloads or fails.
  std::map<LiveNepseRankingRequest, std::vector<DeskMover>> ranked_;
  // Each board's table memory and the identity it belongs to ("gainers:NEPSE").
  std::array<std::pair<std::string, std::shared_ptr<DeskMarketTableMemory>>, 4> memories_;
  // The side pane's sectors keep their order while the pointer rests on them.
  PointerHold sectorHold_;
  Lifetime lifetime_;
};

}  // namespace veltaro
