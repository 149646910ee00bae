#pragma once

// The frame every desktop discovery page stands on: the tool header with its status item and
// actions, an optional filter pane, the results body the page builds, and the inspector of the
// selected row beside the results (from 1040 px) or in a preview dialog 350 ms after a click
// (narrower). The page keeps one frame as a member, so the selection and the click timing
// survive its rebuilds, and builds it from a region that reads the page's data; a new selection
// rebuilds that region. The page owns its data and hands the frame the rows, a key per row and
// two builders, for the results body and for the inspector.

#include <gtk/gtk.h>
#include <gtkmm/box.h>
#include <gtkmm/widget.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/router/app_routes.h"
#include "app/core/state/async.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/discovery_frame/kit/disco_rules.h"
#include "app/features/discovery_frame/widgets/disco_kit.h"

namespace veltaro {

// What the results body gets from the frame: the selected row's key, and the one way to select.
template <typename T>
struct DiscoSelection {
  std::optional<std::string> selectedKey;
  std::function<std::string(const T&)> keyOf;
  std::function<void(const T&)> onTap;
  bool isSelected(const T& row) const { return selectedKey && keyOf && keyOf(row) == *selectedKey; }
};

// A candidate column of a fitted table.
template <typename T>
struct DiscoCol {
  DeskColumn<T> column;
  int priority = 0;     // 0: never dropped; the highest goes first
  double minWidth = 0;  // counted for a column without a fixed width
};

// The columns of `cols` that fit a results area `maxWidth` wide, with a 16 px spacer before a
// text column that follows a fixed one of at least 60 px.
template <typename T>
std::vector<DiscoFitSpec> discoSpecs(const std::vector<DiscoCol<T>>& cols) {
  std::vector<DiscoFitSpec> specs;
  for (const auto& c : cols) {
    specs.push_back({.width = c.column.width,
                     .numeric = c.column.numeric,
                     .priority = c.priority,
                     .minWidth = c.minWidth});
  }
  return specs;
}

// The least width of a table of `cols` (the columns never dropped, whole).
template <typename T>
double discoLeastWidth(const std::vector<DiscoCol<T>>& cols) {
  return discoLeastWidth(discoSpecs(cols));
}

template <typename T>
std::vector<DeskColumn<T>> discoFit(double maxWidth, const std::vector<DiscoCol<T>>& cols) {
  const std::vector<DiscoFitSpec> specs = discoSpecs(cols);
  std::vector<DeskColumn<T>> out;
  for (const DiscoFitted& f : discoFitIndices(maxWidth, specs)) {
    if (f.gapBefore) {
      out.push_back(DeskColumn<T>{
          .label = "", .width = kDiscoGap, .cell = DeskCellFn<T>([](const T&) -> Gtk::Widget* {
                                             return ui::gap(0);
                                           })});
    }
    // The width a flexible column that is never dropped was counted with is its least: the
    // table scrolls sideways rather than press it narrower. A column that may be dropped was
    // kept because it fits, and keeps no room beyond its content.
    DeskColumn<T> column = cols[f.index].column;
    if (!column.width && cols[f.index].priority == 0) {
      column.min = std::max(column.min, cols[f.index].minWidth);
    }
    out.push_back(std::move(column));
  }
  return out;
}

template <typename T>
class DiscoFrame {
 public:
  using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;
  using Inspector =
      std::function<Gtk::Widget*(ui::BuildContext&, const T&, std::function<void()> close)>;

  struct Fields {
    std::string title;
    Gtk::Widget* icon = nullptr;
    Gtk::Widget* headerTrailing = nullptr;
    ui::Children actions;
    ui::Children filters;
    Gtk::Widget* filterFooter = nullptr;
    std::optional<std::vector<T>> rows;
    std::function<std::string(const T&)> keyOf;
    std::function<Gtk::Widget*(ui::BuildContext&, const DiscoSelection<T>&)> tableBuilder;
    Inspector inspector;
    bool loading = false;
    std::function<void(const T&)> onOpen;  // none: the stock detail of the row's key
    // The least width of the results table (`discoLeastWidth` of its columns): the panes beside
    // it give way before it is cut. 0: any width will do.
    double leastTable = 0;
  };

  // A results table of a page: its columns fitted to its width on every layout pass.
  struct Table {
    std::string key;  // a new key starts a fresh table (its sort and scroll)
    std::vector<DiscoCol<T>> columns;
    std::vector<T> rows;
    double rowHeight = 44;
    bool shrinkWrap = false;
    double hPadding = 12;
  };

  explicit DiscoFrame(
      std::shared_ptr<TimerSource> timers = TimerSource::app(),
      SteadyNow now = [] { return std::chrono::steady_clock::now(); })
      : timers_(std::move(timers)), now_(std::move(now)), alive_(std::make_shared<bool>(true)) {}
  ~DiscoFrame() { dispose(); }
  DiscoFrame(const DiscoFrame&) = delete;
  DiscoFrame& operator=(const DiscoFrame&) = delete;

  void dispose() {
    *alive_ = false;
    cancelPreview();
  }

  const std::optional<std::string>& selectedKey() const { return selected_; }
  bool wide() const { return wide_; }
  // A pointer release over the results: the next activation within 500 ms is a click.
  void pointerReleased() { rule_.pointerUp(now_()); }

  Gtk::Widget* build(ui::BuildContext& ctx, Fields fields) {
    *alive_ = true;
    ctx.watch(version_);
    fields_ = std::make_shared<Fields>(std::move(fields));
    container_ = &ctx.container();
    page_ = ctx.page();
    const T* row = selectedRow();
    DiscoSelection<T> selection{
        .selectedKey = row ? std::optional<std::string>(fields_->keyOf(*row)) : std::nullopt,
        .keyOf = fields_->keyOf,
        .onTap = [this, alive = alive_](const T& r) {
          if (*alive) tap(r);
        }};
    Gtk::Widget* detail = nullptr;
    if (row != nullptr) {
      detail = fields_->inspector(ctx, *row, {});
      if (detail != nullptr) detail->set_name("disco-inspector-" + fields_->keyOf(*row));
    } else if (fields_->loading) {
      detail = discoInspectorSkeleton();
    }
    const DiscoPanes panes =
        discoPanes(frameWidth_ > 1 ? frameWidth_ : kDeskSideInspectorFrom, fields_->leastTable);
    panes_ = panes;
    DeskToolLayout layout{.title = fields_->title,
                          .icon = fields_->icon,
                          .actions = fields_->actions,
                          .headerTrailing = fields_->headerTrailing,
                          .filters = fields_->filters,
                          .filterFooter = fields_->filterFooter,
                          .bodyPadding = Insets::only(16, 20, 20, 20),
                          .detail = detail,
                          .detailWidth = 360,
                          // Shown exactly when the panes give it room.
                          .detailMinWidth = panes.inspector ? 0 : 1e9,
                          .sideWidth = panes.side,
                          .showFilters = !fields_->filters.empty()};
    // The split this build lays out is known before the results are built: a table fits the
    // room it will get (say beside an inspector that opens now), not the room it had last.
    shape_ = layout.splitShape();
    layout.body = fields_->tableBuilder ? fields_->tableBuilder(ctx, selection) : nullptr;
    auto* root = layout.build();
    root->signal_size_allocate().connect([this, alive = alive_](Gtk::Allocation& a) {
      if (!*alive || a.get_width() <= 1) return;
      frameWidth_ = a.get_width();
      const DiscoPanes panes = discoPanes(frameWidth_, fields_->leastTable);
      const bool wide = panes.inspector;
      if (wide == wide_ && panes == panes_) return;
      wide_ = wide;
      later([this] { version_.set(version_.value() + 1); });
    });
    g_object_set_data(G_OBJECT(root->gobj()), "disco-frame-root", GINT_TO_POINTER(1));
    return root;
  }

  // The page's results table, with the selection's taps and marks; its columns follow the width
  // it is given.
  Gtk::Widget* table(const Table& spec, const DiscoSelection<T>& selection) {
    if (tableKey_ != spec.key) {
      place_ = {};
      tableKey_ = spec.key;
    }
    auto cols = std::make_shared<std::vector<DiscoCol<T>>>(spec.columns);
    const auto fitted = discoFit(roomForTable(), *cols);
    shownColumns_ = fitted.size();
    auto* view =
        DeskTable<T>{.columns = fitted,
                     .rows = spec.rows,
                     .onTap = selection.onTap,
                     .rowHeight = spec.rowHeight,
                     .shrinkWrap = spec.shrinkWrap,
                     .isSelected = [selection](const T& r) { return selection.isSelected(r); },
                     .hPadding = spec.hPadding,
                     .sortState = place_.sort,
                     .scrollPlace = place_.scroll,
                     .keyOf = fields_->keyOf,
                     .hold = place_.hold}
            .build();
    view->set_vexpand(!spec.shrinkWrap);
    auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    holder->show();
    holder->pack_start(*view, !spec.shrinkWrap, !spec.shrinkWrap);
    const std::size_t shown = fitted.size();
    holder->signal_size_allocate().connect(
        [this, alive = alive_, cols, shown, holder, shape = shape_](Gtk::Allocation& a) {
          if (!*alive || a.get_width() <= 1) return;
          tableWidth_ = a.get_width();
          // The frame is laid out before the table inside it: its width is this pass's.
          tableFrameWidth_ = frameWidthOver(holder);
          tableShape_ = shape;
          if (discoFit(tableWidth_, *cols).size() == shown) return;
          later([this] { version_.set(version_.value() + 1); });
        });
    return holder;
  }
  double tableWidth() const { return tableWidth_; }
  // The columns of the last table built (with the spacers among them).
  std::size_t shownColumns() const { return shownColumns_; }

  // What activating a row does (the table's tap, a pick stat; tests call it directly too).
  void tap(const T& row) {
    if (GdkEvent* e = gtk_get_current_event()) {
      if (e->type == GDK_BUTTON_RELEASE) rule_.pointerUp(now_());
      gdk_event_free(e);
    }
    const std::string key = fields_->keyOf(row);
    const auto out = rule_.tap(key, now_(), wide_, selected_);
    if (out.selectionChanged) version_.set(version_.value() + 1);
    if (out.open) {
      open(row);
      return;
    }
    if (out.preview) {
      cancelPreview();
      Gtk::Widget* anchor = page_ != nullptr ? page_->host() : nullptr;
      previewTimer_ = timers_->startTimer(kPreview, [this, alive = alive_, row, anchor] {
        if (!*alive) return;
        previewTimer_ = 0;
        showPreview(row, anchor);
      });
    }
  }

  // Pages ask for a fresh layout (a view switch that changes what the keys stand for).
  void rebuild() { version_.set(version_.value() + 1); }

  // The dimming fade of one part of the page (`slot` names it), kept across rebuilds so that a
  // part built anew while it fades goes on from where it stood (`DiscoDim::fade`).
  std::shared_ptr<ui::CarriedTween> fade(const std::string& slot) {
    auto& tween = fades_[slot];
    if (!tween) tween = std::make_shared<ui::CarriedTween>(kDiscoDimMs, Curve::easeInOut);
    return tween;
  }

 private:
  static constexpr std::chrono::milliseconds kPreview{350};

  void later(std::function<void()> fn) {
    postToMainLoop([alive = alive_, fn = std::move(fn)] {
      if (*alive) fn();
    });
  }

  // The width of the frame a table stands in (0: in none yet).
  static double frameWidthOver(Gtk::Widget* w) {
    for (; w != nullptr; w = w->get_parent()) {
      if (g_object_get_data(G_OBJECT(w->gobj()), "disco-frame-root") != nullptr)
        return w->get_allocated_width();
    }
    return 0;
  }

  // The width the table of this build gets: the last table's, by as much as the results area
  // of this build's split at the frame's width differs from the area that table had.
  double roomForTable() const {
    if (frameWidth_ <= 1 || tableFrameWidth_ <= 1) return tableWidth_;
    const double body = deskSplitLayout(frameWidth_, shape_).body;
    const double was = deskSplitLayout(tableFrameWidth_, tableShape_).body;
    return std::max(1.0, tableWidth_ + body - was);
  }

  const T* selectedRow() const {
    if (!fields_->rows) return nullptr;
    std::vector<std::string> keys;
    keys.reserve(fields_->rows->size());
    for (const T& r : *fields_->rows) keys.push_back(fields_->keyOf(r));
    const auto at = discoSelectedIndex(keys, selected_, wide_);
    return at ? &(*fields_->rows)[*at] : nullptr;
  }

  void cancelPreview() {
    if (previewTimer_ != 0) timers_->cancelTimer(previewTimer_);
    previewTimer_ = 0;
  }

  void open(const T& row) {
    cancelPreview();
    if (fields_->onOpen) {
      fields_->onOpen(row);
      return;
    }
    StockDetailRoute route;
    route.symbol = fields_->keyOf(row);
    route.push();
  }

  void showPreview(const T& row, Gtk::Widget* anchor) {
    if (anchor == nullptr) return;
    ProviderContainer* c = container_;
    auto fields = fields_;
    showDeskSheetDialog(
        anchor,
        [c, row, fields](ui::ModalRef modal) -> Gtk::Widget* {
          ui::BuildContext root(c, nullptr, nullptr, nullptr);
          return fields->inspector(root, row, [modal]() mutable { modal.close(); });
        },
        DeskSheetDialogOptions{.fixedHeight = true, .heightFactor = 0.86, .maxWidth = 400});
  }

  std::shared_ptr<TimerSource> timers_;
  SteadyNow now_;
  std::shared_ptr<bool> alive_;
  std::shared_ptr<Fields> fields_;
  ProviderContainer* container_ = nullptr;
  ui::Page* page_ = nullptr;
  DiscoClickRule rule_;
  std::optional<std::string> selected_;
  TimerSource::TimerId previewTimer_ = 0;
  bool wide_ = true;
  double tableWidth_ = 900;
  double frameWidth_ = 0;       // the frame's last allocation
  DiscoPanes panes_;            // the panes of the last build
  DeskSplitShape shape_;        // the split of the build under way
  double tableFrameWidth_ = 0;  // the frame's width when the table was last laid out
  DeskSplitShape tableShape_;   // and the split it stood in
  std::size_t shownColumns_ = 0;
  std::string tableKey_;
  DeskTablePlace place_;
  ui::Observable<std::uint64_t> version_;
  std::map<std::string, std::shared_ptr<ui::CarriedTween>> fades_;
};

}  // namespace veltaro
