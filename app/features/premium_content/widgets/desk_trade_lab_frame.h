/*
 * Builds a filterable page of picks from fields handed over by a view, and keeps the user's state
 * between builds. build() stores the fields and lays out the page from rows joined without
 * watching prices; regions inside it then watch the live stocks and refresh the strip, the table
 * and the setup by themselves. Clicks change the frame's state and ask the page to build again,
 * where the new state is read. Widgets and timers can outlive the frame, so several callbacks
 * carry a shared flag that they test before they touch it.
 */
#pragma once

// The desktop page of the curated research picks: every pick joined with its live stock,
// filters with facet counts, a stats strip, the sortable table and the chosen pick in an
// inspector pane (from 1180 px) or a preview dialog. The view keeps one frame as a member and
// hands it its fields on every build; a live price changes the rows of the table shown (its
// sort, scroll and row widgets stay).

#include <gtkmm/box.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/router/app_routes.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/premium_content/utils/trade_lab_rules.h"
#include "app/features/stock/notifiers/market_index_providers.h"

namespace veltaro {

// One option of a filter. `value` is compared with the text the filter reads from a pick, letter
// case included, so a differing spelling counts 0; `label` is only what the option list shows.
struct TradeLabChoice {
  std::string value;
  std::string label;
  std::optional<Color> color;
};

// One filter of the pane. The frame puts the "All" option first by itself, so `choices` holds just
// the narrowing values. The filter's position in the list is also its index in the chosen values.
template <typename T>
struct TradeLabFilter {
  std::string title;
  std::vector<TradeLabChoice> choices;
  std::function<std::string(const T&)> valueOf;
};

// A level with its distance from the reference price under it; "-" for a level of 0 or less.
struct TradeLabLevelCell {
  double level = 0;
  // Left empty, the price stands alone without a second line.
  std::optional<double> distance;
  Gtk::Widget* build() const;
};

// The column makers of the trade-lab tables; the row's `item` goes to the view's getters.
template <typename T>
struct TradeLabCols {
  using Row = TradeLabRow<T>;

  // 96 px, sorted by the distance from the reference price (no key without one).
  static DeskColumn<Row> level(std::string label, std::function<double(const T&)> levelOf,
                               std::string tooltip = {}) {
    // The sort key is the signed percent and not the price: a level of 50 from a reference of 40
    // (+25) ranks above a level of 1000 from 980 (about +2.04). The getter is copied into both
    // functions because the column outlives this call.
    return {.label = std::move(label),
            .width = 96,
            .numeric = true,
            .sortKey = [levelOf](const Row& r) -> std::optional<DeskSortKey> {
              const auto d = r.distanceTo(levelOf(r.item));
              if (!d) return std::nullopt;
              return DeskSortKey{*d};
            },
            .cell = [levelOf](const Row& r) -> Gtk::Widget* {
              const double v = levelOf(r.item);
              return TradeLabLevelCell{.level = v, .distance = r.distanceTo(v)}.build();
            },
            .tooltip = std::move(tooltip)};
  }
  // Lets a view describe a tag column by getters on its pick alone; the wrappers take the item out
  // of the row.
  static DeskColumn<Row> tag(std::function<Color(const T&)> colorOf, std::string label,
                             std::function<std::string(const T&)> textOf, double width) {
    return DeskScanCols<Row>::tag(
        [colorOf](const Row& r) { return colorOf(r.item); }, std::move(label),
        [textOf](const Row& r) -> std::optional<std::string> { return textOf(r.item); }, width);
  }
  static DeskColumn<Row> number(std::function<std::string(double)> format, std::string label,
                                std::function<double(const T&)> valueOf, double width,
                                std::function<Color(const T&)> color = {},
                                std::string tooltip = {}) {
    // The tint is wrapped only when `color` is set. Wrapping an empty function would give a tint
    // that looks set and throws when it is called.
    return DeskScanCols<Row>::number(
        std::move(format), std::move(label),
        [valueOf](const Row& r) -> std::optional<double> { return valueOf(r.item); }, width,
        color ? typename DeskScanCols<Row>::Tint(
                    [color](const Row& r) -> std::optional<Color> { return color(r.item); })
              : typename DeskScanCols<Row>::Tint(),
        false, std::move(tooltip));
  }
};

// Keeps the choices, price basis, selection and table place while the fields are replaced on each
// build. It can't be copied because its callbacks capture `this`.
template <typename T>
class DeskTradeLabFrame {
 public:
  using Row = TradeLabRow<T>;
  using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

  // What the view supplies for one build. idOf, symbolOf, nameOf, countLabel and the valueOf of
  // each filter are called unchecked and must be set, since an empty std::function throws.
  // addedOf, alertPriceOf and setupOf may stay empty, which drops the "Added" column, the price
  // toggle and the setup.
  struct Fields {
    std::string title;
    std::string icon;
    std::optional<std::vector<T>> items;  // none: nothing loaded yet
    bool loading = false;
    bool failed = false;
    std::function<void()> onRefresh;
    std::vector<TradeLabFilter<T>> filters;
    // The id keys the table rows and carries the selection, so it should be unique: two rows with
    // one id would both be marked, while the inspector shows the first.
    std::function<std::string(const T&)> idOf;
    std::function<std::string(const T&)> symbolOf;
    std::function<std::string(const T&)> nameOf;
    std::function<std::optional<DeskTime>(const T&)> addedOf;
    std::function<std::optional<double>(const T&)> alertPriceOf;  // none: no distance toggle
    std::function<std::string(std::size_t)> countLabel;
    // The number is the priority handed to deskFitColumnIndices along with the column's width. The
    // frame's own columns use 0, 1 and 3.
    std::vector<std::pair<DeskColumn<Row>, int>> columns;
    std::function<Gtk::Widget*(ui::BuildContext&, const Row&)> setupOf;
    std::string setupTitle = "Setup";
    std::string emptyIcon = "flask-conical";
  };

  // Timers, clock and the opening of a stock can be replaced by the caller. With an empty
  // `openStock`, open() pushes the stock's route instead.
  explicit DeskTradeLabFrame(
      std::shared_ptr<TimerSource> timers = TimerSource::app(),
      SteadyNow now = [] { return std::chrono::steady_clock::now(); },
      std::function<void(const std::string&)> openStock = {})
      : timers_(std::move(timers)),
        now_(std::move(now)),
        openStock_(std::move(openStock)),
        alive_(std::make_shared<bool>(true)) {}
  ~DeskTradeLabFrame() { dispose(); }
  DeskTradeLabFrame(const DeskTradeLabFrame&) = delete;
  DeskTradeLabFrame& operator=(const DeskTradeLabFrame&) = delete;

  // Stops a waiting preview and turns off the callbacks that hold a copy of the flag. A second
  // call finds the timer id at 0 and changes nothing; a later build() switches the flag on again.
  void dispose() {
    *alive_ = false;
    if (previewTimer_ != 0) timers_->cancelTimer(previewTimer_);
    previewTimer_ = 0;
  }

  const std::optional<std::string>& selectedId() const { return selected_; }
  bool wide() const { return wide_; }

  // Has to run before rows() or the private builders, which read the fields without a null check.
  Gtk::Widget* build(ui::BuildContext& ctx, Fields fields) {
    *alive_ = true;
    f_ = std::make_shared<Fields>(std::move(fields));
    // Both pointers are borrowed, not owned. They are renewed on each build because clicks and the
    // preview timer use them after build() has returned.
    page_ = ctx.page();
    container_ = &ctx.container();
    // Choices survive a build while the number of filters holds. Another number sets them all back
    // to "All", which keeps chosen_[i] in range for each filter.
    if (chosen_.size() != f_->filters.size()) {
      chosen_.assign(f_->filters.size(), kTradeLabAll);
    }
    auto* root = ui::consumer(ctx, [this](ui::BuildContext& c) { return layout(c); });
    root->signal_size_allocate().connect([this, alive = alive_](Gtk::Allocation& a) {
      // A width of 1 is what a widget reports before its real layout, so it leaves the last known
      // value alone. Nothing is built again here; the next row click reads the new value.
      if (*alive && a.get_width() > 1) wide_ = deskScanWide(a.get_width());
    });
    return root;
  }

  // What a click on a row does (the table's tap; tests call it directly too).
  void onRowTap(const Row& row) {
    // The rule decides from the row's id, the time, the width and the selection; the code below
    // only carries out its answer.
    const auto out = rule_.tap(row.id, now_(), wide_, selected_);
    if (out.open) {
      // A preview still waiting from an earlier tap is dropped, or its dialog would appear after
      // the stock has been opened.
      if (previewTimer_ != 0) timers_->cancelTimer(previewTimer_);
      previewTimer_ = 0;
      open(row.symbol);
      return;
    }
    if (out.selectionChanged && page_ != nullptr) page_->setState();
    if (out.preview) {
      // A new tap replaces the waiting preview, so no more than one is pending.
      if (previewTimer_ != 0) timers_->cancelTimer(previewTimer_);
      auto alive = alive_;
      // The delay leaves time for a following tap to open the stock and cancel the preview. The
      // row is captured by value because the list it came from may be gone when the timer fires.
      previewTimer_ = timers_->startTimer(DeskRowClickRule::kWindow, [this, alive, row] {
        if (!*alive) return;
        // The timer has fired, so its id is forgotten before the dialog opens; otherwise a later
        // tap would cancel a spent id.
        previewTimer_ = 0;
        showPreview(row);
      });
    }
  }

  // The rows of the picks that pass the filters, joined with their live stocks (watched, so a
  // push builds the region again, when `live`).
  std::vector<Row> rows(ui::BuildContext& c, bool live = true) const {
    std::vector<Row> out;
    // Nothing loaded and an empty list both give no rows here; results() tells them apart.
    if (!f_->items) return out;
    for (const T& item : *f_->items) {
      if (!tradeLabPasses(valuesOf(item), chosen_)) continue;
      std::string symbol = f_->symbolOf(item);
      std::string upper = symbol;
      // The live provider is looked up by the upper-case symbol, "abc" as "ABC", while the row
      // keeps the symbol as the view gave it. The cast matters because toupper is undefined for
      // negative char values.
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      Row row{.item = item, .id = f_->idOf(item), .symbol = symbol, .name = f_->nameOf(item)};
      row.stock =
          live ? c.watch(deskLiveStockProvider(upper)) : c.read(deskLiveStockProvider(upper));
      // A pick without an alert price gets 0, which makes refPrice() fall back to the live price
      // even while the toggle stands on the alert price.
      if (f_->alertPriceOf) row.alertPrice = f_->alertPriceOf(item).value_or(0);
      row.fromAlert = useAlertPrice_;
      out.push_back(std::move(row));
    }
    return out;
  }

 private:
  // Gives one value per filter in filter order, so position i lines up with chosen_[i] when
  // tradeLabPasses compares them.
  std::vector<std::string> valuesOf(const T& item) const {
    std::vector<std::string> values;
    for (const auto& filter : f_->filters) values.push_back(filter.valueOf(item));
    return values;
  }

  // Looks at the filters alone: the price toggle doesn't make the page dirty, and reset() doesn't
  // change it.
  bool dirty() const {
    return std::any_of(chosen_.begin(), chosen_.end(),
                       [](const std::string& v) { return v != kTradeLabAll; });
  }

  // Clears the filters only; the selection, the price basis and the place in the table stay.
  void reset() {
    chosen_.assign(f_->filters.size(), kTradeLabAll);
    if (page_ != nullptr) page_->setState();
  }

  void open(const std::string& symbol) {
    if (openStock_) {
      openStock_(symbol);
      return;
    }
    StockDetailRoute route;
    route.symbol = symbol;
    route.push();
  }

  // The setup beside the quick view follows the stock's price: a push shows its new texts in
  // the setup shown (its handlers follow from the pick alone).
  Gtk::Widget* setupRegion(ui::BuildContext& c, const Row& row) {
    // The getter is copied so that the region depends neither on `this` nor on the fields a later
    // build puts in place.
    auto setupOf = f_->setupOf;
    std::string upper = row.symbol;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The second function gives the same answer for every stock, so a price push never asks for a
    // differently shaped setup.
    return ui::patchRegion(
        c, [upper](ui::BuildContext& cc) { return cc.watch(deskLiveStockProvider(upper)); },
        [](const std::optional<StockModel>&) { return true; },
        [setupOf, row, c](const std::optional<StockModel>& stock) {
          // Only the stock is renewed; the alert price and the basis stay as they were when the
          // page was built, until a toggle builds it again.
          Row live = row;
          live.stock = stock;
          // The captured context is const inside this function while `setupOf` takes a changeable
          // one, hence the copy.
          ui::BuildContext ctx = c;
          return setupOf(ctx, live);
        });
  }

  // Named `prefix` and the pick's id: "trade-lab-" in the inspector, "trade-lab-dialog-" in the
  // preview dialog.
  Gtk::Widget* quickView(ui::BuildContext& c, const Row& row, const std::string& prefix,
                         std::function<void()> onClose) {
    auto* view = DeskStockQuickView{.symbol = row.symbol,
                                    .extra = f_->setupOf ? setupRegion(c, row) : nullptr,
                                    .extraTitle = f_->setupTitle,
                                    .onClose = std::move(onClose)}
                     .build(c);
    view->set_name(prefix + row.id);
    return view;
  }

  void showPreview(const Row& row) {
    // The call comes from a timer, so the page may have no host by then; the preview is then
    // skipped.
    if (page_ == nullptr || page_->host() == nullptr) return;
    ProviderContainer* c = container_;
    showDeskSheetDialog(
        page_->host(),
        [this, c, row](ui::ModalRef modal) -> Gtk::Widget* {
          // The dialog is built after the page's own build has ended, so it gets a fresh context
          // made from the container alone.
          ui::BuildContext root(c, nullptr, nullptr, nullptr);
          return quickView(root, row, "trade-lab-dialog-", [modal]() mutable { modal.close(); });
        },
        DeskSheetDialogOptions{.fixedHeight = true, .maxWidth = 440});
  }

  // Covers the picks that the current filters hide as well, because a facet count must see what
  // another choice would bring back.
  std::vector<std::vector<std::string>> allValues() const {
    std::vector<std::vector<std::string>> out;
    if (f_->items) {
      for (const T& item : *f_->items) out.push_back(valuesOf(item));
    }
    return out;
  }

  ui::Children filterSections() {
    ui::Children sections;
    // While loading, or without picks, the options carry no count at all instead of a misleading
    // 0.
    const bool counted = f_->items && !f_->items->empty() && !f_->loading;
    const auto values = allValues();
    for (std::size_t i = 0; i < f_->filters.size(); ++i) {
      const auto& filter = f_->filters[i];
      std::vector<DeskOption<std::string>> options;
      auto add = [&](const std::string& value, const std::string& label,
                     std::optional<Color> color) {
        DeskOption<std::string> o{.value = value, .label = label, .color = color};
        if (counted) {
          o.count = static_cast<long long>(tradeLabFacetCount(values, chosen_, i, value));
        }
        options.push_back(o);
      };
      add(kTradeLabAll, kTradeLabAll, std::nullopt);
      for (const auto& choice : filter.choices) add(choice.value, choice.label, choice.color);
      sections.push_back(
          DeskPaneSection{.title = filter.title,
                          .child = DeskOptionList<std::string>{.options = options,
                                                               .selected = chosen_[i],
                                                               .onSelect =
                                                                   [this, i](const std::string& v) {
                                                                     // The index is captured by value because the handler
                                                                     // runs after the loop has ended. The whole page is
                                                                     // built again since the rows, the title and the
                                                                     // counts of the other filters depend on the choice.
                                                                     chosen_[i] = v;
                                                                     if (page_ != nullptr)
                                                                       page_->setState();
                                                                   },
                                                               .dense = true}
                                       .build()}
              .build());
    }
    return sections;
  }

  Gtk::Widget* stat(const DeskPalette& p, const std::string& label, Gtk::Widget* value) {
    return ui::column(
        {ui::text(label, DeskText::caption(p).size(11.5).weight(500).color(p.textMuted)),
         ui::gap(4), value});
  }

  // What the stats strip shows of the rows and their live prices.
  struct StatsView {
    // These values hold no row pointers, so they remain valid after the rows they were computed
    // from are gone.
    int up = 0, down = 0;
    std::optional<double> avg;
    std::optional<std::string> topSymbol;
    double topChange = 0;
    std::optional<DeskTime> latest;
    bool operator==(const StatsView&) const = default;
  };

  // Gathers the figures in one pass. Picks without a live stock are left out of up, down and the
  // average, but can still be the latest. Changes of 2, 0 and -1 beside one pick without a stock
  // give 1 up, 1 down and an average of 1 / 3, about 0.33.
  StatsView statsOf(const std::vector<Row>& shown) const {
    int up = 0, down = 0;
    double sum = 0;
    int live = 0;
    const Row* top = nullptr;
    const Row* latest = nullptr;
    std::optional<DeskTime> latestAt;
    for (const Row& row : shown) {
      if (row.stock) {
        const double change = row.stock->changePercent;
        if (change > 0) ++up;
        if (change < 0) ++down;
        sum += change;
        ++live;
        // The strict comparison keeps the earlier row on a tie. The pointer leads into `shown`,
        // which doesn't change during the loop.
        if (top == nullptr || change > top->stock->changePercent) top = &row;
      }
      if (f_->addedOf) {
        // A pick without a date is passed over, and of two equal dates the first one stays.
        if (const auto at = f_->addedOf(row.item); at && (!latestAt || *at > *latestAt)) {
          latestAt = at;
          latest = &row;
        }
      }
    }
    StatsView v{.up = up, .down = down};
    // Without any live stock the average stays empty, which avoids a division by 0 and shows as
    // "-".
    if (live > 0) v.avg = sum / live;
    if (top != nullptr) {
      v.topSymbol = top->symbol;
      v.topChange = top->stock->changePercent;
    }
    if (latest != nullptr) v.latest = latestAt;
    return v;
  }

  Gtk::Widget* statsStrip(const StatsView& v) {
    const DeskPalette& p = DeskPalette::of();
    const int up = v.up, down = v.down;
    const std::optional<double> avg = v.avg;
    // An absent value and exactly 0 share the neutral tone, so only a real move is shown as gain
    // or loss.
    auto tone = [&](std::optional<double> value) {
      if (!value || *value == 0) return p.neutral;
      return *value > 0 ? p.gain : p.loss;
    };
    auto big = [&](const std::string& text, Color color) {
      return ui::text(text, DeskText::number(p, color).size(18).weight(700), {.maxLines = 1});
    };
    ui::Children cells{
        stat(p, "Up / down",
             ui::row({big(std::to_string(up), up == 0 ? p.text : p.gain), big(" / ", p.textMuted),
                      big(std::to_string(down), down == 0 ? p.text : p.loss)})),
        stat(p, "Avg change", big(avg ? DeskFormat::percent(avg) : "-", tone(avg)))};
    // This cell and the next are left out when they have nothing to show, so the strip has two to
    // four cells.
    if (v.topSymbol) {
      cells.push_back(stat(p, "Top today",
                           ui::row({big(*v.topSymbol + " ", p.text),
                                    big(DeskFormat::percent(v.topChange), tone(v.topChange))})));
    }
    if (v.latest) cells.push_back(stat(p, "Latest pick", big(DeskFormat::date(v.latest), p.text)));
    ui::Children row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) row.push_back(ui::divider({.color = p.hairline(), .vertical = true}));
      row.push_back(ui::expanded(ui::padding(cells[i], Insets::symmetric(16, 12))));
    }
    auto* strip =
        ui::box(ui::row(row, {.cross = ui::CrossAxis::stretch}),
                BoxStyle{.color = p.surface, .radius = Corners(12), .border = Border{1, p.border}});
    strip->set_name("trade-lab-stats");
    return strip;
  }

  // Lists the candidate columns in display order and returns those that fit `width`. tableFor()
  // also calls it just to count the columns, so it has to stay free of side effects.
  std::vector<DeskColumn<Row>> columns(double width) {
    std::vector<std::pair<DeskColumn<Row>, int>> all;
    all.push_back({DeskScanCols<Row>::stock([](const Row& r) { return r.name; },
                                            [](const Row& r) { return r.symbol; }),
                   0});
    all.push_back({DeskColumn<Row>{.label = "LTP",
                                   .width = 80,
                                   .numeric = true,
                                   .sortKey = [](const Row& r) -> std::optional<DeskSortKey> {
                                     // Without a live stock there is no key, so the row isn't
                                     // sorted as if its price were 0.
                                     if (!r.stock) return std::nullopt;
                                     return DeskSortKey{r.stock->ltp};
                                   },
                                   .cell = [](const Row& r) -> Gtk::Widget* {
                                     const DeskPalette& p = DeskPalette::of();
                                     return ui::text(r.stock ? DeskFormat::price(r.stock->ltp)
                                                             : std::string("-"),
                                                     DeskText::number(p));
                                   }},
                   0});
    // The live change as the kit's change pill, "-" without a live stock.
    all.push_back({DeskScanCols<Row>::change(
                       [](const Row& r) -> std::optional<double> {
                         if (!r.stock) return std::nullopt;
                         return r.stock->changePercent;
                       },
                       86),
                   1});
    // The view's columns stand between the live change and the "Added" date.
    for (const auto& column : f_->columns) all.push_back(column);
    if (f_->addedOf) {
      auto addedOf = f_->addedOf;
      all.push_back(
          {DeskColumn<Row>{.label = "Added",
                           .width = 84,
                           .numeric = true,
                           .sortKey = [addedOf](const Row& r) -> std::optional<DeskSortKey> {
                             const auto at = addedOf(r.item);
                             if (!at) return std::nullopt;
                             return DeskSortKey{*at};
                           },
                           .cell = [addedOf](const Row& r) -> Gtk::Widget* {
                             const DeskPalette& p = DeskPalette::of();
                             return ui::text(DeskFormat::date(addedOf(r.item)),
                                             DeskText::numberSmall(p));
                           }},
           3});
    }
    std::vector<DeskFitColumn> fit;
    // `fit` must keep the length and order of `all`, because the indices that come back are used
    // to pick from `all`.
    for (const auto& [column, priority] : all) fit.push_back({column.width, priority});
    std::vector<DeskColumn<Row>> out;
    for (std::size_t i : deskFitColumnIndices(fit, width, 140)) out.push_back(all[i].first);
    return out;
  }

  // Chooses between skeleton, error, empty state, "No matches" and the table. `shown` decides only
  // which parts exist and the count in the title; the strip and the table fetch their own rows.
  Gtk::Widget* results(ui::BuildContext& c, const std::vector<Row>& shown) {
    const DeskPalette& p = DeskPalette::of();
    auto panel = [&](Gtk::Widget* child) {
      return ui::box(
          child,
          BoxStyle{.color = p.surface, .radius = Corners(12), .border = Border{1, p.border}});
    };
    const bool hasItems = f_->items.has_value();
    // Loading and failure replace the body only when there are no picks yet, so a refresh that
    // runs or fails leaves the picks already loaded on screen.
    if (f_->loading && !hasItems) {
      return ui::column({DeskSkeleton{.width = 180, .height = 14}.build(), ui::gap(12),
                         ui::expanded(panel(DeskSkeleton::rows(12, 44)))});
    }
    if (f_->failed && !hasItems)
      return panel(ui::center(DeskError{.onRetry = f_->onRefresh}.build()));
    // With neither loading nor failure, absent picks count as 0 and get the same empty state as an
    // empty list.
    const std::size_t total = hasItems ? f_->items->size() : 0;
    if (total == 0) {
      return panel(
          ui::center(DeskEmpty{.icon = f_->emptyIcon, .title = f_->countLabel(0)}.build()));
    }
    ui::Children parts;
    // The region calls rows() again with its own context instead of taking `shown`, so the prices
    // are watched there and not by the page.
    if (!shown.empty()) {
      // Live prices change the strip's texts in place.
      parts.push_back(ui::patchRegion(
          c, [this](ui::BuildContext& cc) { return statsOf(rows(cc)); },
          [this](const StatsView& v) { return statsStrip(v); }));
      parts.push_back(ui::gap(16));
    }
    ui::Children actions;
    // With no rows on screen there are no distances to measure, so the toggle is hidden.
    if (f_->alertPriceOf && !shown.empty()) {
      actions.push_back(ui::text("From", DeskText::caption(p)));
      actions.push_back(DeskSegmented<bool>{
          .values = {false, true},
          .selected = useAlertPrice_,
          .labelOf = [](const bool& v) { return std::string(v ? "Alert price" : "LTP"); },
          .onChanged =
              [this](const bool& v) {
                // The new basis reaches the rows on the next rows() call. The page is built again
                // because the inspector's setup receives it too, not just the table.
                useAlertPrice_ = v;
                if (page_ != nullptr) page_->setState();
              }}.build());
    }
    auto* header =
        DeskResultsHeader{.title = tradeLabCountText(shown.size(), total, f_->countLabel),
                          .actions = actions}
            .build();
    header->set_name("trade-lab-count");
    parts.push_back(header);
    // The total is above 0 here, so an empty list means that the filters hide the picks and
    // clearing them brings rows back.
    if (shown.empty()) {
      parts.push_back(ui::expanded(panel(ui::center(DeskEmpty{
          .icon = "filter-x",
          .title = "No matches",
          .actionLabel = std::string("Clear filters"),
          .onAction = [this] { reset(); }}.build()))));
      return ui::column(parts);
    }
    // Live prices reach the table shown through a region of its own; the rest of the page is
    // built again only by a click (a filter, a pick, the price toggle).
    parts.push_back(ui::expanded(panel(ui::consumer(
        c, [this](ui::BuildContext& cc) -> Gtk::Widget* { return tableFor(cc, rows(cc)); }))));
    return ui::column(parts);
  }

  // Returns the table already shown with new rows, or builds one when the fields or the number of
  // fitting columns differ. It runs for a price push as well as for a page build.
  Gtk::Widget* tableFor(ui::BuildContext& c, const std::vector<Row>& shown) {
    // The marked row comes from the same choice as the inspector's pick: the selected one, or the
    // first row when the selection isn't among them.
    const std::optional<std::string> shownId =
        shownPick(shown) ? std::optional<std::string>(shownPick(shown)->id) : std::nullopt;
    auto alive = alive_;
    const std::size_t columnCount = columns(tableWidth_).size();
    DeskTableView* table = shownTable_.get();
    // The fields are compared by pointer. Because build() creates a new object, its next call
    // leads to a new table even if the contents are equal.
    if (table != nullptr && tableFields_ == f_ && tableColumns_ == columnCount) {
      // The same fields and columns (a live price, a new selection, another filter): the table
      // shown takes the rows (moving into this build of the page when it is another), its sort,
      // scroll and row widgets staying.
      if (auto* parent = dynamic_cast<Gtk::Container*>(table->get_parent());
          parent != nullptr && parent != c.region()) {
        // A GTK widget can have only one parent, so it must leave the old container before another
        // region takes it.
        parent->remove(*table);
      }
      // The comparison has to come before the new id is stored. The id in turn has to be stored
      // before setRows, because the table's isSelected reads markedId_ and would otherwise see the
      // old pick.
      const bool remark = markedId_ != shownId;
      markedId_ = shownId;
      DeskTable<Row>::setRows(table, shown, remark);
    } else {
      // Stored before the table is built, for the same isSelected function.
      markedId_ = shownId;
      table = DeskTable<Row>{
          .columns = columns(tableWidth_),
          .rows = shown,
          .onTap =
              [this, alive](const Row& row) {
                // The flag is tested first because the table may still deliver a click after the
                // frame is gone.
                if (*alive) onRowTap(row);
              },
          .rowHeight = 44,
          .isSelected = [this,
                         alive](const Row& r) { return *alive && markedId_ && r.id == *markedId_; },
          .sortState = place_.sort,
          .scrollPlace = place_.scroll,
          .keyOf = [](const Row& r) { return r.id; },
          .hold = place_.hold}
                  .build();
      table->set_vexpand(true);
      table->signal_size_allocate().connect([this, alive](Gtk::Allocation& a) {
        if (!*alive || a.get_width() <= 1) return;
        const double w = a.get_width();
        // Compared before tableWidth_ takes the new width, as the old one is needed for the count.
        // Resizing asks for a new page only when a column comes or goes, not at each step of a
        // drag.
        const bool changed = columns(w).size() != columns(tableWidth_).size();
        tableWidth_ = w;
        if (changed && page_ != nullptr) page_->setState();
      });
      // The table, its fields and its column count are recorded together, because the next call
      // needs all three to decide whether the table can stay.
      shownTable_.set(table);
      tableFields_ = f_;
      tableColumns_ = columnCount;
    }
    return table;
  }

  // Returns a pointer into `shown`, valid only while that vector lives unchanged, or null when it
  // is empty. If a filter hides the selected pick, the first row stands in, yet selected_ is kept,
  // so the pick returns once the filter is lifted.
  const Row* shownPick(const std::vector<Row>& shown) const {
    for (const Row& row : shown) {
      if (selected_ && row.id == *selected_) return &row;
    }
    return shown.empty() ? nullptr : &shown.front();
  }

  Gtk::Widget* layout(ui::BuildContext& c) {
    // Read without watching, so that a price push doesn't build the whole page and its filters
    // again.
    const std::vector<Row> shown = rows(c, false);
    Gtk::Widget* detail = nullptr;
    if (const Row* pick = shownPick(shown)) {
      detail = quickView(c, *pick, "trade-lab-", {});
    } else if (f_->loading && !f_->items) {
      // Only the first load shows this skeleton. With picks loaded but all of them filtered out,
      // the detail stays null.
      detail = DeskSkeleton::rows(6, 40);
    }
    auto* freshness = ui::patchRegion(
        c,
        [](ui::BuildContext& cc) {
          const auto& summary = cc.watch(marketSummaryStreamProvider);
          const AppState<IndexListPtr>& indices = cc.watch(marketIndicesProvider);
          const IndexListPtr* list = indices.data();
          // The list may not have arrived, and the pointer inside it may be null; either way the
          // label falls back to the summary's text.
          return tradeLabFreshness(summary,
                                   list != nullptr && *list ? nepseIndexIn(**list) : std::nullopt);
        },
        // A new time changes the pill's text; the market opening or closing builds it again.
        [](const std::optional<TradeLabFreshness>& pill) { return pill && pill->live; },
        [](const std::optional<TradeLabFreshness>& pill) -> Gtk::Widget* {
          // The region needs a widget even without a pill, so it gets an empty gap.
          if (!pill) return ui::gap(0);
          return ui::named(DeskFreshness{.live = pill->live, .label = pill->label}.build(),
                           "trade-lab-freshness");
        });
    return DeskToolLayout{
        .title = f_->title,
        .icon = DeskToolIcon{.icon = f_->icon}.build(),
        .actions = {DeskIconButton{
            .icon = "refresh-cw", .onPressed = f_->onRefresh, .tooltip = "Refresh"}
                        .build()},
        .headerTrailing = freshness,
        .filters = filterSections(),
        .filterFooter =
            dirty() ? DeskFilterFooter{.onReset = [this] { reset(); }}.build() : nullptr,
        .body = results(c, shown),
        .detail = detail,
        .detailWidth = 360,
        .sideWidth = 264,
        .showFilters = !f_->filters.empty()}
        .build();
  }

  std::shared_ptr<TimerSource> timers_;
  SteadyNow now_;
  std::function<void(const std::string&)> openStock_;
  // Shared with the callbacks, so the flag itself can still be read after the frame has been
  // destroyed.
  std::shared_ptr<bool> alive_;
  std::shared_ptr<Fields> f_;
  // Null until the first build, which is why clicks test it before asking for a new one.
  ui::Page* page_ = nullptr;
  ProviderContainer* container_ = nullptr;
  // One entry per filter, in filter order; kTradeLabAll stands for no restriction.
  std::vector<std::string> chosen_;
  bool useAlertPrice_ = false;
  DeskRowClickRule rule_;
  // While this is empty, shownPick() uses the first row.
  std::optional<std::string> selected_;
  // 0 means that no preview is waiting.
  TimerSource::TimerId previewTimer_ = 0;
  // Assumed until the first real width arrives, as is the table width below.
  bool wide_ = true;
  double tableWidth_ = 800;
  // The user's place in the table, kept across the rebuilds a live price or a click makes.
  DeskTablePlace place_;
  // The table shown, the fields and the number of columns it was built for (it moves into each
  // build while they hold) and the pick it marks.
  ui::detail::ShownWidget<DeskTableView> shownTable_;
  // Holding the old fields keeps their address in use, so new fields can't land there and pass for
  // the same ones in the pointer comparison.
  std::shared_ptr<Fields> tableFields_;
  std::size_t tableColumns_ = 0;
  // Differs from selected_ when the first row stands in for an absent selection; it is empty when
  // there are no rows.
  std::optional<std::string> markedId_;
};

}  // namespace veltaro
