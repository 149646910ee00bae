/*
 * Builds the pane as one scrolling column: the portfolios, optionally the filter and sort
 * sections, then the tools. The outer consumer watches the portfolio list and the active
 * portfolio, while filter and sort sit in consumers of their own, so what they watch is tied to
 * their section and not to the whole pane. A click goes out either through the shared
 * DeskPv3Actions or as a write to a provider that the sections watch. Handlers run long after the
 * build, so they hold copies or the shared pointer, not references to build-time data.
 */
#include "app/features/desk_portfolio/widgets/desk_pv3_side_pane.h"

#include <array>

#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/desk_portfolio/models/desk_pv3_rules.h"
#include "app/features/desk_portfolio/models/desk_pv3_sort.h"
#include "app/features/desk_portfolio/widgets/desk_pv3_actions.h"
#include "app/features/market_views/widgets/desk_pv3_kit.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"

namespace veltaro {

namespace {

// One line per portfolio, with a second line of live figures under the active one. The flag also
// sets the text weight, the highlight and whether a tap selects.
Gtk::Widget* portfolioRow(ui::BuildContext& ctx, const Portfolio& portfolio, bool active,
                          const std::shared_ptr<DeskPv3Actions>& actions) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children line = {
      ui::box(ui::gap(0),
              BoxStyle{.color = Color::argb(static_cast<std::uint32_t>(portfolio.colorValue)),
                       .radius = 5,
                       .minWidth = 10,
                       .minHeight = 10}),
      ui::gap(10),
      ui::expanded(ui::text(
          Pv3Format::titleCase(portfolio.name),
          DeskText::body(p).color(active ? p.text : p.textSecondary).weight(active ? 600 : 500),
          {.maxLines = 1}))};
  if (portfolio.isDefault) {
    line.push_back(ui::gap(4));
    line.push_back(ui::tooltip(ui::icon("star", 13, p.warning), "Default"));
  }
  line.push_back(ui::gap(4));
  // The handler needs a portfolio of its own: the parameter refers to an element of the watched
  // list, which may have been replaced by the time the pencil is clicked.
  Portfolio edited = portfolio;
  line.push_back(
      ui::named(DeskIconButton{.icon = "pencil",
                               .onPressed = [actions, edited] { actions->editPortfolio(edited); },
                               .tooltip = "Edit portfolio",
                               .size = 26,
                               .iconSize = 13,
                               .color = p.textMuted}
                    .build(),
                "edit-portfolio-" + portfolio.name));
  ui::Children col = {ui::row(std::move(line))};
  if (active) {
    // The figures change with every price: a region of their own, so a push never rebuilds the
    // pane's rows and menus under the pointer.
    auto figures = std::make_shared<std::vector<Gtk::Widget*>>();
    // The three callbacks share the labels through the vector: the first reads the numbers, the
    // second builds the labels and stores them, the third writes new text into those same labels.
    col.push_back(ui::viewRegion(
        ctx,
        [](ui::BuildContext& c) -> std::optional<std::array<double, 3>> {
          // Watched through the region's own context. Watching through the outer one would tie the
          // whole pane to the price updates.
          const PortfolioTotals& totals = c.watch(portfolioTotalsProvider);
          // Without an open holding there is no value to show, and the builder turns the empty
          // result into a zero gap.
          if (totals.openCount < 1) return std::nullopt;
          // The order matters to both callbacks below: market value, percent, profit. The profit
          // is not printed, it only picks the colour of the percent.
          return std::array<double, 3>{totals.marketValue,
                                       deskPv3Percent(totals.unrealisedPnl, totals.invested),
                                       totals.unrealisedPnl};
        },
        [figures](const std::optional<std::array<double, 3>>& v) -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          // Cleared before the early return, so that no pointer to a label from an earlier build
          // is left for the update callback to write to.
          figures->clear();
          if (!v) return ui::gap(0);
          Gtk::Widget* value =
              ui::figureText(DeskFormat::rupees((*v)[0], 1), DeskText::numberSmall(p).size(11.5));
          Gtk::Widget* percent =
              ui::figureText(DeskFormat::percent((*v)[1]),
                             DeskText::numberSmall(p, deskPv3Sign(p, (*v)[2])).size(11.5));
          *figures = {value, percent};
          return ui::padding(ui::row({value, ui::gap(6), percent}), Insets::only(2, 0, 0, 20));
        },
        [figures](Gtk::Widget&, const std::optional<std::array<double, 3>>& v) {
          // Refuses when there are no figures, or when the last build made no labels. Going from
          // no open holding to one, the vector is still empty, so there is nothing to write to and
          // the labels have to be built first.
          if (!v || figures->size() != 2) return false;
          const DeskPalette& p = DeskPalette::of();
          live::setText((*figures)[0], DeskFormat::rupees((*v)[0], 1));
          live::setText((*figures)[1], DeskFormat::percent((*v)[1]));
          // The style is set along with the text because a new price can turn a gain into a loss,
          // which changes the colour too.
          live::setStyle((*figures)[1],
                         DeskText::numberSmall(p, deskPv3Sign(p, (*v)[2])).size(11.5));
          return true;
        }));
  }
  const std::string id = portfolio.id;
  // The active row gets a handler that does nothing instead of an empty one, so a tap on it is
  // accepted without selecting the same portfolio again.
  return deskHover(
      ui::column(std::move(col)),
      {.onTap = active ? std::function<void()>([] {})
                       : std::function<void()>([actions, id] { actions->selectPortfolio(id); }),
       .borderRadius = Corners(8),
       .padding = Insets::symmetric(10, 6),
       .selected = active,
       .selectedColor = p.isDark ? Color{0xFFFFFF, 0.12} : Color::argb(0x170F172A),
       .name = "portfolio-row-" + portfolio.name});
}

// How many holdings there are, and how many of them are open: unlike the holdings, unchanged by a
// new price.
const Provider<std::pair<long long, long long>> holdingCountsProvider(
    "holdingCountsProvider", [](Ref& ref) {
      const std::vector<Holding>& all = ref.watch(holdingsProvider);
      long long open = 0;
      for (const Holding& h : all) open += h.isOpen() ? 1 : 0;
      return std::pair<long long, long long>(static_cast<long long>(all.size()), open);
    });

// Both "All (Sold hidden)" and "Holding" show the open count, and sold is what remains: with 12
// holdings of which 7 are open, the counts read 12, 7, 7 and 5.
Gtk::Widget* filterSection(ui::BuildContext& ctx) {
  const HoldingFilter filter = ctx.watch(holdingFilterProvider);
  const auto [total, open] = ctx.watch(holdingCountsProvider);
  // The handler keeps the container and not the build context, which belongs to this build. The
  // pointer owns nothing, so the container has to outlive the widgets.
  ProviderContainer* c = &ctx.container();
  return DeskPaneSection{
      .title = "Show",
      .child =
          DeskOptionList<HoldingFilter>{
              .options = {{.value = HoldingFilter::all, .label = "All", .count = total},
                          {.value = HoldingFilter::allSoldHidden,
                           .label = "All (Sold hidden)",
                           .count = open},
                          {.value = HoldingFilter::holding, .label = "Holding", .count = open},
                          {.value = HoldingFilter::sold, .label = "Sold", .count = total - open}},
              .selected = filter,
              .onSelect =
                  [c](const HoldingFilter& f) { c->notifier(holdingFilterProvider).set(f); },
              .dense = true}
              .build()}
      .build();
}

Gtk::Widget* sortSection(ui::BuildContext& ctx) {
  const bool sold = ctx.watch(holdingFilterProvider) == HoldingFilter::sold;
  // The stored sort is resolved against the current view before use, since sold and open holdings
  // offer separate key lists. Menu and direction button both work from this resolved value.
  const DeskPv3Sort sort = deskPv3ResolveSort(ctx.watch(deskPv3WatchedSortProvider), sold);
  std::vector<DeskOption<DeskPv3SortKey>> options;
  for (DeskPv3SortKey k : sold ? deskPv3SoldKeys() : deskPv3OpenKeys()) {
    options.push_back({.value = k, .label = deskPv3SortLabel(k)});
  }
  ProviderContainer* c = &ctx.container();
  // Choosing a key starts from that key's fresh sort, so the direction set for the previous key is
  // not carried over.
  Gtk::Widget* menu =
      DeskDropdown<DeskPv3SortKey>{
          .options = std::move(options),
          .selected = sort.key,
          .onChanged = [c](const DeskPv3SortKey& k) { deskPv3SetSort(*c, DeskPv3Sort::fresh(k)); },
          .icon = "arrow-up-down",
          .expand = true}
          .build();
  Gtk::Widget* direction = ui::named(
      DeskIconButton{.icon = sort.ascending ? "arrow-up-narrow-wide" : "arrow-down-wide-narrow",
                     .onPressed =
                         [c, sort] {
                           // Keeps the key and flips the direction that was on display. The
                           // section watches the stored sort, so the next click starts from a
                           // newly captured value.
                           deskPv3SetSort(*c, DeskPv3Sort{sort.key, !sort.ascending});
                         },
                     .tooltip = deskPv3DirectionLabel(sort)}
          .build(),
      "sort-direction");
  return DeskPaneSection{
      .title = "Sort by",
      .child = ui::row({ui::expanded(ui::named(menu, "sort-menu")), ui::gap(6), direction})}
      .build();
}

}  // namespace

// The members are copied to locals first, because the consumer's callback can run again after this
// struct is gone.
Gtk::Widget* DeskPv3SidePane::build(ui::BuildContext& parent) const {
  auto actions = this->actions;
  const bool controls = showHoldingControls;
  return ui::consumer(parent, [actions, controls](ui::BuildContext& ctx) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const LiveList<Portfolio>& list = ctx.watch(portfolioListProvider);
    const std::optional<Portfolio>& active = ctx.watch(activePortfolioProvider);
    // While the list has no value yet the count is 0: no rows are drawn and the plus button keeps
    // its handler.
    const std::size_t count = list.current ? list.current->size() : 0;
    const bool full = count >= PortfolioV3Repository::kMaxPortfolios;
    ui::Children rows;
    if (list.current) {
      for (const Portfolio& portfolio : *list.current) {
        // With no active portfolio the check stops before the dereference, and no row is
        // highlighted.
        rows.push_back(portfolioRow(ctx, portfolio, active && active->id == portfolio.id, actions));
      }
    }
    // At the limit the button gets an empty handler and its tooltip gives the reason. The number
    // in that tooltip is plain text, so it has to change together with kMaxPortfolios.
    Gtk::Widget* plus = ui::named(
        DeskIconButton{
            .icon = "plus",
            .onPressed = full ? std::function<void()>()
                              : std::function<void()>([actions] { actions->editPortfolio(); }),
            .tooltip = full ? "Up to 10 portfolios" : "New portfolio",
            .size = 24,
            .iconSize = 15}
            .build(),
        "new-portfolio");
    ui::Children sections = {DeskPaneSection{.title = "Portfolios",
                                             .child = ui::column(std::move(rows), {.spacing = 2}),
                                             .trailing = plus}
                                 .build()};
    if (controls) {
      sections.push_back(ui::consumer(ctx, [](ui::BuildContext& c) { return filterSection(c); }));
      sections.push_back(ui::consumer(ctx, [](ui::BuildContext& c) { return sortSection(c); }));
    }
    struct Tool {
      const char* label;
      const char* icon;
      void (DeskPv3Actions::*run)();
    };
    // Adding a tool takes one entry here, as long as its method takes no arguments and returns
    // nothing. The table order is the order on screen.
    static const Tool kTools[] = {
        {"Import", "file-up", &DeskPv3Actions::importChooser},
        {"Transaction log", "list", &DeskPv3Actions::transactionLog},
        {"Tax and charges", "calculator", &DeskPv3Actions::calculationSettings},
        {"Classic portfolio", "layout-grid", &DeskPv3Actions::portfolioStyle},
        {"Share", "share-2", &DeskPv3Actions::share}};
    ui::Children tools;
    for (const Tool& t : kTools) {
      auto run = t.run;
      // The inner parentheses are required, since a call binds tighter than the member pointer
      // operator. The captured shared pointer keeps the actions alive for as long as the item can
      // be clicked.
      tools.push_back(DeskPaneItem{
          .label = t.label, .icon = t.icon, .onTap = [actions, run] {
            ((*actions).*run)();
          }}.build());
    }
    sections.push_back(
        DeskPaneSection{.title = "Tools", .child = ui::column(std::move(tools))}.build());
    sections.push_back(ui::gap(16));
    return ui::box(ui::scroll(ui::column(std::move(sections))), BoxStyle{.color = p.surface});
  });
}

}  // namespace veltaro
