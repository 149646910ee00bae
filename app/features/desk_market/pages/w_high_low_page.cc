/*
 * Shows five 52-week tables side by side on phones, moved by a tab strip or a swipe and filtered
 * by one sector choice. The tab controller holds the chosen tab, and a shared position holds where
 * the pages are, with fractions while they move. A tab change reaches the pages through the
 * controller's listener, while a drag writes the position directly and settles on release. Rows
 * for all five tabs are worked out together, so a new sector updates the existing tables in place.
 */
#include "app/features/desk_market/pages/w_high_low_page.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/desk_market/pages/desk_52_week_page.h"
#include "app/features/market_lists/models/w_high_low_view.h"
#include "app/features/portfolio_views/widgets/pv3_tab_pages.h"
#include "app/features/stock/notifiers/stock_list_providers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veltaro {

namespace {

// Sizes the row and table arrays, the controller and the drag limits. The loops index
// `kWHighLowTabs` up to it, so that list must have at least as many entries.
constexpr int kTabCount = 5;

// What the body shows; equal views leave the widgets alone.
struct Body {
  enum class Kind { loading, error, table } kind = Kind::loading;
  // Part of the comparison, so a second failure with a different message counts as a new view.
  std::string error;
  std::array<std::vector<TableRow>, kTabCount> rows;  // one table per tab
  bool operator==(const Body&) const = default;
};

SortableUniversalTable::Options tableFor(const WHighLowTabConfig& config,
                                         std::vector<TableRow> rows) {
  SortableUniversalTable::Options o;
  o.headers = config.headers;
  // Sort kinds belong to columns by position: the kind at index 2 makes column 2 sortable.
  for (int i = 0; i < static_cast<int>(config.sortKinds.size()); ++i) {
    o.sortableColumns.push_back({i, config.sortKinds[static_cast<std::size_t>(i)]});
  }
  o.columnAlignments.assign(config.headers.size(), CellAlign::right);
  // Relies on each tab's config having at least one header.
  o.columnAlignments[0] = CellAlign::left;
  o.rows = std::move(rows);
  o.rowHeight = 44;
  o.shrinkWrap = true;  // every row laid out, in the page's own scroll
  return o;
}

}  // namespace

WHighLowPage::WHighLowPage()
    : tabs_(std::make_shared<TabController>(kTabCount)),
      position_(std::make_shared<Pv3PagePosition>()) {
  // Tab changes from the strip and from a swipe both arrive here. The controller is shared with
  // the strip's widgets and can outlive the page, so the token is kept for the destructor to
  // remove this listener, which captures `this`.
  tabListener_ = tabs_->addListener([this] {
    ui::Haptics::selectionClick();
    tab_.set(tabs_->index());
    movePagesTo(tabs_->index());
  });
}

// The position is rounded for the check, so pages resting at 1.8 count as being on tab 2. A
// running move is never treated as arrived: pages passing 1.8 on their way to tab 3 can still be
// sent back to 2.
void WHighLowPage::movePagesTo(int index) {
  // Nothing to do when the pages are on that tab already.
  if (std::lround(position_->value) == index && !move_.running()) return;
  settlePagesOn(index);
}

void WHighLowPage::settlePagesOn(int index) {
  // GTK reports a width of 1 for a widget that has no allocation yet, hence the comparison with 1
  // and not 0.
  if (pager_ == nullptr || pager_->get_allocated_width() <= 1) {
    position_->set(index);  // not laid out yet: nothing to animate
    return;
  }
  // The move starts from wherever the pages are now, so one begun halfway through another doesn't
  // jump. From 0 to tab 3, a progress of 0.5 puts the position at 1.5.
  const double from = position_->value;
  if (from == index) return;
  move_.start(*pager_, 300, Curve::easeInOut,
              [this, from, index](double v) { position_->set(from + (index - from) * v); });
}

WHighLowPage::~WHighLowPage() {
  tabs_->removeListener(tabListener_);
}

Gtk::Widget* WHighLowPage::buildDesktop(ui::BuildContext& ctx) {
  pager_ = nullptr;
  if (!desk_) desk_ = std::make_unique<Desk52WeekPage>();
  return desk_->build(ctx);
}

Gtk::Widget* WHighLowPage::buildPhone(ui::BuildContext& ctx) {
  // The pager of an earlier build is about to be replaced, so no animation may start on it. Until
  // a new one is stored, a tab change sets the position at once.
  pager_ = nullptr;
  std::vector<std::string> labels;
  for (Nepse52WeekTab tab : kWHighLowTabs) labels.push_back(wHighLowConfig(tab).label);
  Gtk::Widget* strip = customTabBarOnly({.labels = labels,
                                         .selectedColor = kBrandGreen,
                                         .unselectedColor = AppColors::textSecondary(),
                                         .initialIndex = tabs_->index(),
                                         .underline = true,
                                         .indicatorColor = kBrandGreen,
                                         .tabController = tabs_,
                                         .scrollable = true});
  // Created outside the consumer, so each rebuilt pill row gets the same memory as the one before
  // it.
  auto memory = std::make_shared<BIPillRowMemory>();
  // The sector pills, built again only when the sectors or the choice change.
  Gtk::Widget* pills = ui::consumer(ctx, [this, memory](ui::BuildContext& c) -> Gtk::Widget* {
    if (!c.watch(nepse52WeekProvider).isSuccess()) return ui::gap(0);
    const auto& sectors = c.watch(availableSectorsProvider);
    const auto& chosen = c.watch(sector_);
    // Pill 0 clears the filter, so the search starts at 1 and 0 stays selected when no sector is
    // chosen.
    int selected = 0;
    for (std::size_t i = 1; i < sectors.size(); ++i) {
      if (chosen && sectors[i] == *chosen) selected = static_cast<int>(i);
    }
    return ui::padding(biAnimatedPillRow(
                           sectors, selected,
                           [this, sectors](int i) {
                             ui::Haptics::selectionClick();
                             // The index refers to the copy of `sectors` captured with these
                             // pills, so it matches the labels the user tapped even if the
                             // provider's list has changed since.
                             if (i <= 0 || i >= static_cast<int>(sectors.size())) {
                               sector_.set(std::nullopt);
                             } else {
                               sector_.set(sectors[static_cast<std::size_t>(i)]);
                             }
                           },
                           memory),
                       Insets::symmetric(12, 8));
  });
  // Lets the update callback find what the build callback made. These are plain pointers that own
  // nothing, and they are only used after `root` is matched with the widget on screen.
  struct Shown {
    std::array<SortableUniversalTable*, kTabCount> tables{};
    Gtk::Widget* root = nullptr;
  };
  auto shown = std::make_shared<Shown>();
  ProviderContainer* container = &ctx.container();
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const auto& state = c.watch(nepse52WeekProvider);
        // Starts as loading, so a state with neither an error nor data shows the spinner.
        Body b;
        if (const auto* error = state.errorValue()) {
          b.kind = Body::Kind::error;
          b.error = error->message;
        } else if (const auto* data = state.data()) {
          b.kind = Body::Kind::table;
          // Watched here so that a new choice runs this again and filters all five tabs, including
          // those out of view.
          const auto& chosen = c.watch(sector_);
          const auto& sectors = c.watch(symbolSectorsProvider);
          for (int i = 0; i < kTabCount; ++i) {
            b.rows[static_cast<std::size_t>(i)] =
                wHighLowRows(*data, kWHighLowTabs[i], chosen, sectors);
          }
        }
        return b;
      },
      [this, shown, container](const Body& b) -> Gtk::Widget* {
        *shown = {};
        // Cleared before the early returns, since the loading and error bodies have no pager to
        // animate.
        pager_ = nullptr;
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
        // The five tables side by side; a swipe moves them and the tab marker follows.
        std::vector<Gtk::Widget*> pages;
        for (int i = 0; i < kTabCount; ++i) {
          auto* table = SortableUniversalTable::create(
              tableFor(wHighLowConfig(kWHighLowTabs[i]), b.rows[static_cast<std::size_t>(i)]));
          shown->tables[static_cast<std::size_t>(i)] = table;
          // Each table has its own scroll, so the tabs scroll independently of each other.
          pages.push_back(ui::named(ui::scroll(table->widget()), "w52-page-" + std::to_string(i)));
        }
        // A rebuild can come in the middle of a swipe, with the position at 1.4 for example; the
        // new pages start on the controller's whole tab.
        position_->set(tabs_->index());
        // The pager's callbacks capture `this` but belong to a widget, so each checks this token
        // before touching the page.
        auto alive = lifetime();
        shown->root = pv3TabPages({.pages = pages,
                                   .position = position_,
                                   .onDragStart =
                                       [this, alive] {
                                         // Otherwise the animation and the finger would both write
                                         // the position.
                                         if (alive.alive()) move_.stop();
                                       },
                                   .onDrag =
                                       [this, alive](double at) {
                                         // Holds the pages within the first and last tab: a drag
                                         // to 4.3 stays at 4.
                                         if (alive.alive())
                                           position_->set(std::clamp(at, 0.0, kTabCount - 1.0));
                                       },
                                   .onRelease =
                                       [this, alive](int page) {
                                         if (!alive.alive()) return;
                                         page = std::clamp(page, 0, kTabCount - 1);
                                         tabs_->animateTo(page);  // the marker follows
                                         // The listener alone isn't enough. Released at 1.8 for
                                         // page 2, it sees a position that already rounds to 2 and
                                         // starts nothing, so this call covers the remaining 0.2.
                                         settlePagesOn(page);
                                       },
                                   .onStep =
                                       [this, alive](int page) {
                                         // A step only changes the controller's tab; its listener
                                         // then moves the pages.
                                         if (alive.alive())
                                           tabs_->animateTo(std::clamp(page, 0, kTabCount - 1));
                                       }});
        pager_ = shown->root;
        return shown->root;
      },
      // New rows (another sector) go to the tables shown, which keep the user's sort.
      [shown](Gtk::Widget& widget, const Body& b) {
        // Refuses when the new view is not a table or the widget isn't the pager last built,
        // because the stored table pointers belong to that pager.
        if (b.kind != Body::Kind::table || shown->root != &widget) return false;
        for (int i = 0; i < kTabCount; ++i) {
          shown->tables[static_cast<std::size_t>(i)]->setRows(b.rows[static_cast<std::size_t>(i)]);
        }
        return true;
      });
  return ui::box(
      ui::column({customAppBar({.title = "52Weeks High/Low"}), strip, pills, ui::expanded(body)}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
