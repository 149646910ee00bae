/*
 * Shows the stocks split by change class over five tabs, each a sortable table of fixed-height
 * rows, while the desktop layout is left to a separate page. The stock listener fills `stocks_`
 * and sets the body state; `recompute` then derives `rows_` from the stocks, the current tab and
 * that tab's sort, and the virtual list reads `rows_` by index as it binds. Whatever changes one
 * of these inputs has to call `recompute` afterwards, since the watching consumers rebuild widgets
 * but don't refresh the rows. The sorts, the tab strip and the change classes share one index.
 */
#include "app/features/desk_market/pages/change_summary_screen.h"

#include <gtkmm/grid.h>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/side_swipe.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/core/widgets/state_views.h"
#include "app/features/desk_market/pages/desk_change_summary_page.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

constexpr int kRowHeight = 44;

struct HeaderCell {
  const char* title;
  SortColumn column;
};
// This order is also that of the texts and colours in the row binder, and the count sets the
// number of cells in a row, so a new column means changing all three together.
constexpr HeaderCell kHeaders[] = {{"SYM", SortColumn::symbol},   {"LTP", SortColumn::ltp},
                                   {"HIGH", SortColumn::high},    {"LOW", SortColumn::low},
                                   {"CH", SortColumn::ch},        {"CH%", SortColumn::chPercent},
                                   {"PCLOSE", SortColumn::pClose}};

Color tint(ChangeClass changeClass) {
  switch (changeClass) {
    case ChangeClass::advanced:
    case ChangeClass::positiveCircuit:
      return AppColors::gain().withOpacityFactor(0.06);
    case ChangeClass::declined:
    case ChangeClass::negativeCircuit:
      return AppColors::loss().withOpacityFactor(0.06);
    case ChangeClass::unchanged:
      return AppColors::textSecondary().withOpacityFactor(0.06);
  }
  // Reached only for a value outside the classes above.
  return AppColors::surface();
}

// Equal column widths, with the same 10 px side padding around the header and the rows, keep the
// headings over their figures, though each line is a grid of its own.
Gtk::Widget* sevenCells(const std::vector<Gtk::Widget*>& cells) {
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_column_homogeneous(true);
  grid->set_column_spacing(4);
  for (std::size_t i = 0; i < cells.size(); ++i) grid->attach(*cells[i], static_cast<int>(i), 0);
  grid->show();
  return grid;
}

// What a row widget must remember between binds: its labels, and the symbol it shows now, which
// the tap handler reads at the time of the tap.
struct TableRowParts {
  std::vector<Gtk::Label*> cells;
  std::string symbol;
};

}  // namespace

// Deleting the desktop page needs its complete type, which is included above.
ChangeSummaryScreen::~ChangeSummaryScreen() = default;

Gtk::Widget* ChangeSummaryScreen::buildDesktop(ui::BuildContext& ctx) {
  // The page is made on the first desktop build and kept, so later builds go on with the same one
  // and `initialTab_` counts for the first build only.
  if (!desk_) desk_ = std::make_unique<DeskChangeSummaryPage>(initialTab_);
  return desk_->build(ctx);
}

// Members initialise in the order they are declared, so `initialTab_` has to be declared before
// `tab_` and `tabs_`, which take the clamped value from it.
ChangeSummaryScreen::ChangeSummaryScreen(int initialTab)
    : initialTab_(clampChangeSummaryTab(initialTab)),
      tab_(initialTab_),
      tabs_(std::make_shared<TabController>(5, initialTab_)) {
  for (std::size_t i = 0; i < sorts_.size(); ++i) {
    const auto& tab = changeSummaryTab(kChangeClasses[i]);
    sorts_[i].set({tab.initialSortColumn, tab.initialSortOrder});
  }
}

void ChangeSummaryScreen::start(ui::BuildContext& ctx) {
  stockSub_ = ctx.container().listen(
      stockProvider,
      [this](const AppState<StockListPtr>& state) {
        // Data is asked for first: a state that carries a list shows the table even if it is
        // loading or failed as well. A null list pointer counts as no data.
        if (const StockListPtr* data = state.data(); data && *data) {
          stocks_ = **data;
          body_.set(Body::success);
        } else {
          stocks_.clear();
          // A first load that failed is the error with Retry, never an empty page.
          body_.set(state.isLoading() ? Body::loading
                    : state.isError() ? Body::error
                                      : Body::empty);
        }
        recompute();
      },
      true);
}

void ChangeSummaryScreen::dispose() {
  // The listener captures `this`, so its subscription must not outlive the screen.
  stockSub_.close();
}

void ChangeSummaryScreen::recompute() {
  const int tab = tab_.value();
  const Sort sort = sorts_[static_cast<std::size_t>(tab)].value();
  rows_ = sortChangeSummaryRows(
      changeSummaryRows(stocks_, kChangeClasses[static_cast<std::size_t>(tab)]), sort.column,
      sort.order);
  // Before the table is first built there is no list to tell. A new order can leave the count as
  // it was, so the rows are bound again as well.
  if (auto* list = list_.as<ui::VirtualList>()) {
    list->setCount(rows_.size());
    list->rebind();
  }
}

void ChangeSummaryScreen::onSortTap(int tab, SortColumn column) {
  ui::Haptics::selectionClick();
  auto& sort = sorts_[static_cast<std::size_t>(tab)];
  Sort next = sort.value();
  // From a table sorted by SYM, a first tap on LTP sorts descending and a second ascending. After
  // Clear Sort the column is none, which no header has, so the next tap starts from the column's
  // default direction.
  if (next.column == column) {
    next.order = next.order == SortOrder::ascending ? SortOrder::descending : SortOrder::ascending;
  } else {
    next.column = column;
    next.order = column == SortColumn::symbol ? SortOrder::ascending : SortOrder::descending;
  }
  sort.set(next);
  recompute();
}

Gtk::Widget* ChangeSummaryScreen::buildPhone(ui::BuildContext& ctx) {
  Gtk::Widget* strip = ui::consumer(ctx, [this](ui::BuildContext& c) {
    c.watch(tab_);
    std::vector<std::string> labels;
    for (ChangeClass cc : kChangeClasses) labels.emplace_back(changeSummaryTab(cc).label);
    return customTabBarOnly({.labels = labels,
                             .selectedColor = kBrandGreen,
                             .unselectedColor = AppColors::textSecondary(),
                             .onTabChanged = [this](int i) { selectTab(i); },
                             .underline = true,
                             .indicatorColor = kBrandGreen,
                             .tabController = tabs_,
                             .scrollable = true});
  });
  Gtk::Widget* top =
      ui::box(ui::column({customAppBar({.title = "Change Summary",
                                        .toolbarHeight = 56,
                                        .background = AppColors::appBarBackground()}),
                          strip}),
              BoxStyle{.color = AppColors::appBarBackground()});
  // The header is 112 high: the 56 px bar, the strip under it and the bar's colour below.
  top->set_size_request(-1, 112);
  top->set_name("change-summary-header");
  Gtk::Widget* body = tabBody(ctx);
  body->set_name("change-summary-body");
  // The tabs lie side by side: a swipe over the body moves to the neighbouring tab and the strip
  // follows it.
  ui::followSideSwipe(*body, {.onSwipe = [this](int step) { selectTab(tab_.value() + step); }});
  return ui::box(ui::column({top, stockListStaleNotice(ctx), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

void ChangeSummaryScreen::selectTab(int index) {
  index = clampChangeSummaryTab(index);
  // A swipe past the last tab is clamped back to the current one and stops here, as does a tap on
  // the shown tab, so neither resets its sort.
  if (index == tab_.value()) return;
  // A tab's table is built again when it is shown again, and starts from its own first sort.
  const auto& tab = changeSummaryTab(kChangeClasses[static_cast<std::size_t>(index)]);
  sorts_[static_cast<std::size_t>(index)].set({tab.initialSortColumn, tab.initialSortOrder});
  tabs_->animateTo(index);
  // The sort is set before the tab: the body's consumer reads the sort of the tab it finds, and
  // `recompute` needs both in place.
  tab_.set(index);
  recompute();
}

Gtk::Widget* ChangeSummaryScreen::tabBody(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const int tab = c.watch(tab_);
    const Body body = c.watch(body_);
    // Only the shown tab's sort is watched; `header` can read it unwatched, since it is called
    // from within this consumer.
    const Sort sort = c.watch(sorts_[static_cast<std::size_t>(tab)]);
    // The old table is being replaced, and the empty, error and loading bodies make no new one, so
    // `recompute` must not find the old list in between.
    list_.reset();
    if (body == Body::empty) return nullptr;
    if (body == Body::error) {
      // A failed load says so, with a retry, rather than leaving every tab blank as if no stock
      // had moved.
      ProviderContainer* container = &c.container();
      // The retry runs after this builder has returned, so it holds on to the container and not to
      // the build context.
      const ApiError* error = container->read(stockProvider).errorValue();
      return errorStateWidget(error != nullptr ? error->message : "",
                              [container] { container->notifier(stockProvider).refresh(); });
    }
    if (body == Body::loading) {
      auto* s = ui::spinner(28);
      return ui::center(s);
    }
    // The toggle line: the hint, and "Clear Sort" while a column is sorted. The hint stands as
    // high as the chip (a line of the same size of text inside 2 px of padding and a 1 px
    // border), so the line keeps its height as the chip comes and goes.
    constexpr int kChipPadY = 2, kChipBorder = 1;
    Gtk::Widget* hint = ui::text("Tap column header to sort",
                                 AppTextStyle::text10Regular().textSecondary(), {.maxLines = 1});
    hint->set_margin_top(kChipPadY + kChipBorder);
    hint->set_margin_bottom(kChipPadY + kChipBorder);
    ui::Children toggle = {ui::expanded(hint)};
    if (sort.column != SortColumn::none) {
      toggle.push_back(ui::tap(
          ui::row({ui::icon("x", 12, AppColors::textSecondary()), ui::gap(4),
                   ui::text("Clear Sort", AppTextStyle::text10Medium().textSecondary())}),
          [this, tab] {
            ui::Haptics::selectionClick();
            auto& s = sorts_[static_cast<std::size_t>(tab)];
            s.set({SortColumn::none, s.value().order});
            recompute();
          },
          {.style = InteractiveStyle{.box = BoxStyle{.color = AppColors::surface(),
                                                     .radius = 4,
                                                     .padding = Insets::symmetric(6, kChipPadY),
                                                     .border = Border{kChipBorder,
                                                                      AppColors::divider()}}},
           .name = "Clear Sort"}));
    }
    Gtk::Widget* toggleLine = ui::row(toggle);
    toggleLine->set_name("sort-line");
    return ui::column({ui::padding(toggleLine, Insets::symmetric(12, 6)), header(tab), ui::gap(6),
                       ui::expanded(rowsList(tab))});
  });
}

Gtk::Widget* ChangeSummaryScreen::header(int tab) {
  const Sort sort = sorts_[static_cast<std::size_t>(tab)].value();
  std::vector<Gtk::Widget*> heads;
  for (std::size_t i = 0; i < std::size(kHeaders); ++i) {
    const HeaderCell& h = kHeaders[i];
    const bool active = sort.column == h.column;
    auto* label = ui::text(
        h.title,
        AppTextStyle::text11Bold().color(active ? kBrandGreen : AppColors::textSecondary()),
        {.maxLines = 1, .align = i == 0 ? ui::TextAlign::start : ui::TextAlign::end});
    label->set_width_chars(1);
    Gtk::Widget* content = label;
    // A cell at rest stands as high as the sorted one in its highlight, so the header keeps
    // its height as the sort moves or clears.
    constexpr int kHighlightPadY = 2;
    if (!active) {
      label->set_margin_top(kHighlightPadY);
      label->set_margin_bottom(kHighlightPadY);
    } else {
      content =
          ui::box(ui::row({ui::expanded(label), ui::gap(2),
                           ui::icon(sort.order == SortOrder::ascending ? "arrow-up" : "arrow-down",
                                    10, kBrandGreen)}),
                  BoxStyle{.color = kBrandGreen.withOpacityFactor(0.10),
                           .radius = 4,
                           .padding = Insets::symmetric(3, kHighlightPadY)});
    }
    const SortColumn column = h.column;
    heads.push_back(ui::tap(
        content, [this, tab, column] { onSortTap(tab, column); },
        {.style =
             InteractiveStyle{.hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04)},
         .name = std::string("header:") + h.title}));
  }
  Gtk::Widget* line = ui::box(
      sevenCells(heads), BoxStyle{.color = AppColors::card(), .padding = Insets::symmetric(10, 8)});
  line->set_name("sort-header");
  return line;
}

Gtk::Widget* ChangeSummaryScreen::rowsList(int tab) {
  // The tint is fixed when a row is made, as one list serves one tab: another tab rebuilds the
  // table with its own colour.
  const Color background = tint(kChangeClasses[static_cast<std::size_t>(tab)]);
  auto* list = ui::virtualList(
      kRowHeight,
      [background] {
        auto* parts = new TableRowParts{};
        std::vector<Gtk::Widget*> cells;
        for (std::size_t i = 0; i < std::size(kHeaders); ++i) {
          auto* l = ui::text("", AppTextStyle::text11Bold().textPrimary(),
                             {.maxLines = 1,
                              .ellipsis = true,
                              .align = i == 0 ? ui::TextAlign::start : ui::TextAlign::end});
          // Asking for a width of one character lets an ellipsised label shrink to its share of
          // the row; otherwise a long text could widen all the columns, as they are equal.
          l->set_width_chars(1);
          l->set_valign(Gtk::ALIGN_CENTER);
          parts->cells.push_back(l);
          cells.push_back(l);
        }
        // The figures stand in the middle of the row's height.
        Gtk::Widget* line = sevenCells(cells);
        line->set_valign(Gtk::ALIGN_CENTER);
        auto* button = ui::tap(
            ui::column({ui::expanded(ui::padding(line, Insets::symmetric(10, 0))), ui::divider()}),
            [parts] { openStockDetail(parts->symbol); },
            {.style =
                 InteractiveStyle{.box = BoxStyle{.color = background},
                                  .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04)},
             .focusable = false});
        // The button owns the parts: the raw pointer in the tap handler stays valid for as long as
        // the button does, and this callback deletes them with it.
        g_object_set_data_full(G_OBJECT(button->gobj()), "vx-change-row", parts,
                               [](gpointer p) { delete static_cast<TableRowParts*>(p); });
        return button;
      },
      [this](Gtk::Widget& w, std::size_t i) {
        auto* parts =
            static_cast<TableRowParts*>(g_object_get_data(G_OBJECT(w.gobj()), "vx-change-row"));
        // A bind for an index that a shorter `rows_` no longer has leaves the widget as it is,
        // rather than reading past the end.
        if (parts == nullptr || i >= rows_.size()) return;
        const ChangeSummaryRow& r = rows_[i];
        // A widget can be bound again to another row, so each bind replaces the symbol, the texts
        // and the colours; anything left out would still show the former row's value.
        parts->symbol = r.symbol;
        const Color change = r.isPositive ? AppColors::gain() : AppColors::loss();
        const std::string texts[] = {r.symbol,           r.ltpText,    r.highText,
                                     r.lowText,          r.changeText, r.changePercentText,
                                     r.previousCloseText};
        const Color colours[] = {kBrandGreen,
                                 AppColors::textPrimary(),
                                 AppColors::textPrimary(),
                                 AppColors::textPrimary(),
                                 change,
                                 change,
                                 AppColors::textPrimary()};
        for (std::size_t k = 0; k < parts->cells.size(); ++k) {
          parts->cells[k]->set_text(texts[k]);
          ui::setTextStyle(parts->cells[k], AppTextStyle::text11Bold().color(colours[k]));
        }
      });
  // `recompute` passes the count only to a list that exists, so a new one takes it here, from the
  // rows worked out earlier.
  list->setCount(rows_.size());
  list->set_vexpand(true);
  // From here on `recompute` can reach the table.
  list_.reset(list);
  return list;
}

}  // namespace veltaro
