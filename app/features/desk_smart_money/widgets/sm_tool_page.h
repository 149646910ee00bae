#pragma once

// The frame every desktop smart-money tool is laid out on: the header with the data-date pill
// and the refresh action, the filter pane, the summary strip, the results header with its
// search box, the table with its loading, error and empty states, and the selected row in an
// inspector pane (from 1040 px) or a quick-look dialog (narrower). A view keeps one frame as a
// member (its search, selection and click memory survive rebuilds) and hands it its fields on
// every build. Typing, a click and a live push reach the table shown in place (its rows, prices and
// selection) and rebuild only the inspector.

#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/container.h>
#include <gtkmm/label.h>

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/router/app_routes.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/desk_smart_money/kit/sm_kit_rules.h"
#include "app/features/desk_smart_money/kit/sm_stocks.h"
#include "app/features/desk_smart_money/widgets/sm_cells.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"

namespace veltaro {

using SmStocksPtr = std::shared_ptr<const SmStocksBySymbol>;

template <typename T>
struct SmToolFields {
  std::string title;
  Gtk::Widget* icon = nullptr;
  std::optional<DeskFreshness> freshness;
  ui::Children actions;
  ui::Children filters;
  bool loading = false;
  std::optional<std::string> error;
  std::function<void()> onRetry;
  std::vector<T> rows;
  // The columns for the table's width; the live stocks are those of the build.
  std::function<std::vector<DeskColumn<T>>(double width, const SmStocksPtr& stocks)> columnsFor;
  std::function<std::string(const T&)> keyOf;
  std::function<std::string(const T&)> symbolOf;
  std::function<std::string(const T&, const SmStocksBySymbol&)> searchTextOf;
  std::string searchHint = "Stock";
  std::function<std::string(std::size_t shown, std::size_t total)> countLabel;
  std::optional<std::string> initialSort;
  double rowHeight = 44;
  // The summary strip, shown only when the data is ready: figures of the rows alone, built with
  // the page (a live push leaves it as it is).
  std::function<Gtk::Widget*()> summary;
  // A footer under the table (the flow tool's load-more row).
  Gtk::Widget* loadMore = nullptr;
  // Every scroll of the table: its offset and the largest offset.
  std::function<void(double offset, double maxOffset)> onScroll;
  std::function<std::string(const T&)> inspectorTitleOf;
  std::function<Gtk::Widget*(ui::BuildContext&, const T&, std::function<void(const T&)> select)>
      inspectorExtra;
  std::string emptyLabel;
  std::string emptyIcon = "inbox";
};

template <typename T>
class SmToolPage {
 public:
  using SteadyNow = std::function<SmTapMemory::Clock::time_point()>;
  explicit SmToolPage(SteadyNow now = [] { return TimerSource::app()->now(); })
      : now_(std::move(now)), alive_(std::make_shared<bool>(true)) {}
  ~SmToolPage() { *alive_ = false; }
  SmToolPage(const SmToolPage&) = delete;
  SmToolPage& operator=(const SmToolPage&) = delete;

  const std::optional<std::string>& selectedKey() const { return selectedKey_; }
  const std::string& query() const { return query_.value(); }
  bool wide() const { return wide_; }

  Gtk::Widget* build(ui::BuildContext& ctx, SmToolFields<T> fields) {
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
    shownTable_ = {};
    fields_ = std::make_shared<SmToolFields<T>>(std::move(fields));
    page_ = ctx.page();
    container_ = &ctx.container();
    const bool ready = !fields_->loading && !fields_->error;
    auto alive = alive_;

    ui::Children body;
    if (ready && fields_->summary) {
      if (Gtk::Widget* strip = fields_->summary()) body.push_back(ui::column({strip, ui::gap(14)}));
    }
    Gtk::Widget* title = ui::consumer(ctx, [this, alive](ui::BuildContext& c) -> Gtk::Widget* {
      c.watch(query_);
      const DeskPalette& p = DeskPalette::of();
      std::string text;
      if (fields_->loading) {
        text = "Loading";
      } else if (!fields_->error && fields_->countLabel) {
        const auto& stocks = c.read(smStocksBySymbolProvider);
        text = fields_->countLabel(visible(stocks).size(), fields_->rows.size());
      }
      return ui::text(text, DeskText::title(p).size(14), {.maxLines = 1});
    });
    body.push_back(DeskResultsHeader{.leading = title, .actions = {searchBox(ready, ctx)}}.build());
    Gtk::Widget* panel = nullptr;
    if (fields_->loading) {
      panel = DeskSkeleton::rows(14, 44);
    } else if (fields_->error) {
      panel = ui::center(DeskError{.onRetry = fields_->onRetry}.build());
    } else {
      panel = ui::consumer(ctx, [this, alive](ui::BuildContext& c) -> Gtk::Widget* {
        c.watch(query_);
        c.watch(selection_);
        return table(c, c.watch(smStocksBySymbolProvider));
      });
      tableRegion_ = static_cast<ui::Region*>(panel);
      tableAlive_ = tableRegion_->lifetime();
    }
    auto* card = smTablePanel(panel);
    card->set_name("sm-results");
    body.push_back(ui::expanded(card));
    if (fields_->loadMore != nullptr) body.push_back(fields_->loadMore);

    Gtk::Widget* detail = ui::consumer(ctx, [this, alive](ui::BuildContext& c) -> Gtk::Widget* {
      c.watch(query_);
      c.watch(selection_);
      if (fields_->error) return ui::box(nullptr, BoxStyle{});
      if (fields_->loading) return smInspectorHint(true);
      const auto& stocks = c.read(smStocksBySymbolProvider);
      const T* row = selected(stocks);
      if (row == nullptr) return smInspectorHint(false);
      return inspectorFor(
          c, *row,
          [this, alive](const T& other) {
            if (*alive) select(other);
          },
          {}, &inspected_);
    });

    ui::Children actions = fields_->actions;
    auto* root =
        DeskToolLayout{.title = fields_->title,
                       .icon = fields_->icon,
                       .actions = actions,
                       .headerTrailing = fields_->freshness ? fields_->freshness->build() : nullptr,
                       .filters = fields_->filters,
                       .body = ui::column(body),
                       .detail = detail,
                       .detailWidth = 360,
                       .detailMinWidth = kDeskSideInspectorFrom,
                       .sideWidth = 264,
                       .showFilters = !fields_->filters.empty()}
            .build();
    root->signal_size_allocate().connect([this, alive](Gtk::Allocation& a) {
      if (*alive && a.get_width() > 1) wide_ = a.get_width() >= kDeskSideInspectorFrom;
    });
    return root;
  }

  // What a click on a row does (the table's tap; tests call it directly too).
  void onRowTap(const T& row) {
    const std::string key = fields_->keyOf(row);
    if (taps_.tap(key, now_())) {
      StockDetailRoute route;
      route.symbol = fields_->symbolOf(row);
      route.push();
      return;
    }
    select(row);
    if (!wide_) openQuickLook(row);
  }

 private:
  std::vector<std::size_t> visible(const SmStocksBySymbol& stocks) const {
    std::vector<std::string> texts;
    texts.reserve(fields_->rows.size());
    for (const T& r : fields_->rows) {
      texts.push_back(fields_->searchTextOf ? fields_->searchTextOf(r, stocks)
                                            : fields_->symbolOf(r));
    }
    return smVisibleRows(texts, smSearchQuery(query_.value()));
  }

  const T* selected(const SmStocksBySymbol& stocks) const {
    if (fields_->loading || fields_->error) return nullptr;
    std::vector<std::string> keys;
    keys.reserve(fields_->rows.size());
    for (const T& r : fields_->rows) keys.push_back(fields_->keyOf(r));
    const auto at = smSelectedRow(keys, visible(stocks), selectedKey_, wide_);
    return at ? &fields_->rows[*at] : nullptr;
  }

  void select(const T& row) {
    selectedKey_ = fields_->keyOf(row);
    selection_.set(selection_.value() + 1);
  }

  Gtk::Widget* searchBox(bool ready, ui::BuildContext& ctx) {
    if (!search_) search_ = std::make_shared<TextController>(query_.value());
    auto alive = alive_;
    // The clear mark follows the query in a region of its own: the field is never rebuilt by
    // its own text.
    Gtk::Widget* clear = ui::consumer(ctx, [this, alive](ui::BuildContext& c) -> Gtk::Widget* {
      if (c.watch(query_).empty()) return nullptr;
      const DeskPalette& p = DeskPalette::of();
      return deskHover(ui::icon("x", 14, p.textMuted), DeskHoverOptions{.onTap =
                                                                            [this, alive] {
                                                                              if (!*alive) return;
                                                                              search_->setText("");
                                                                              query_.set("");
                                                                            },
                                                                        .borderRadius = Corners(4),
                                                                        .tooltip = "Clear",
                                                                        .name = "sm-search-clear"});
    });
    auto* field = DeskSearchField{.controller = search_,
                                  .hint = fields_->searchHint,
                                  .onChanged =
                                      [this, alive](const std::string& text) {
                                        if (*alive) query_.set(text);
                                      },
                                  .readOnly = !ready,
                                  .trailing = clear,
                                  .height = 30,
                                  .name = "sm-search"}
                      .build();
    auto* box = ui::sized(field, 200, 30);
    box->set_sensitive(ready);
    // It fades over 120 ms, carried across rebuilds so a box built part-way goes on from there.
    ui::fadeOpacity(*box, *searchFade_, ready ? 1.0 : 0.45);
    return box;
  }

  // The table, built once for its columns and sort: a push, a new query or another pick give the
  // table shown its new rows, prices and selection in place, so its scroll, hover and a press
  // under way stay.
  Gtk::Widget* table(ui::BuildContext& c, const SmStocksBySymbol& stocks) {
    auto alive = alive_;
    std::vector<T> shown;
    for (std::size_t i : visible(stocks)) shown.push_back(fields_->rows[i]);
    const T* sel = selected(stocks);
    const std::optional<std::string> selKey =
        sel ? std::optional<std::string>(fields_->keyOf(*sel)) : std::nullopt;
    ShownTable& t = shownTable_;
    // An empty result names the query. Another query that still finds nothing names the new one
    // in the message shown (a keystroke builds no table); one emptied or typed anew while
    // nothing is found has another icon, and the message is built again with the table.
    // The title is found by the table's empty state as it builds (it may build after the next
    // key): until then the query it names is read when it does.
    Gtk::Label* emptyTitle = nullptr;
    bool keep = true;
    if (t.shownEmpty && shown.empty() && t.query && *t.query != query_.value()) {
      keep = smSearchQuery(*t.query).empty() == smSearchQuery(query_.value()).empty();
      if (keep && t.emptyTitle) emptyTitle = t.emptyTitle->get();
    }
    if (t.holder != nullptr && t.holder->get_parent() == c.region() && keep) {
      // The columns' cells read the live stocks held here: new stocks are seen by every cell.
      *t.stocks = stocks;
      *t.selected = selKey;
      if (labelsOf(fields_->columnsFor(tableWidth_, t.stocks)) == t.labels) {
        // Read by the empty state the table builds when the rows run out.
        *t.query = query_.value();
        if (emptyTitle != nullptr)
          ui::setText(emptyTitle, smEmptyTitle(fields_->emptyLabel, *t.query));
        t.shownEmpty = shown.empty();
        // Every shown row is bound again (its prices are not in the row); a cell whose key is
        // the one shown stays, and a row the pointer rests on keeps its place.
        DeskTable<T>::setRows(t.view, std::move(shown), true);
        return t.holder;
      }
    }
    t = {};
    t.stocks = std::make_shared<SmStocksBySymbol>(stocks);
    t.selected = std::make_shared<std::optional<std::string>>(selKey);
    t.query = std::make_shared<std::string>(query_.value());
    t.shownEmpty = shown.empty();
    const SmStocksPtr live = t.stocks;
    const auto columns = fields_->columnsFor(tableWidth_, live);
    t.labels = labelsOf(columns);
    std::optional<int> sortIndex;
    if (fields_->initialSort) {
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].label == *fields_->initialSort) {
          sortIndex = static_cast<int>(i);
          break;
        }
      }
    }
    // Another set of columns (the table narrower or wider) keeps the person's place: the
    // scroll, the order held under a resting pointer and the sort (on its column, found by its
    // title).
    auto* view =
        DeskTable<T>{.columns = columns,
                     .rows = shown,
                     .onTap =
                         [this, alive](const T& row) {
                           if (*alive) onRowTap(row);
                         },
                     .rowHeight = fields_->rowHeight,
                     .initialSort = sortIndex,
                     .initialAscending = false,
                     .isSelected = [keyOf = fields_->keyOf, selKey = t.selected](
                                       const T& row) { return *selKey && keyOf(row) == **selKey; },
                     .empty =
                         [label = fields_->emptyLabel, icon = fields_->emptyIcon, query = t.query,
                          title = t.emptyTitle] {
                           const bool none = smSearchQuery(*query).empty();
                           const std::string text = smEmptyTitle(label, *query);
                           Gtk::Widget* shown = ui::center(DeskEmpty{
                               .icon = none ? icon : "search-x", .title = text, .compact = true}
                                                               .build());
                           title->set(ui::labelWithText(shown, text));
                           return shown;
                         },
                     .sortState = place_.sort,
                     .scrollPlace = place_.scroll,
                     .keyOf = fields_->keyOf,
                     .hold = place_.hold}
            .build();
    view->set_vexpand(true);
    view->set_name("sm-table");
    if (fields_->onScroll && view->list() != nullptr) {
      auto adj = view->list()->get_vadjustment();
      auto onScroll = fields_->onScroll;
      adj->signal_value_changed().connect(
          [adj, onScroll] { onScroll(adj->get_value(), adj->get_upper() - adj->get_page_size()); });
    }
    auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    holder->show();
    holder->pack_start(*view, true, true);
    anchor_ = holder;
    t.view = view;
    t.holder = holder;
    holder->signal_size_allocate().connect([this, alive, live](Gtk::Allocation& a) {
      if (!*alive || a.get_width() <= 1) return;
      const double w = a.get_width();
      const bool changed =
          fields_->columnsFor(w, live).size() != fields_->columnsFor(tableWidth_, live).size();
      tableWidth_ = w;
      if (changed && tableAlive_.alive()) tableRegion_->markDirty();
    });
    return holder;
  }

  static std::vector<std::string> labelsOf(const std::vector<DeskColumn<T>>& columns) {
    std::vector<std::string> out;
    out.reserve(columns.size());
    for (const auto& col : columns) out.push_back(col.label);
    return out;
  }

  // `held`: the pane's, which keeps its quick view as the row shown changes.
  Gtk::Widget* inspectorFor(ui::BuildContext& ctx, const T& row,
                            std::function<void(const T&)> select, std::function<void()> onClose,
                            DeskHeldQuickView* held = nullptr) {
    Gtk::Widget* extra =
        fields_->inspectorExtra ? fields_->inspectorExtra(ctx, row, std::move(select)) : nullptr;
    const std::string symbol = fields_->symbolOf(row);
    const DeskStockQuickView quick{
        .symbol = symbol,
        .extra = extra,
        .extraTitle = fields_->inspectorTitleOf
                          ? std::optional<std::string>(fields_->inspectorTitleOf(row))
                          : std::nullopt,
        .onClose = std::move(onClose)};
    Gtk::Widget* view = held != nullptr ? held->in(ctx, quick) : quick.build(ctx);
    view->set_name("sm-inspect-" + symbol);
    return view;
  }

  void openQuickLook(const T& row) {
    Gtk::Widget* context = page_ != nullptr && page_->host() != nullptr ? page_->host() : anchor_;
    if (context == nullptr) return;
    ProviderContainer* c = container_;
    auto alive = alive_;
    smShowQuickView(context, [this, c, row, alive](ui::ModalRef modal) -> Gtk::Widget* {
      ui::BuildContext root(c, nullptr, nullptr, nullptr);
      return inspectorFor(
          root, row,
          [this, alive, modal](const T& other) mutable {
            modal.close();
            if (!*alive) return;
            select(other);
            openQuickLook(other);
          },
          [modal]() mutable { modal.close(); });
    });
  }

  SteadyNow now_;
  std::shared_ptr<bool> alive_;
  std::shared_ptr<SmToolFields<T>> fields_;
  ui::Page* page_ = nullptr;
  ProviderContainer* container_ = nullptr;
  SmTapMemory taps_;
  std::optional<std::string> selectedKey_;
  ui::Observable<std::string> query_{std::string()};
  ui::Observable<std::uint64_t> selection_{0};
  std::shared_ptr<TextController> search_;
  std::shared_ptr<ui::CarriedTween> searchFade_ =
      std::make_shared<ui::CarriedTween>(120, Curve::easeInOut);
  bool wide_ = true;
  double tableWidth_ = 800;
  DeskTablePlace place_;
  // The table the table region shows (none before its first build and after the page's build).
  struct ShownTable {
    Gtk::Widget* holder = nullptr;
    DeskTableView* view = nullptr;
    std::shared_ptr<SmStocksBySymbol> stocks;              // what its cells read
    std::shared_ptr<std::optional<std::string>> selected;  // the key of the row shown selected
    std::shared_ptr<std::string> query;                    // for its empty state
    // The empty state's title, once built.
    std::shared_ptr<ui::detail::ShownWidget<Gtk::Label>> emptyTitle =
        std::make_shared<ui::detail::ShownWidget<Gtk::Label>>();
    bool shownEmpty = false;          // it shows the empty state
    std::vector<std::string> labels;  // its columns
  };
  ShownTable shownTable_;
  DeskHeldQuickView inspected_;  // the inspector pane's
  ui::Region* tableRegion_ = nullptr;
  LifetimeToken tableAlive_;
  Gtk::Widget* anchor_ = nullptr;
};

}  // namespace veltaro
