/*
 * Builds the phone layout of the 52-week list around two observables and hands desktop widths to a
 * desk page. The tab controller's listener copies its index into `tab_`, and the sector pills
 * write `sector_`. The body watches both next to the list's provider, so a change of either
 * recomputes the rows. It works in three steps: state becomes a plain `Body` value, a builder
 * turns that into widgets, and an updater patches the existing table when only its rows changed.
 */
#include "app/features/market_lists/pages/w_high_low_page.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/broker_intelligence/widgets/bi_animated_pill_row.h"
#include "app/features/desk_market/pages/desk_52_week_page.h"
#include "app/features/market_lists/models/w_high_low_view.h"
#include "app/features/stock/notifiers/stock_list_providers.h"

namespace veltaro {

namespace {

// The length given to the tab controller. Its index is used unchecked on `kWHighLowTabs`, so that
// list must have an entry for each of these positions.
constexpr int kTabCount = 5;

// What the body shows; equal views leave the widgets alone.
struct Body {
  // Loading is the default, so a state with neither an error nor data needs no branch of its own.
  enum class Kind { loading, error, table } kind = Kind::loading;
  std::string error;
  int tab = 0;
  std::vector<TableRow> rows;
  bool operator==(const Body&) const = default;
};

// The config must have at least one header, because the first column's alignment is written
// without a check.
SortableUniversalTable::Options tableFor(const WHighLowTabConfig& config,
                                         std::vector<TableRow> rows) {
  SortableUniversalTable::Options o;
  o.headers = config.headers;
  // A sort kind belongs to the column at its own position: three kinds make columns 0, 1 and 2
  // sortable, and later columns get no entry.
  for (int i = 0; i < static_cast<int>(config.sortKinds.size()); ++i) {
    o.sortableColumns.push_back({i, config.sortKinds[static_cast<std::size_t>(i)]});
  }
  o.columnAlignments.assign(config.headers.size(), CellAlign::right);
  o.columnAlignments[0] = CellAlign::left;
  o.rows = std::move(rows);
  o.rowHeight = 44;
  o.shrinkWrap = true;  // every row laid out, in the page's own scroll
  return o;
}

}  // namespace

WHighLowPage::WHighLowPage() : tabs_(std::make_shared<TabController>(kTabCount)) {
  // The listener captures `this`, so the destructor has to take it off again.
  tabListener_ = tabs_->addListener([this] {
    ui::Haptics::selectionClick();
    tab_.set(tabs_->index());
  });
}

WHighLowPage::~WHighLowPage() {
  // The tab strip is handed a share of the controller, which can therefore outlive the page.
  tabs_->removeListener(tabListener_);
}

Gtk::Widget* WHighLowPage::buildDesktop(ui::BuildContext& ctx) {
  // Made at the first desktop build and kept, so later builds reuse the same desk page.
  if (!desk_) desk_ = std::make_unique<Desk52WeekPage>();
  return desk_->build(ctx);
}

Gtk::Widget* WHighLowPage::buildPhone(ui::BuildContext& ctx) {
  std::vector<std::string> labels;
  for (Nepse52WeekTab tab : kWHighLowTabs) labels.push_back(wHighLowConfig(tab).label);
  // Starting at the controller's index keeps the chosen tab when the phone layout is built again.
  Gtk::Widget* strip = customTabBarOnly({.labels = labels,
                                         .selectedColor = kBrandGreen,
                                         .unselectedColor = AppColors::textSecondary(),
                                         .initialIndex = tabs_->index(),
                                         .underline = true,
                                         .indicatorColor = kBrandGreen,
                                         .tabController = tabs_,
                                         .scrollable = true});
  // Created outside the consumer so that it survives the pills' own rebuilds.
  auto memory = std::make_shared<BIPillRowMemory>();
  // The sector pills, built again only when the sectors or the choice change.
  Gtk::Widget* pills = ui::consumer(ctx, [this, memory](ui::BuildContext& c) -> Gtk::Widget* {
    if (!c.watch(nepse52WeekProvider).isSuccess()) return ui::gap(0);
    const auto& sectors = c.watch(availableSectorsProvider);
    const auto& chosen = c.watch(sector_);
    // Position 0 means no filter, so the search starts at 1. If the chosen sector is the third
    // entry, `selected` becomes 2; with no choice it stays 0.
    int selected = 0;
    for (std::size_t i = 1; i < sectors.size(); ++i) {
      if (chosen && sectors[i] == *chosen) selected = static_cast<int>(i);
    }
    return ui::padding(biAnimatedPillRow(
                           sectors, selected,
                           [this, sectors](int i) {
                             ui::Haptics::selectionClick();
                             // The handler holds its own copy of the sectors, so the index matches
                             // the pills that were drawn.
                             if (i <= 0 || i >= static_cast<int>(sectors.size())) {
                               sector_.set(std::nullopt);
                             } else {
                               sector_.set(sectors[static_cast<std::size_t>(i)]);
                             }
                           },
                           memory),
                       Insets::symmetric(12, 8));
  });
  struct Shown {
    SortableUniversalTable* table = nullptr;
    int tab = -1;
  };
  // Shared by the builder and the updater below, which both run after this method has returned.
  auto shown = std::make_shared<Shown>();
  // The builder receives only a `Body` and no context, so the retry button gets the container from
  // here.
  ProviderContainer* container = &ctx.container();
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const auto& state = c.watch(nepse52WeekProvider);
        Body b;
        b.tab = c.watch(tab_);
        // The error is tested first: a state that holds both an error and data shows the error.
        if (const auto* error = state.errorValue()) {
          b.kind = Body::Kind::error;
          b.error = error->message;
        } else if (const auto* data = state.data()) {
          b.kind = Body::Kind::table;
          // The sector and the symbol map are watched only in this branch, so they cause no work
          // while there is no list.
          b.rows = wHighLowRows(*data, kWHighLowTabs[b.tab], c.watch(sector_),
                                c.watch(symbolSectorsProvider));
        }
        return b;
      },
      [shown, container](const Body& b) -> Gtk::Widget* {
        *shown = {};
        // The record was cleared first, so the updater can't reach a table that a spinner or an
        // error has replaced.
        if (b.kind == Body::Kind::loading) return ui::center(ui::spinner(32, kBrandGreen));
        if (b.kind == Body::Kind::error) {
          return ui::center(
              ui::column({ui::text("Error loading data: " + b.error,
                                   AppTextStyle::text14Regular().textSecondary(),
                                   {.align = ui::TextAlign::center}),
                          customButton({.label = "Retry",
                                        .onPressed =
                                            [container] {
                                              ui::Haptics::lightImpact();
                                              container->notifier(nepse52WeekProvider).refresh();
                                            },
                                        .name = "Retry"})},
                         {.spacing = 12, .cross = ui::CrossAxis::center}));
        }
        shown->table =
            SortableUniversalTable::create(tableFor(wHighLowConfig(kWHighLowTabs[b.tab]), b.rows));
        shown->tab = b.tab;
        return ui::scroll(shown->table->widget());
      },
      // The same tab with new rows (another sector, a new list) keeps the user's sort.
      [shown](Gtk::Widget&, const Body& b) {
        // Another tab has its own headers and sort kinds, so new rows alone are not enough and the
        // update is declined.
        if (b.kind != Body::Kind::table || shown->table == nullptr || shown->tab != b.tab) {
          return false;
        }
        shown->table->setRows(b.rows);
        return true;
      });
  return ui::box(
      ui::column({customAppBar({.title = "52Weeks High/Low"}), strip, pills, ui::expanded(body)}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
