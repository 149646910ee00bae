#pragma once

// The frame every desktop scanner page is laid out on: a header with the freshness pill and a
// refresh action, the filter pane, the results table with its loading, error and empty states,
// and the selected stock in an inspector pane (from 1180 px) or a preview dialog (narrower).
// The page keeps one frame as a member (its selection and click timing survive rebuilds) and
// hands it the page's fields on every build, or once, in the live form (`LiveFields`), the
// functions that build the parts that follow the page's state, each in a region of its own.

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/widget.h>

#include <algorithm>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/router/app_routes.h"
#include "app/core/state/async.h"
#include "app/core/state/timer_source.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

// Where a scan's rows come from and how fresh they are.
struct DeskScanFreshness {
  bool live = false;
  std::optional<bool> marketOpen;
  std::optional<std::chrono::system_clock::time_point> asOf;
  std::optional<std::string> label() const {
    return deskScanFreshnessLabel(live, marketOpen, asOf, std::chrono::system_clock::now());
  }
};
// The header pill of a scan's freshness; none without a label and not live.
Gtk::Widget* deskScanStatusPill(const DeskScanFreshness& freshness);

// The live stocks of the stock list by symbol, watched by `ctx`; empty while the list is not
// loaded.
StockIndex deskScanPrices(ui::BuildContext& ctx);

// Where the keyboard focus is inside `root`, as the child indices down to the focused widget;
// none when the focus is elsewhere.
std::optional<std::vector<int>> deskFocusPathIn(Gtk::Widget& root);
// Gives the focus to the widget at `path` under `root` when there is one that takes it.
// The caret of a focused entry and the text it stood in.
struct DeskFocusCaret {
  int position = 0;
  std::string text;
};
// An entry there takes the focus with its text unselected and its caret where it was, or after
// its text when the text is another (a value set while typing), so typing goes on there.
void deskFocusAt(Gtk::Widget& root, const std::vector<int>& path,
                 const std::optional<DeskFocusCaret>& caret = std::nullopt);
// The caret of the entry under `root` that has the keyboard focus, if one has.
std::optional<DeskFocusCaret> deskFocusCaretIn(Gtk::Widget& root);
// Shows the blocks of `fresh` (a column built for new values) in `shown` (the column a build put
// up before) when both have as many: a block of the same controls takes the new values in place
// (`ui::patch`), another is replaced by the fresh one. Returns the places of the replaced blocks;
// none, nothing changed, when the number of blocks differs. What is left of `fresh` is the
// caller's to free.
std::optional<std::vector<int>> deskPatchBlocks(Gtk::Widget& shown, Gtk::Widget& fresh);
// The scroller `w` lies in (its nearest), or null.
Gtk::Widget* deskScrollerAbove(Gtk::Widget& w);
// Keeps the vertical offset of `scroller` (a scrolled window) at `offset` until the window has
// laid out what a build just put in it, as far as its content reaches: a block built again may
// leave the content short for a layout, or pass the focus on, and either moves the offset. A
// scroller out of the window keeps the offset set now.
void deskHoldScroll(Gtk::Widget& scroller, double offset);
// The vertical offset of `scroller` (a scrolled window).
double deskScrollOffset(Gtk::Widget& scroller);

template <typename T>
struct DeskScanResults {
  std::optional<std::vector<T>> rows;  // none: nothing scanned yet
  bool loading = false;
  bool refreshing = false;
  // With rows shown, an error is a failed refresh of them: they stay, under a notice that says
  // so with the time they date from (`asOf`) and offers `onRetry`.
  std::optional<std::string> error;
  std::function<void()> onRetry;
  std::optional<std::chrono::system_clock::time_point> asOf;
  std::optional<DeskEmpty> emptyBefore;
  std::optional<DeskEmpty> emptyAfter;
  std::function<std::string(std::size_t)> countLabel;
  std::optional<std::string> subtitle;
  ui::Children actions;
  Gtk::Widget* banner = nullptr;
  // What the actions and the banner show, as a key. Results that differ from the ones shown only
  // in their rows give the rows to the table shown, and the actions and banner shown stay; with
  // actions or a banner but no key, every new result is built again.
  std::string headerKey;
  std::optional<std::string> footnote;
  std::function<std::vector<DeskColumn<T>>(double width)> columnsFor;
  std::function<std::string(const T&)> symbolOf;
  std::string tableKey;
  std::function<Gtk::Widget*(ui::BuildContext&, const T&)> detail;
  // Whether two rows of one stock show the same detail; unset: equal rows do. The inspector's
  // quote follows the live stock by itself, so a push that keeps the detail builds nothing there.
  std::function<bool(const T&, const T&)> sameDetail;
  std::string detailTitle = "Signal";
  std::function<void(const T&)> onChart;
  std::string chartLabel = "Indicator chart";
  std::function<void(const T&)> onOpen;
  std::function<void(const T&)> onSelected;
  double rowHeight = 44;

  // The error state of a scanner that loads its options before it scans: a failed load of the
  // options comes first (its retry loads them again), then a failed scan (its retry scans).
  void showFailure(const std::optional<std::string>& optionsError,
                   std::function<void()> reloadOptions, const std::optional<std::string>& scanError,
                   std::function<void()> rescan) {
    if (optionsError) {
      error = *optionsError;
      onRetry = std::move(reloadOptions);
    } else if (scanError) {
      error = *scanError;
      onRetry = std::move(rescan);
    }
  }

  // The states of a scanner state `s` that loads its options (`discovery`) before it scans, with
  // its reply in `response`: loading while the options load or a scan runs with no reply shown,
  // refreshing while one runs over the reply.
  template <typename State>
  void showProgressOf(const State& s) {
    loading = (s.isLoadingDiscovery && !s.discovery) || (s.isScanning && !s.response);
    refreshing = s.isScanning && s.response;
  }
  // Its failure: with `reloadOptions`, a failed load of the options first (its retry loads them
  // again); then a failed scan (its retry is `rescan`), whose rows date from `lastUpdated`.
  template <typename State>
  void showFailureOf(const State& s, std::function<void()> rescan,
                     std::function<void()> reloadOptions = {}) {
    if (reloadOptions && s.discoveryError && !s.discovery) {
      error = *s.discoveryError;
      onRetry = std::move(reloadOptions);
    } else if (s.scanError) {
      error = *s.scanError;
      onRetry = std::move(rescan);
      asOf = s.lastUpdated;
    }
  }
  // Before any scan: "Ready to scan" under `icon`, with "Scan" (`scan`) once the options are
  // there.
  template <typename State>
  void readyToScan(const State& s, std::string icon, std::function<void()> scan) {
    DeskEmpty before{.icon = std::move(icon), .title = "Ready to scan"};
    if (s.discovery) {
      before.actionLabel = "Scan";
      before.onAction = std::move(scan);
    }
    emptyBefore = before;
  }
};

template <typename T>
class DeskScannerFrame {
 public:
  using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

  struct Fields {
    std::string title;
    std::string icon;
    std::optional<Color> accent;
    std::optional<DeskScanFreshness> freshness;
    std::function<void()> onRefresh;
    ui::Children actions;
    ui::Children filters;
    std::function<void()> onReset;
    DeskScanResults<T> results;
  };

  // The live form of the fields: the header's title, icon, accent, actions and refresh come from
  // `fixed` (its filters and results are not read); the parts that follow the page's state are
  // built each in a region of its own that watches what it reads. A scan or a push rebuilds the
  // results alone, and the table shown takes the new rows (its widgets, sort and scroll stay);
  // the filter pane keeps its scroll, and when what `filters` watches changes, its controls take
  // the new values in place (they keep the focus, a caret, a hover), or, when the fresh pane has
  // other controls, it is replaced and the control at the focused one's place takes the focus; a
  // new selection changes the table's marks and the inspector, not the page.
  struct LiveFields {
    Fields fixed;
    std::function<std::optional<DeskScanFreshness>(ui::BuildContext&)> freshness;
    std::function<ui::Children(ui::BuildContext&)> filters;
    // The filter footer's reset; none: no footer.
    std::function<std::function<void()>(ui::BuildContext&)> onReset;
    std::function<DeskScanResults<T>(ui::BuildContext&)> results;
  };

  explicit DeskScannerFrame(
      std::shared_ptr<TimerSource> timers = TimerSource::app(),
      SteadyNow now = [] { return std::chrono::steady_clock::now(); })
      : timers_(std::move(timers)), now_(std::move(now)), alive_(std::make_shared<bool>(true)) {}
  ~DeskScannerFrame() { dispose(); }
  DeskScannerFrame(const DeskScannerFrame&) = delete;
  DeskScannerFrame& operator=(const DeskScannerFrame&) = delete;

  // Cancels a pending preview.
  void dispose() {
    *alive_ = false;
    cancelPreview();
  }

  const std::optional<std::string>& selected() const { return selected_; }
  bool wide() const { return wide_; }

  Gtk::Widget* build(ui::BuildContext& ctx, Fields fields) {
    *alive_ = true;
    live_.reset();
    fields_ = std::make_shared<Fields>(std::move(fields));
    page_ = ctx.page();
    container_ = &ctx.container();
    syncSelection();
    const DeskScanResults<T>& r = fields_->results;
    ui::Children actions = headerActions();
    auto* root =
        DeskToolLayout{
            .title = fields_->title,
            .icon = DeskToolIcon{.icon = fields_->icon, .color = fields_->accent}.build(),
            .actions = actions,
            .headerTrailing =
                fields_->freshness ? deskScanStatusPill(*fields_->freshness) : nullptr,
            .filters = fields_->filters,
            .filterFooter =
                fields_->onReset ? DeskFilterFooter{.onReset = fields_->onReset}.build() : nullptr,
            .body = resultsArea(ctx, r),
            .detail = inspector(ctx),
            .detailWidth = 360,
            .sideWidth = 264,
            .showFilters = !fields_->filters.empty()}
            .build();
    root->signal_size_allocate().connect([this, alive = alive_](Gtk::Allocation& a) {
      if (*alive && a.get_width() > 1) wide_ = deskScanWide(a.get_width());
    });
    return root;
  }

  Gtk::Widget* build(ui::BuildContext& ctx, LiveFields live) {
    *alive_ = true;
    live_ = std::make_shared<LiveFields>(std::move(live));
    fields_ = std::make_shared<Fields>(live_->fixed);
    page_ = ctx.page();
    container_ = &ctx.container();
    auto alive = alive_;
    auto fields = live_;
    ui::Children actions = headerActions();
    // The results first: they hold the rows the inspector and the selection read.
    // A push that changes only the rows gives them to the table shown; the rest stays.
    ui::Region* results = ui::consumer(ctx, [this, fields](ui::BuildContext& c) {
      fields_->results = fields->results(c);
      keyByRows(fields_->results);
      c.watch(selection_);
      syncSelection();
      if (Gtk::Widget* kept = keepResults(c, fields_->results)) return kept;
      Gtk::Widget* area = resultsArea(c, fields_->results);
      shownArea_.set(area);
      shownFrame_ = frameOf(fields_->results);
      return area;
    });
    resultsRegion_ = results;
    resultsAlive_ = results->lifetime();
    Gtk::Widget* body = results;
    // Built again for another selection; the detail inside follows the selected row's data.
    Gtk::Widget* detail = ui::consumer(ctx, [this](ui::BuildContext& c) {
      c.watch(selection_);
      return inspector(c);
    });
    Gtk::Widget* trailing = nullptr;
    if (fields->freshness) {
      trailing = ui::consumer(ctx, [fields](ui::BuildContext& c) -> Gtk::Widget* {
        const auto freshness = fields->freshness(c);
        return freshness ? deskScanStatusPill(*freshness) : nullptr;
      });
    } else if (fields_->freshness) {
      trailing = deskScanStatusPill(*fields_->freshness);
    }
    ui::Children filters;
    if (fields->filters) {
      auto shown = std::make_shared<ui::detail::ShownWidget<Gtk::Widget>>();
      filters.push_back(ui::consumer(ctx, [fields, shown](ui::BuildContext& c) -> Gtk::Widget* {
        // A block built again for another make would leave the pane at its top: the offset is
        // held through the build.
        Gtk::Widget* scroller = deskScrollerAbove(*c.region());
        const double offset = scroller != nullptr ? deskScrollOffset(*scroller) : 0;
        Gtk::Widget* pane = ui::column(fields->filters(c));
        // The same blocks for other values (a scan's counts, a choice made): each block whose
        // controls are the same takes the new values in place and keeps the focus, a caret, a
        // hover; a block with other controls takes its old one's place.
        std::optional<std::vector<int>> focus;
        std::optional<DeskFocusCaret> caret;
        if (auto children = c.region()->get_children(); !children.empty()) {
          focus = deskFocusPathIn(*children.front());
          caret = deskFocusCaretIn(*children.front());
        }
        Gtk::Widget* current = shown->get();
        if (current != nullptr && current->get_parent() == c.region()) {
          if (const auto replaced = deskPatchBlocks(*current, *pane)) {
            ui::discardNow(pane);
            if (!replaced->empty() && scroller != nullptr) deskHoldScroll(*scroller, offset);
            if (focus && !focus->empty() &&
                std::find(replaced->begin(), replaced->end(), focus->front()) != replaced->end()) {
              postToMainLoop(c.region()->lifetime(), [current, path = *focus, caret] {
                if (!deskFocusPathIn(*current)) deskFocusAt(*current, path, caret);
              });
            }
            return current;
          }
        }
        // Another number of blocks: the control that had the focus is taken out with the pane it
        // was in, and the one at its place in the new pane takes it back.
        shown->set(pane);
        if (scroller != nullptr) deskHoldScroll(*scroller, offset);
        if (focus) {
          postToMainLoop(c.region()->lifetime(), [region = c.region(), path = *focus, caret] {
            // A control the page moves into each pane takes the focus back itself.
            if (auto children = region->get_children();
                !children.empty() && !deskFocusPathIn(*children.front()))
              deskFocusAt(*children.front(), path, caret);
          });
        }
        return pane;
      }));
    }
    Gtk::Widget* footer = nullptr;
    if (fields->onReset) {
      footer = ui::consumer(ctx, [fields](ui::BuildContext& c) -> Gtk::Widget* {
        auto reset = fields->onReset(c);
        return reset ? DeskFilterFooter{.onReset = std::move(reset)}.build() : nullptr;
      });
    }
    auto* root =
        DeskToolLayout{
            .title = fields_->title,
            .icon = DeskToolIcon{.icon = fields_->icon, .color = fields_->accent}.build(),
            .actions = actions,
            .headerTrailing = trailing,
            .filters = filters,
            .filterFooter = footer,
            .body = body,
            .detail = detail,
            .detailWidth = 360,
            .sideWidth = 264,
            .showFilters = !filters.empty()}
            .build();
    root->signal_size_allocate().connect([this, alive](Gtk::Allocation& a) {
      if (*alive && a.get_width() > 1) wide_ = deskScanWide(a.get_width());
    });
    return root;
  }

  // What a click on a row does (the table's tap; tests call it directly too).
  void onRowTap(const T& row, Gtk::Widget* context) {
    const std::string symbol = fields_->results.symbolOf(row);
    const auto out = rule_.tap(symbol, now_(), wide_, selected_);
    if (out.open) {
      open(row);
      return;
    }
    if (out.selectionChanged) {
      notifySelected();
      if (live_) {
        selection_.set(selected_);
      } else if (page_ != nullptr) {
        page_->setState();
      }
    }
    if (out.preview) {
      cancelPreview();
      auto alive = alive_;
      // The page host outlives the rebuilds a new selection makes.
      Gtk::Widget* anchor = page_ != nullptr && page_->host() != nullptr ? page_->host() : context;
      previewTimer_ = timers_->startTimer(DeskRowClickRule::kWindow, [this, alive, row, anchor] {
        if (!*alive) return;
        previewTimer_ = 0;
        showPreview(row, anchor);
      });
    }
  }

 private:
  // The page's actions, then the refresh button.
  ui::Children headerActions() const {
    ui::Children actions = fields_->actions;
    if (fields_->onRefresh) {
      actions.push_back(DeskIconButton{.icon = "refresh-cw",
                                       .onPressed = fields_->onRefresh,
                                       .tooltip = "Refresh",
                                       .size = 32,
                                       .iconSize = 17}
                            .build());
    }
    return actions;
  }

  void cancelPreview() {
    if (previewTimer_ != 0) timers_->cancelTimer(previewTimer_);
    previewTimer_ = 0;
  }

  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    const auto& r = fields_->results;
    if (r.rows) {
      for (const T& row : *r.rows) out.push_back(r.symbolOf(row));
    }
    return out;
  }

  const T* selectedRow() const {
    const auto& r = fields_->results;
    if (!r.rows || !selected_) return nullptr;
    for (const T& row : *r.rows) {
      if (r.symbolOf(row) == *selected_) return &row;
    }
    return nullptr;
  }

  void syncSelection() {
    selected_ = deskScanSyncSelection(keys(), selected_);
    notifySelected();
    if (!live_) return;
    // Told after the build that read them: the inspector follows a selection the rows moved, or
    // new data of the row it shows.
    auto alive = alive_;
    postToMainLoop([this, alive] {
      if (!*alive) return;
      selection_.set(selected_);
      if constexpr (std::equality_comparable<T>) {
        const T* row = selectedRow();
        std::optional<T> now = row ? std::optional<T>(*row) : std::nullopt;
        const auto& same = fields_->results.sameDetail;
        const bool kept = now.has_value() == inspectedRow_.has_value() &&
                          (!now || (same ? same(*now, *inspectedRow_) : *now == *inspectedRow_));
        inspectedRow_ = std::move(now);
        if (!kept) inspected_.set(inspected_.value() + 1);
      }
    });
  }

  void notifySelected() {
    const auto& r = fields_->results;
    if (!r.onSelected || selected_ == notified_) return;
    notified_ = selected_;
    auto alive = alive_;
    auto fields = fields_;
    Glib::signal_idle().connect_once([this, alive, fields] {
      if (!*alive) return;
      if (const T* row = selectedRow()) fields->results.onSelected(*row);
    });
  }

  void open(const T& row) {
    cancelPreview();
    const auto& r = fields_->results;
    if (r.onOpen) {
      r.onOpen(row);
    } else {
      StockDetailRoute route;
      route.symbol = r.symbolOf(row);
      route.push();
    }
  }

  Gtk::Widget* detailOf(ui::BuildContext& ctx, const T& row) {
    const auto& r = fields_->results;
    ui::Children parts;
    if (r.detail) parts.push_back(r.detail(ctx, row));
    if (r.onChart) {
      if (r.detail) parts.push_back(ui::gap(6));
      parts.push_back(ui::align(DeskLinkButton{.label = r.chartLabel,
                                               .onPressed = [fn = r.onChart, row] { fn(row); },
                                               .icon = "chart-candlestick"}
                                    .build(),
                                ui::Alignment::centerLeft));
    }
    return ui::column(parts);
  }

  // `inPane`: the inspector pane, which keeps its quick view as the row shown changes; in the live
  // form its detail follows the selected row's data, in the widgets shown where they fit it.
  Gtk::Widget* inspectorFor(ui::BuildContext& ctx, const T& row, std::function<void()> onClose,
                            bool inPane = false) {
    const auto& r = fields_->results;
    Gtk::Widget* extra = nullptr;
    if ((r.detail || r.onChart) && inPane && live_) {
      // The detail shown stays in the quick view kept, following the selection by itself.
      Gtk::Widget* view = paneView_.shown();
      Gtk::Widget* kept = paneDetail_.get();
      if (view != nullptr && kept != nullptr && view->get_parent() == ctx.region() &&
          kept->is_ancestor(*view) && !ui::discardedTree(*view)) {
        extra = kept;
      } else {
        extra = ui::patchingRegion(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
          c.watch(inspected_);
          const T* now = selectedRow();
          return now != nullptr ? detailOf(c, *now) : ui::column({});
        });
        paneDetail_.set(extra);
      }
    } else if (r.detail || r.onChart) {
      extra = detailOf(ctx, row);
    }
    const DeskStockQuickView quick{
        .symbol = r.symbolOf(row),
        .extra = extra,
        .extraTitle = r.detail ? std::optional<std::string>(r.detailTitle) : std::nullopt,
        .onClose = std::move(onClose)};
    Gtk::Widget* view = inPane ? paneView_.in(ctx, quick) : quick.build(ctx);
    view->set_name("scan-inspector-" + r.symbolOf(row));
    return view;
  }

  Gtk::Widget* inspector(ui::BuildContext& ctx) {
    if (const T* row = selectedRow()) return inspectorFor(ctx, *row, {}, true);
    const DeskPalette& p = DeskPalette::of();
    return ui::box(ui::center(ui::icon("chart-line", 28, p.textMuted.withOpacityFactor(0.35))),
                   BoxStyle{.color = p.surface});
  }

  void showPreview(const T& row, Gtk::Widget* context) {
    ProviderContainer* c = container_;
    auto fields = fields_;
    showDeskSheetDialog(
        context,
        [this, c, row, fields](ui::ModalRef modal) -> Gtk::Widget* {
          ui::BuildContext root(c, nullptr, nullptr, nullptr);
          return inspectorFor(root, row, [modal]() mutable { modal.close(); });
        },
        DeskSheetDialogOptions{.fixedHeight = true, .heightFactor = 0.86, .maxWidth = 420});
  }

  // The rows a table shows answer the query they were scanned for, which its key names: a query
  // changed while its answer is on its way keeps the table of the rows shown (and what a pointer
  // resting on it holds there), and the rows of the answer come in a table of their own, in
  // their own order, whatever the pointer rests on.
  void keyByRows(DeskScanResults<T>& r) {
    std::optional<std::vector<std::string>> symbols;
    if (r.rows) {
      symbols.emplace();
      if (r.symbolOf) {
        for (const T& row : *r.rows) symbols->push_back(r.symbolOf(row));
      }
    }
    // The same stocks in the same order, and no scan has ended since the key changed: still the
    // answer to the query before.
    const bool busy = r.loading || r.refreshing;
    if (rowsKey_ && r.tableKey != *rowsKey_ && symbols == keyedRows_ && !(rowsWaited_ && !busy)) {
      rowsWaited_ = rowsWaited_ || busy;
      r.tableKey = *rowsKey_;
      return;
    }
    rowsKey_ = r.tableKey;
    keyedRows_ = std::move(symbols);
    rowsWaited_ = false;
  }

  // Everything the results area shows but the rows; none when it cannot be told (actions or a
  // banner without a key) or there is no table.
  struct Frame {
    std::string countLabel;
    std::optional<std::string> subtitle;
    std::optional<std::string> footnote;
    bool dim = false;
    std::string tableKey;
    std::vector<std::string> columns;
    bool dark = false;
    std::string headerKey;
    std::size_t actions = 0;
    bool banner = false;
    std::optional<std::chrono::system_clock::time_point> staleSince;
    bool stale = false;
    bool operator==(const Frame&) const = default;
  };
  std::optional<Frame> frameOf(const DeskScanResults<T>& r) const {
    if ((!r.actions.empty() || r.banner != nullptr) && r.headerKey.empty()) return std::nullopt;
    std::optional<std::size_t> count;
    if (r.rows) count = r.rows->size();
    if (deskScanContent(count, r.loading, r.error.has_value()) != DeskScanContent::table) {
      return std::nullopt;
    }
    Frame f{.countLabel = r.countLabel(*count),
            .subtitle = r.subtitle,
            .footnote = r.footnote,
            .dim = r.refreshing && *count > 0,
            .tableKey = r.tableKey,
            .dark = AppColors::isDark(),
            .headerKey = r.headerKey,
            .actions = r.actions.size(),
            .banner = r.banner != nullptr,
            .staleSince = r.asOf,
            .stale = r.error.has_value()};
    for (const auto& c : r.columnsFor(tableWidth_)) f.columns.push_back(c.label);
    return f;
  }

  // The results area shown, with `r`'s rows in its table, when `r` differs from what it shows
  // only in its rows; else none. The actions and banner `r` brings are not needed then.
  Gtk::Widget* keepResults(ui::BuildContext& c, const DeskScanResults<T>& r) {
    Gtk::Widget* area = shownArea_.get();
    DeskTableView* view = shownTable_.get();
    if (area == nullptr || view == nullptr || area->get_parent() != c.region() || !shownFrame_) {
      return nullptr;
    }
    const std::optional<Frame> frame = frameOf(r);
    if (!frame || shownKey_ != r.tableKey) return nullptr;
    // A new count (a search narrowed the rows) or footnote is shown in the labels shown.
    Frame same = *frame;
    same.countLabel = shownFrame_->countLabel;
    same.footnote = shownFrame_->footnote;
    if (!(same == *shownFrame_)) return nullptr;
    Gtk::Label* title = frame->countLabel == shownFrame_->countLabel
                            ? nullptr
                            : ui::labelWithText(area, shownFrame_->countLabel);
    Gtk::Label* foot = shownFoot_.get();
    Gtk::Widget* footGap = shownFootGap_.get();
    if ((title == nullptr && frame->countLabel != shownFrame_->countLabel) ||
        (frame->footnote != shownFrame_->footnote && (foot == nullptr || footGap == nullptr))) {
      return nullptr;
    }
    if (title != nullptr) ui::setText(title, frame->countLabel);
    if (frame->footnote != shownFrame_->footnote) {
      ui::setText(foot, frame->footnote.value_or(""));
      foot->set_visible(frame->footnote.has_value());
      footGap->set_visible(frame->footnote.has_value());
    }
    shownFrame_ = frame;
    for (Gtk::Widget* w : r.actions) {
      if (w != nullptr && w->get_parent() == nullptr) ui::discardNow(w);
    }
    if (r.banner != nullptr && r.banner->get_parent() == nullptr) ui::discardNow(r.banner);
    DeskTable<T>::setRows(view, *r.rows, shownSelection_ != selected_);
    shownSelection_ = selected_;
    return area;
  }

  Gtk::Widget* resultsArea(ui::BuildContext& ctx, const DeskScanResults<T>& r) {
    const DeskPalette& p = DeskPalette::of();
    std::optional<std::size_t> count;
    if (r.rows) count = r.rows->size();
    const DeskScanContent content = deskScanContent(count, r.loading, r.error.has_value());
    std::string countLabel;
    Gtk::Widget* body = nullptr;
    switch (content) {
      case DeskScanContent::skeleton:
        body = DeskSkeleton::rows(12, 44);
        break;
      case DeskScanContent::error:
        body = ui::center(DeskError{.onRetry = r.onRetry}.build());
        break;
      case DeskScanContent::emptyBefore:
        body =
            ui::center((r.emptyBefore ? *r.emptyBefore
                                      : DeskEmpty{.icon = "scan-search", .title = "Ready to scan"})
                           .build());
        break;
      case DeskScanContent::emptyAfter:
        body = ui::center(
            (r.emptyAfter ? *r.emptyAfter : DeskEmpty{.icon = "search-x", .title = r.countLabel(0)})
                .build());
        break;
      case DeskScanContent::table:
        countLabel = r.countLabel(*count);
        body = table(ctx, r);
        break;
    }
    ui::Children parts{DeskResultsHeader{.title = countLabel,
                                         .subtitle = countLabel.empty() ? std::nullopt : r.subtitle,
                                         .actions = r.actions}
                           .build()};
    if (content == DeskScanContent::table && r.error) {
      parts.push_back(DeskStale{.asOf = r.asOf, .onRetry = r.onRetry}.build());
      parts.push_back(ui::gap(12));
    }
    if (r.banner != nullptr) {
      parts.push_back(r.banner);
      parts.push_back(ui::gap(12));
    }
    // A refresh over rows shown dims them and runs a bar along the card's top; the rows fade
    // back in when it ends.
    const bool dim = r.refreshing && count && *count > 0;
    auto* inner = ui::column({dim ? DeskRefreshBar{}.build() : nullptr, ui::expanded(body)});
    if (dim != wasDim_) deskFadeOpacity(*inner, dim ? 1.0 : 0.55, dim ? 0.55 : 1.0);
    if (dim && dim == wasDim_) inner->set_opacity(0.55);
    wasDim_ = dim;
    auto* card = ui::box(
        inner, BoxStyle{.color = p.surface,
                        .radius = Corners(12),
                        .border = Border{1, p.border},
                        .shadows = p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 0.6)});
    card->set_name("scan-results");
    parts.push_back(ui::expanded(card));
    // The footnote's place is there without one (hidden), so that one coming or going with a
    // search keeps the results shown.
    Gtk::Widget* footGap = ui::gap(8);
    Gtk::Widget* foot = ui::text(r.footnote.value_or(""), DeskText::caption(p));
    footGap->set_visible(r.footnote.has_value());
    foot->set_visible(r.footnote.has_value());
    foot->set_no_show_all(true);
    footGap->set_no_show_all(true);
    parts.push_back(footGap);
    parts.push_back(foot);
    shownFoot_.set(dynamic_cast<Gtk::Label*>(foot));
    shownFootGap_.set(footGap);
    return ui::column(parts);
  }

  Gtk::Widget* table(ui::BuildContext& /*ctx*/, const DeskScanResults<T>& r) {
    if (tableKey_ != r.tableKey) {
      place_ = {};
      tableKey_ = r.tableKey;
    }
    auto alive = alive_;
    auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    holder->show();
    anchor_ = holder;
    // The table shown is kept only for the same columns (a reply of another signal or timeframe
    // can bring other columns under the same key) and the same theme (its cells keep the colours
    // they were drawn in).
    std::vector<std::string> columns;
    for (const auto& c : r.columnsFor(tableWidth_)) columns.push_back(c.label);
    DeskTableView* view = shownTable_.get();
    if (live_ && view != nullptr && shownKey_ == r.tableKey && shownColumns_ == columns &&
        shownDark_ == AppColors::isDark()) {
      // The same table in the new results: it moves into this build and takes the rows.
      if (auto* parent = dynamic_cast<Gtk::Container*>(view->get_parent())) parent->remove(*view);
      DeskTable<T>::setRows(view, *r.rows, shownSelection_ != selected_);
    } else {
      view = DeskTable<T>{.columns = r.columnsFor(tableWidth_),
                          .rows = *r.rows,
                          .onTap =
                              [this, alive](const T& row) {
                                if (*alive) onRowTap(row, anchor_);
                              },
                          .rowHeight = r.rowHeight,
                          .isSelected =
                              [this, alive, symbolOf = r.symbolOf](const T& row) {
                                return *alive && selected_ && symbolOf(row) == *selected_;
                              },
                          .sortState = place_.sort,
                          .scrollPlace = place_.scroll,
                          .keyOf = r.symbolOf,
                          .hold = place_.hold}
                 .build();
      view->set_vexpand(true);
      if (live_) {
        shownTable_.set(view);
        shownKey_ = r.tableKey;
        shownColumns_ = columns;
        shownDark_ = AppColors::isDark();
      }
    }
    shownSelection_ = selected_;
    holder->pack_start(*view, true, true);
    // The columns follow the card's width.
    holder->signal_size_allocate().connect([this, alive](Gtk::Allocation& a) {
      if (!*alive || a.get_width() <= 1) return;
      const double w = a.get_width();
      const auto& rr = fields_->results;
      const bool changed =
          rr.columnsFor && rr.columnsFor(w).size() != rr.columnsFor(tableWidth_).size();
      tableWidth_ = w;
      if (!changed) return;
      if (live_) {
        if (resultsAlive_.alive()) resultsRegion_->markDirty();
      } else if (page_ != nullptr) {
        page_->setState();
      }
    });
    return holder;
  }

  std::shared_ptr<TimerSource> timers_;
  SteadyNow now_;
  std::shared_ptr<bool> alive_;
  std::shared_ptr<Fields> fields_;
  ui::Page* page_ = nullptr;
  ProviderContainer* container_ = nullptr;
  DeskRowClickRule rule_;
  std::optional<std::string> selected_;
  std::optional<std::string> notified_;
  TimerSource::TimerId previewTimer_ = 0;
  bool wide_ = true;
  double tableWidth_ = 800;
  std::string tableKey_;
  // The key the rows last seen came under, and those rows (`keyByRows`).
  std::optional<std::string> rowsKey_;
  std::optional<std::vector<std::string>> keyedRows_;  // their stocks, in order
  bool rowsWaited_ = false;  // a scan was seen running since the key changed
  bool wasDim_ = false;      // the results were dimmed for a refresh when last built
  // The user's place in the table, kept across the page's rebuilds (a click, a scan, a push).
  DeskTablePlace place_;
  // The live form's fields and parts: the results' region, the table it shows (moved into each
  // build of the results while its key and columns hold) and what the inspector follows.
  std::shared_ptr<LiveFields> live_;
  ui::Region* resultsRegion_ = nullptr;
  LifetimeToken resultsAlive_;
  ui::detail::ShownWidget<DeskTableView> shownTable_;
  ui::detail::ShownWidget<Gtk::Widget> shownArea_;
  // The footnote of the area shown and the gap above it (hidden without one).
  ui::detail::ShownWidget<Gtk::Label> shownFoot_;
  ui::detail::ShownWidget<Gtk::Widget> shownFootGap_;
  std::optional<Frame> shownFrame_;
  std::string shownKey_;
  std::vector<std::string> shownColumns_;
  bool shownDark_ = false;
  std::optional<std::string> shownSelection_;
  Gtk::Widget* anchor_ = nullptr;
  ui::Observable<std::optional<std::string>> selection_;
  ui::Observable<std::uint64_t> inspected_;
  DeskHeldQuickView paneView_;                       // the inspector pane's
  ui::detail::ShownWidget<Gtk::Widget> paneDetail_;  // the detail region in it
  std::optional<T> inspectedRow_;
};

}  // namespace veltaro
