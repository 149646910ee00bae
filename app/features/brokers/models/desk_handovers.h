#pragma once

// What each broker tool page hands its desktop view: the page's and notifier's state and the
// operations that change them, as plain records: the pages' side of the hand-over to the desktop
// views (the smart-money views of desk_smart_money take the slow-accumulation, sector-wise and
// heatmap records).

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/brokers/models/acc_dist_response.h"
#include "app/features/brokers/models/broker_heatmap.h"
#include "app/features/brokers/models/broker_house.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/notifiers/acc_dist_filters.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/stock/models/broker_model.h"

namespace veltaro {

namespace ui {
class BuildContext;
}  // namespace ui

// One choice of a side pane's single-choice list, with the count shown beside it (if any) and
// the palette colour it is marked with (gain or loss; plain: none).
struct DeskOptionChoice {
  enum class Tone { plain, gain, loss, info };
  std::string label;
  int value = 0;
  std::optional<std::size_t> count;
  Tone tone = Tone::plain;
};

// One titled section of a desktop side pane: which control it holds and what it reports.
struct DeskPaneSectionSpec {
  enum class Kind { stock, broker, options, timeframe, date, sector };
  Kind kind = Kind::options;
  std::string title;
  // stock: the picked-stock card and the search field with its hint.
  std::string pickedSymbol;
  std::string stockHint = "Search stock";
  std::function<void(const std::string&)> onPickStock;
  bool stockClearable = false;  // the picked stock's card offers a clear mark (picks "")
  // broker: the broker picker, its selected number and its retry.
  std::optional<std::int64_t> selectedBroker;
  std::function<void(const BrokerModel&)> onPickBroker;
  std::function<void()> onRetry;
  // options: the choices, the selected value and the pick.
  std::vector<DeskOptionChoice> options;
  int selected = 0;
  std::function<void(int)> onSelect;
  // timeframe: every period the backend accepts, lower-cased, with the selected one.
  AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
  std::function<void(AccDistTimeframe)> onTimeframe;
  // date: "Latest" or the Gregorian day, and the clear mark (only with a day).
  std::string dateText;
  std::function<void(ui::BuildContext&)> onPickDate;  // opens the page's day picker
  std::function<void()> onClearDate;
  // sector: chips of "All sectors" and the broker sectors; the chosen slug (none: all sectors)
  // and the chip pick.
  std::optional<std::string> sectorSlug;
  std::function<void(std::optional<std::string>)> onSector;
};

// The desktop frame of a broker list: the brokers of one stock or the stocks of one broker.
struct DeskBrokerFlowTool {
  std::string title;
  std::string icon;
  std::optional<std::string> dateRange;
  std::vector<DeskPaneSectionSpec> sections;
  BrokerRowSubject subject = BrokerRowSubject::broker;
  BrokerFlow flow = BrokerFlow::buy;
  std::vector<BrokerStockEntry> rows;
  bool isLoading = false;
  std::optional<std::string> error;
  std::function<void()> onRefresh;
  std::string ownerName;
  std::string resultsSummary;
  std::string emptyTitle;
  std::optional<std::string> blankTitle;  // a blank state shown instead of the results
  std::optional<DateTime> asOf;
  std::string periodLabel;
  std::function<std::optional<std::string>(const BrokerStockEntry&)> rowActionLabel;
  std::function<void(const BrokerStockEntry&)> onRowAction;
};

// The dates the backend reports for `timeframe` (none until read, or without a container).
std::optional<std::string> deskPeriodDates(ProviderContainer* container,
                                           AccDistTimeframe timeframe);

// The period pick of a page whose state `View` has a `timeframe`: the same period does nothing;
// another is stored, `fetch` runs and the period's dates are read (again after a failed read).
template <typename View>
std::function<void(AccDistTimeframe)> deskPeriodPick(ui::Observable<View>& view,
                                                     ProviderContainer* container,
                                                     std::function<void()> fetch) {
  return [&view, container, fetch](AccDistTimeframe picked) {
    if (picked == view->timeframe) return;
    View next = view.value();
    next.timeframe = picked;
    view.set(next);
    fetch();
    if (container != nullptr) container->notifier(accDistDateRangeProvider(picked)).ensureLoaded();
  };
}

// 0 buy, 1 holding, 2 sell.
BrokerFlow brokerFlowOfTab(int tab);
// The "Timeframe" section over `timeframe`, reporting picks to `onPick`.
DeskPaneSectionSpec deskTimeframeSection(AccDistTimeframe timeframe,
                                         std::function<void(AccDistTimeframe)> onPick);
// What the broker activity and broker focus pages hand over alike: the title, icon and period
// dates (none when empty), and from their three-list state the shown tab's side and rows, the
// loading flag and error, and `counts` (each list's length while loaded, else none) for the
// "Show" choices.
struct DeskBrokerLists {
  DeskBrokerFlowTool tool;
  std::optional<std::size_t> counts[3];
};
DeskBrokerLists deskBrokerLists(std::string title, std::string icon, const std::string& dateRange,
                                const BrokerAnalysisState& state, int tab, bool loaded);

// The desktop accumulation/distribution tool: the query it runs itself and the broker opener.
struct DeskAccDistTool {
  bool showDistributors = false;
  AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
  std::optional<std::string> symbol;
  std::optional<std::string> date;  // Gregorian, "yyyy-MM-dd"
  std::optional<std::string> sectorSlug;
  std::vector<DeskPaneSectionSpec> sections;
  std::optional<std::string> dateRange;
  std::function<void(const std::string& brokerNumber)> onOpenBroker;
};

struct SmSlowAccumulationView {
  std::optional<std::string> dateRange;
  bool isLoading = false;
  std::optional<std::string> error;
  std::function<void()> onRefresh;
  std::vector<AccDistEntry> rows;
  AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
  std::function<void(AccDistTimeframe)> onTimeframe;
  std::vector<std::string> bandOptions;  // "Any amount", then each band with " to "
  int selectedBand = 0;
  std::function<void(int)> onBand;
  std::vector<std::pair<std::int64_t, std::string>> subIndices;  // id and name
  std::int64_t selectedSubIndexId = 0;
  std::function<void(std::int64_t)> onSubIndex;
  bool hasMore = false;
  bool isLoadingMore = false;
  std::function<void()> onLoadMore;
};

struct SmHeatmapView {
  bool isLoading = false;
  // The period's fetch failed (its retry is `onRefresh`); with sectors shown, they are of the
  // last fetch that succeeded, at `asOf`.
  std::optional<std::string> error;
  std::optional<std::chrono::system_clock::time_point> asOf;
  AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
  std::function<void(AccDistTimeframe)> onTimeframe;
  std::vector<SectorBrokerAggregation> aggregations;
  std::int64_t selectedSubIndexId = 0;
  std::optional<SectorBrokerAggregation> selected;
  std::function<void(std::int64_t)> onSector;  // 0: every sector
  std::optional<std::string> dateRange;
  std::function<void()> onRefresh;
  std::function<std::string(const std::string&)> sectorName;
};

struct SmSectorwiseView {
  std::optional<std::string> dateRange;
  bool isLoading = false;
  std::optional<std::string> error;  // the fetch failed (its retry is `onRefresh`)
  std::vector<AccDistEntry> shown;
  std::vector<AccDistEntry> all;
  bool accumulating = true;
  std::function<void(bool accumulating)> onSide;
  AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
  std::function<void(AccDistTimeframe)> onTimeframe;
  std::optional<std::string> sectorSlug;
  std::function<void(std::optional<std::string>)> onSector;
  std::function<void()> onRefresh;
};

}  // namespace veltaro
