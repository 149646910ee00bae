#pragma once

// The frame every desktop scanner page is laid out on: a header with the freshness pill and a
// refresh action, the filter pane, the results table with its loading, error and empty states,
// and the selected stock in an inspector pane (from 1180 px) or a preview dialog (narrower).
// The page keeps one frame as a member (its selection and click timing survive rebuilds) and
// hands it the page's fields on every build.

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/widget.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/router/app_routes.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/desk_scanners/kit/desk_scan_rules.h"
#include "app/features/market/widgets/desk_stock_quick_view.h"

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

template <typename T>
struct DeskScanResults {
  std::optional<std::vector<T>> rows;  // none: nothing scanned yet
  bool loading = false;
  bool refreshing = false;
  std::optional<std::string> error;
  std::function<void()> onRetry;
  std::optional<DeskEmpty> emptyBefore;
  std::optional<DeskEmpty> emptyAfter;
  std::function<std::string(std::size_t)> countLabel;
  std::optional<std::string> subtitle;
  ui::Children actions;
  Gtk::Widget* banner = nullptr;
  std::optional<std::string> footnote;
  std::function<std::vector<DeskColumn<T>>(double width)> columnsFor;
  std::function<std::string(const T&)> symbolOf;
  std::string tableKey;
  std::function<Gtk::Widget*(ui::BuildContext&, const T&)> detail;
  std::string detailTitle = "Signal";
  std::function<void(const T&)> onChart;
  std::string chartLabel = "Indicator chart";
  std::function<void(const T&)> onOpen;
  std::function<void(const T&)> onSelected;
  double rowHeight = 44;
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
    fields_ = std::make_shared<Fields>(std::move(fields));
    page_ = ctx.page();
    container_ = &ctx.container();
    syncSelection();
    const DeskScanResults<T>& r = fields_->results;
    ui::Children actions = fields_->actions;
    if (fields_->onRefresh) {
      actions.push_back(DeskIconButton{.icon = "refresh-cw",
                                       .onPressed = fields_->onRefresh,
                                       .tooltip = "Refresh",
                                       .size = 32,
                                       .iconSize = 17}
                            .build());
    }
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
      if (page_ != nullptr) page_->setState();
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

  Gtk::Widget* inspectorFor(ui::BuildContext& ctx, const T& row, std::function<void()> onClose) {
    const auto& r = fields_->results;
    Gtk::Widget* extra = nullptr;
    if (r.detail || r.onChart) {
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
      extra = ui::column(parts);
    }
    auto* view =
        DeskStockQuickView{
            .symbol = r.symbolOf(row),
            .extra = extra,
            .extraTitle = r.detail ? std::optional<std::string>(r.detailTitle) : std::nullopt,
            .onClose = std::move(onClose)}
            .build(ctx);
    view->set_name("scan-inspector-" + r.symbolOf(row));
    return view;
  }

  Gtk::Widget* inspector(ui::BuildContext& ctx) {
    if (const T* row = selectedRow()) return inspectorFor(ctx, *row, {});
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
    if (r.banner != nullptr) {
      parts.push_back(r.banner);
      parts.push_back(ui::gap(12));
    }
    const bool dim = r.refreshing && count && *count > 0;
    auto* inner = ui::column(
        {dim ? ui::box(nullptr, BoxStyle{.color = DeskPalette::brandGreen, .minHeight = 2})
             : nullptr,
         ui::expanded(body)});
    if (dim) inner->set_opacity(0.55);
    auto* card = ui::box(
        inner, BoxStyle{.color = p.surface,
                        .radius = Corners(12),
                        .border = Border{1, p.border},
                        .shadows = p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 0.6)});
    card->set_name("scan-results");
    parts.push_back(ui::expanded(card));
    if (r.footnote) {
      parts.push_back(ui::gap(8));
      parts.push_back(ui::text(*r.footnote, DeskText::caption(p)));
    }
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
    auto* view =
        DeskTable<T>{.columns = r.columnsFor(tableWidth_),
                     .rows = *r.rows,
                     .onTap =
                         [this, alive, holder](const T& row) {
                           if (*alive) onRowTap(row, holder);
                         },
                     .rowHeight = r.rowHeight,
                     .isSelected = [sel = selected_, symbolOf = r.symbolOf](
                                       const T& row) { return sel && symbolOf(row) == *sel; },
                     .sortState = place_.sort,
                     .scrollPlace = place_.scroll}
            .build();
    view->set_vexpand(true);
    holder->pack_start(*view, true, true);
    // The columns follow the card's width.
    holder->signal_size_allocate().connect([this, alive](Gtk::Allocation& a) {
      if (!*alive || a.get_width() <= 1) return;
      const double w = a.get_width();
      const auto& rr = fields_->results;
      const bool changed =
          rr.columnsFor && rr.columnsFor(w).size() != rr.columnsFor(tableWidth_).size();
      tableWidth_ = w;
      if (changed && page_ != nullptr) page_->setState();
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
  // The user's place in the table, kept across the page's rebuilds (a click, a scan, a push).
  DeskTablePlace place_;
};

}  // namespace veltaro
