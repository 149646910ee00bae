#pragma once

// The desktop face of the user's watchlists: the lists rail with every list operation, the stock
// search that adds to the selected list, the status and sector filters, a summary strip and a
// sortable table of the list's stocks fitted to the width, and on wide windows an inspector of
// the selected stock with its price alert. Rows open, star, set an alert and leave the list from
// their menu. The page keeps view state only; every change goes through the watchlist notifiers.

#include <gtkmm/widget.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/widgets/desk_context_menu.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/features/desk_watchlist/kit/desk_watchlist_rules.h"

namespace veltaro {

class DeskFocusNode;
struct DeskMarketTableMemory;
template <typename T>
struct DeskMarketTable;

class DesktopWatchlistPage {
 public:
  DesktopWatchlistPage();
  ~DesktopWatchlistPage();
  DesktopWatchlistPage(const DesktopWatchlistPage&) = delete;
  DesktopWatchlistPage& operator=(const DesktopWatchlistPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  // The header's Refresh: the live stock list and the selected list's items load again.
  void refresh();

 private:
  // What every part of the page works out from the providers and the page state.
  struct View {
    std::optional<std::string> selectedId;
    const std::vector<Watchlist>* lists = nullptr;
    bool listsError = false;
    std::optional<std::string> title;
    const std::vector<WatchlistItem>* items = nullptr;
    bool itemsLoading = false;
    bool itemsFailed = false;
    std::vector<DeskWlRow> rows;
    std::vector<DeskWlRow> visible;
    std::vector<std::string> statuses;
    bool ready = false;
    bool live = false;
    std::optional<std::string> asOf;
  };
  View gather(ui::BuildContext& c);
  void bump() { version_.set(version_.value() + 1); }

  // What the lists rail shows: the lists, which is selected and the selected list's count.
  struct RailView {
    std::optional<std::vector<Watchlist>> lists;  // none while loading or failed
    bool error = false;
    std::optional<std::string> selectedId;
    std::optional<long long> count;
    bool operator==(const RailView&) const = default;
  };
  // What the status and sector filters show; a push that moves a stock from gainers to losers
  // changes only the counts.
  struct FilterView {
    std::vector<DeskOption<std::string>> statuses;
    std::map<std::string, int> sectors;
    std::string status;
    std::optional<std::string> sector;
    bool empty = true;  // no rows: no filters
    bool operator==(const FilterView&) const = default;
  };
  Gtk::Widget* side(ui::BuildContext& ctx);
  Gtk::Widget* listsRail(const RailView& v);
  // The filters as shown: their shape (the options without their counts) and the status list,
  // which takes new counts in place.
  struct FilterParts {
    std::optional<FilterView> shape;
    ui::detail::ShownWidget<Gtk::Widget> statuses;
  };
  static FilterView filterShape(const FilterView& v);
  DeskOptionList<std::string> statusOptions(const FilterView& v);
  Gtk::Widget* filterSections(const FilterView& v, FilterParts& shown);
  Gtk::Widget* freshnessPill(ui::BuildContext& ctx);
  Gtk::Widget* body(ui::BuildContext& ctx);
  Gtk::Widget* results(ui::BuildContext& ctx);
  Gtk::Widget* summaryStrip(ui::BuildContext& ctx);
  // What the table shows: a push that changes only rows (prices) shows them in the table in
  // place; a change of the rest builds the table again.
  struct TableView {
    std::vector<DeskWlRow> visible;
    std::optional<std::string> selected;
    DeskWlColumns fit;
    DeskWlSort sort;
    bool wide = true;
    bool loading = false;
    bool sameShape(const TableView& o) const {
      return fit == o.fit && sort == o.sort && wide == o.wide && loading == o.loading;
    }
    bool operator==(const TableView&) const = default;
  };
  TableView tableView(ui::BuildContext& c, const View& v);
  DeskMarketTable<DeskWlRow> table(const TableView& v);
  Gtk::Widget* rows(ui::BuildContext& ctx);
  Gtk::Widget* inspector(ui::BuildContext& ctx);
  Gtk::Widget* preview(ui::BuildContext& ctx, const std::string& symbol,
                       std::function<void()> onClose);

  std::vector<std::optional<DeskMenuEntry>> listEntries(const Watchlist& list);
  void createList();
  void renameList(const Watchlist& list);
  void makeDefault(const Watchlist& list);
  void deleteList(const Watchlist& list);
  void askName(const std::string& confirmLabel, const std::string& title,
               const std::string& initial, std::function<void(std::string)> done);
  void add(const StockModel& stock);
  void clearFilters();
  void onSort(DeskWlCol col);

  void open(const std::string& symbol);
  void showPreviewDialog(const std::string& symbol);
  std::vector<std::optional<DeskMenuEntry>> rowEntries(const DeskWlRow& row);
  void remove(const WatchlistItem& item);
  void toggleStar(const DeskWlRow& row);
  void alertSettings(const WatchlistItem& item);
  void error(const std::exception_ptr& e);
  void notice(const std::string& text);

  ProviderContainer* container_ = nullptr;
  Gtk::Widget* anchor_ = nullptr;  // the page's widget: dialogs, menus and snack bars open on it
  std::optional<ui::BuildContext> ctx_;
  ui::Observable<int> version_{0};
  ui::Observable<bool> wide_{true};
  ui::Observable<std::optional<std::string>> selected_;
  std::shared_ptr<TextController> searchController_;
  std::shared_ptr<DeskFocusNode> addFocus_;
  std::shared_ptr<DeskMarketTableMemory> memory_;
  std::string query_;
  std::string status_ = "All Status";
  std::optional<std::string> sector_;
  DeskWlSort sort_;
  std::map<std::string, bool> starOverrides_;
  std::optional<std::string> loadedListId_;
  bool focusedEmpty_ = false;
  std::set<std::string> inList_;
  int tableWidth_ = 0;
  // The summary strip's width: "Best" and "Worst" join it from 720 px.
  int stripWidth_ = 0;
  // The rows the table shows now: a cell kept through a push acts on its row as it is now.
  std::vector<DeskWlRow> shownRows_;
  std::optional<DeskWlRow> shownRow(const std::string& symbol) const;
  Lifetime lifetime_;
};

}  // namespace veltaro
