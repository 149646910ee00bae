#pragma once

// The page the stock and target alert pages are built on: the rows read from the providers in a
// region of their own, the loading, failed and empty cards, the results under their heading over
// the table, a live price's figures shown in the same rows in place, the row switch, buttons and
// menu, the status and search filters, and the page in its frame with its side pane. Each page
// says how its rows are read, filtered and keyed, which columns its table has, and what switching,
// editing, removing and making an alert does. Also the results card the journal shows alike.

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/services/app_logger.h"
#include "app/core/state/lifetime.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/desk_alerts/kit/desk_alert_pages_rules.h"
#include "app/features/desk_alerts/pages/desk_alert_page_parts.h"
#include "app/features/desk_alerts/pages/desk_alert_page_state.h"
#include "app/features/desk_alerts/pages/desk_alert_table.h"
#include "app/features/desk_alerts/widgets/desk_alerts_kit.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

// The table under its heading ("3 of 7 alerts", with "Show all" while the filters hide rows, which
// runs `onShowAll` while `token` is alive), `above` over them.
Gtk::Widget* deskAlertResults(std::size_t shown, std::size_t total, const std::string& noun,
                              bool reloading, Gtk::Widget* table, LifetimeToken token,
                              std::function<void()> onShowAll, ui::Children above = {});

// A cell of a switched-off row, faded.
Gtk::Widget* deskAlertDimmed(Gtk::Widget* cell, bool dim);

// The live stocks watched in `c` (none before the first list).
const std::vector<StockModel>* deskAlertLiveStocks(ui::BuildContext& c);

// What an alert page reads of its providers: its rows, none while they load for the first time
// (`failed` once that load failed); `loading` while a new read is on its way.
template <typename Row>
struct DeskAlertRead {
  std::optional<std::vector<Row>> rows;
  bool failed = false;
  bool loading = false;
};

// The texts and names that set one alert page apart.
struct DeskAlertPageTexts {
  std::string title;        // the toolbar's
  std::string icon;         // the toolbar's and the empty card's
  std::string emptyTitle;   // the empty card's
  std::string failedLog;    // the log line of a failed load
  std::string searchName;   // the search field's name
  std::string name;         // the page's name
  std::string tableName;    // the table's, before its number of columns
  std::string switchName;   // a row switch's, before the symbol
  std::string editLabel;    // the edit button's tooltip and the menu's entry
  std::string removeLabel;  // likewise for removing
  DeskAlertKind kind = DeskAlertKind::price;
};

template <typename Row>
class DeskAlertListPage {
 public:
  explicit DeskAlertListPage(DeskAlertPageTexts texts) : texts_(std::move(texts)) {}
  virtual ~DeskAlertListPage() = default;
  DeskAlertListPage(const DeskAlertListPage&) = delete;
  DeskAlertListPage& operator=(const DeskAlertListPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  // Reads the alerts again.
  virtual void refresh() = 0;

 protected:
  // What the body shows; `layout` is what of the width the table is built for.
  struct View {
    enum class Kind { loading, failed, empty, results } kind = Kind::loading;
    std::vector<Row> shown;
    std::size_t total = 0;
    int layout = 0;
    bool reloading = false;
    bool operator==(const View&) const = default;
  };

  // The rows the providers hold, watched in `c`; with `priced` at the live prices.
  virtual DeskAlertRead<Row> read(ui::BuildContext& c, bool priced) = 0;
  // The failure of the last load, for the log.
  virtual std::exception_ptr loadError() const = 0;
  // Whether the status filter and the search let `row` through.
  virtual bool passes(const Row& row) const = 0;
  // What of the measured width the table is built for.
  virtual int layout(int width) const = 0;
  // The band of widths the table keeps its layout in; a width in a new band is taken.
  virtual int band(int width) const { return width; }
  // The alert's key (its pending switch, its place among the rows) and stock.
  virtual std::string key(const Row& row) const = 0;
  virtual std::string symbol(const Row& row) const = 0;
  // Whether a row of a new read may show its figures in the place of `shown`.
  virtual bool sameRow(const Row& shown, const Row& next) const { return key(shown) == key(next); }
  // The table's columns for `v`; actions run while `token` is alive.
  virtual std::vector<DeskColumn<Row>> columns(const View& v, LifetimeToken token) = 0;
  virtual void toggle(const Row& row, bool on) = 0;
  virtual void edit(const Row& row) = 0;
  virtual void remove(const Row& row) = 0;
  virtual void newAlert() = 0;

  // "On": the row's switch, without clicks while its change is being written.
  DeskColumn<Row> switchColumn(bool numeric, LifetimeToken token);
  // The row's edit and remove buttons.
  DeskColumn<Row> buttonsColumn(bool numeric, LifetimeToken token);

  DeskAlertStatus status_ = DeskAlertStatus::all;
  std::map<std::string, bool> pending_;
  DeskAlertPageState state_;

 private:
  View view(ui::BuildContext& c);
  bool sameShape(const View& a, const View& b) const;
  Gtk::Widget* body(ui::BuildContext& ctx);
  Gtk::Widget* table(const View& v);
  void clearFilters();
  void menu(const Row& row);

  DeskAlertPageTexts texts_;
  std::shared_ptr<View> shown_;  // what the body shows
  WeakWidgetRef table_;

 protected:
  Lifetime lifetime_;  // last: its tokens die before the rest goes
};

template <typename Row>
typename DeskAlertListPage<Row>::View DeskAlertListPage<Row>::view(ui::BuildContext& c) {
  View v;
  c.watch(state_.revision);
  const DeskAlertRead<Row> read = this->read(c, true);
  v.layout = layout(c.watch(state_.width));
  if (!read.rows) {
    if (read.failed) v.kind = View::Kind::failed;
    return v;
  }
  v.total = read.rows->size();
  v.reloading = read.loading;
  if (read.rows->empty()) {
    v.kind = View::Kind::empty;
    return v;
  }
  v.kind = View::Kind::results;
  for (const Row& r : *read.rows) {
    if (passes(r)) v.shown.push_back(r);
  }
  return v;
}

// Whether only the rows' figures changed: same state, layout, totals and rows in the same order.
template <typename Row>
bool DeskAlertListPage<Row>::sameShape(const View& a, const View& b) const {
  if (a.kind != b.kind || a.layout != b.layout || a.total != b.total ||
      a.reloading != b.reloading || a.shown.size() != b.shown.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.shown.size(); ++i) {
    if (!sameRow(a.shown[i], b.shown[i])) return false;
  }
  return true;
}

template <typename Row>
DeskColumn<Row> DeskAlertListPage<Row>::switchColumn(bool numeric, LifetimeToken token) {
  return {.label = "On",
          .width = 62,
          .numeric = numeric,
          .cell = [this, token](const Row& r) -> Gtk::Widget* {
            std::function<void(bool)> onChanged;
            if (!pending_.contains(key(r))) {
              onChanged = [this, token, r](bool on) {
                if (token.alive()) toggle(r, on);
              };
            }
            return deskAlertSwitch(r.enabled, onChanged, texts_.switchName + symbol(r));
          },
          .shows =
              [this](const Row& r) {
                return key(r) + (r.enabled ? "1" : "0") + (pending_.contains(key(r)) ? "p" : "");
              }};
}

template <typename Row>
DeskColumn<Row> DeskAlertListPage<Row>::buttonsColumn(bool numeric, LifetimeToken token) {
  return {.label = "",
          .width = 72,
          .numeric = numeric,
          .cell = [this, token](const Row& r) -> Gtk::Widget* {
            return deskAlertRowButtons(
                texts_.editLabel,
                [this, token, r] {
                  if (token.alive()) edit(r);
                },
                texts_.removeLabel,
                [this, token, r] {
                  if (token.alive()) remove(r);
                });
          },
          .shows = [this](const Row& r) { return key(r) + (r.enabled ? "1" : "0"); }};
}

template <typename Row>
Gtk::Widget* DeskAlertListPage<Row>::table(const View& v) {
  auto token = lifetime_.token();
  const std::vector<DeskColumn<Row>> cols = columns(v, token);
  state_.keepPlace(static_cast<int>(cols.size()));
  auto* t = DeskAlertTable<Row>{.columns = cols,
                                .rows = v.shown,
                                .token = token,
                                .onTap = [this](const Row& r) { edit(r); },
                                .onMenu = [this](const Row& r) { menu(r); },
                                .onShowAll = [this] { clearFilters(); },
                                .place = state_.place,
                                .name = texts_.tableName}
                .build();
  table_.reset(t);
  return t;
}

template <typename Row>
Gtk::Widget* DeskAlertListPage<Row>::body(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  auto* region = ui::viewRegion(
      ctx, [this](ui::BuildContext& c) { return view(c); },
      [this, token](const View& v) -> Gtk::Widget* {
        shown_ = std::make_shared<View>(v);
        switch (v.kind) {
          case View::Kind::loading:
            return deskTableLoading("Alerts");
          case View::Kind::failed:
            if (state_.container != nullptr) AppLogger::e(texts_.failedLog, loadError());
            return deskTableFailed([this, token] {
              if (token.alive()) refresh();
            });
          case View::Kind::empty:
            return deskTableEmpty(DeskEmpty{.icon = texts_.icon,
                                            .title = texts_.emptyTitle,
                                            .actionLabel = "New alert",
                                            .onAction = [this, token] {
                                              if (token.alive()) newAlert();
                                            }});
          case View::Kind::results:
            return deskAlertResults(v.shown.size(), v.total, "alert", v.reloading, table(v), token,
                                    [this] { clearFilters(); });
        }
        return ui::column({});
      },
      [this](Gtk::Widget&, const View& v) {
        // A live price: the same rows, in the same table, show their new figures in place.
        auto* shown = dynamic_cast<DeskTableView*>(table_.get());
        if (shown == nullptr || !shown_ || !sameShape(*shown_, v)) return false;
        DeskTable<Row>::setRows(shown, v.shown);
        *shown_ = v;
        return true;
      });
  return deskMeasured(region, [this, token](int px) {
    if (!token.alive()) return;
    const int now = state_.width.value();
    if (now == 0 || band(now) != band(px)) state_.width.set(px);
  });
}

template <typename Row>
void DeskAlertListPage<Row>::clearFilters() {
  status_ = DeskAlertStatus::all;
  state_.clearQuery();
  state_.changed();
}

template <typename Row>
void DeskAlertListPage<Row>::menu(const Row& row) {
  DeskAlertRowMenu{.editLabel = texts_.editLabel,
                   .symbol = symbol(row),
                   .enabled = row.enabled,
                   .removeLabel = texts_.removeLabel,
                   .token = lifetime_.token(),
                   .onEdit = [this, row] { edit(row); },
                   .onToggle = [this, row](bool on) { toggle(row, on); },
                   .onRemove = [this, row] { remove(row); }}
      .show(state_.page.get());
}

template <typename Row>
Gtk::Widget* DeskAlertListPage<Row>::build(ui::BuildContext& ctx) {
  state_.begin(ctx);
  return DeskAlertPageLayout{.title = texts_.title,
                             .icon = texts_.icon,
                             .searchName = texts_.searchName,
                             .name = texts_.name,
                             .kind = texts_.kind,
                             .state = &state_,
                             .status = &status_,
                             .token = lifetime_.token(),
                             .onRefresh = [this] { refresh(); },
                             .onNew = [this] { newAlert(); },
                             .counts =
                                 [this](ui::BuildContext& c) {
                                   std::map<DeskAlertStatus, int> counts;
                                   if (const auto read = this->read(c, false); read.rows) {
                                     counts = deskAlertCounts(*read.rows);
                                   }
                                   return counts;
                                 },
                             .body = [this, &ctx] { return body(ctx); }}
      .build(ctx);
}

}  // namespace veltaro
