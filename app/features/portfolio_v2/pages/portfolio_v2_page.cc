/*
 * Builds the segment view and rebuilds it when a watched provider changes. The transactions and
 * holdings pass through segmentHoldings once; the full result feeds the totals on the coloured
 * card, and a filtered copy feeds the holding cards. Taps on the segments, chips and layout toggle
 * change no widget directly: they set a provider, and the next build reads the new choice from
 * there. The page object itself keeps only the record of entrances already played, which has to
 * outlast those rebuilds.
 */
#include "app/features/portfolio_v2/pages/portfolio_v2_page.h"

#include <gtkmm/scrolledwindow.h>

#include <cmath>
#include <map>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio_v2/notifiers/pv2_view_providers.h"
#include "app/features/portfolio_v2/widgets/pv2_portfolio_switcher_sheet.h"
#include "app/features/portfolio_v2/widgets/pv2_segment_pieces.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace veltaro {

namespace {

const char* filterLabel(HoldingsFilter f) {
  switch (f) {
    case HoldingsFilter::all:
      return "All";
    case HoldingsFilter::gainers:
      return "Gainers";
    case HoldingsFilter::losers:
      return "Losers";
  }
  return "All";
}

// Makes one holding's card: a row with the gain at the right for the list, or stacked and 160 wide
// for the grid. The widget name carries the symbol.
Gtk::Widget* holdingCard(const SegmentHolding& h, bool grid) {
  const double gain = h.gain();
  const Color tone =
      gain > 0 ? AppColors::gain() : (gain < 0 ? AppColors::loss() : AppColors::textSecondary());
  // The sign is written by hand ahead of the currency and the number is made positive, so a loss
  // of 1250 reads "-Rs 1,250"; a gain of zero has no sign.
  const std::string gainText = (gain > 0   ? "+"
                                : gain < 0 ? "-"
                                           : "") +
                               std::string("Rs ") + Pv2Format::wholeNumber(std::abs(gain));
  Gtk::Widget* body =
      grid
          ? ui::column({ui::text(h.symbol, pv3Text(14, 600).textPrimary()), ui::gap(4),
                        ui::text(Pv2Format::units(h.units) + " units", pv3Text(11).textSecondary()),
                        ui::gap(6), ui::text(gainText, pv3Text(13, 600).color(tone))})
          : ui::row({ui::expanded(ui::column({ui::text(h.symbol, pv3Text(14, 600).textPrimary()),
                                              ui::text(Pv2Format::units(h.units) + " units",
                                                       pv3Text(11).textSecondary())})),
                     ui::text(gainText, pv3Text(13, 600).color(tone))});
  Gtk::Widget* card = ui::named(pv3Card(body, Insets::all(12)), "pv2-holding-" + h.symbol);
  return grid ? ui::sized(card, 160, -1) : card;
}

}  // namespace

Gtk::Widget* PortfolioV2Page::buildPhone(ui::BuildContext& ctx) {
  // The watches sit inside the consumer's builder, so a change runs this lambda again. Callbacks
  // below capture `c` by copy because they fire after the builder has returned.
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const std::optional<Portfolio>& selected = c.watch(selectedPortfolioProvider);
    const AppState<TransactionList>& txs = c.watch(allPortfolioTransactionsProvider);
    const AppState<PortfolioItems>& items = c.watch(portfolioProvider);
    const PortfolioSegment segment = c.watch(activeSegmentProvider);
    const HoldingsLayout layout = c.watch(holdingsLayoutProvider);
    const HoldingsFilter filter = c.watch(holdingsFilterProvider);
    // With no portfolio selected, the default colour is used, so the card and the chips can still
    // be drawn.
    const Color colour = Color::argb(
        static_cast<std::uint32_t>(selected ? selected->colorValue : kDefaultPortfolioColor));
    ui::Children col;
    if (segment == PortfolioSegment::mutualFunds) {
      col.push_back(
          pv3Message({.icon = "pie-chart",
                      .title = "Mutual Funds view",
                      .body = "Mutual fund units \u2014 listed funds and open-end schemes."}));
    } else {
      // Used when a provider has no data: the view then shows zero totals and the empty message.
      // Being named objects of the same type, they also let the conditionals below bind by
      // reference without copying a list.
      static const TransactionList kNone;
      static const PortfolioItems kNoItems;
      const std::vector<SegmentHolding> all = segmentHoldings(
          segment, items.data() ? *items.data() : kNoItems, txs.data() ? *txs.data() : kNone);
      // Totals are taken over the unfiltered holdings, so choosing Gainers or Losers leaves the
      // card as it is.
      double value = 0, cost = 0;
      for (const SegmentHolding& h : all) {
        value += h.value;
        cost += h.cost;
      }
      // The summary card over the portfolio colour.
      Gtk::Widget* hero = ui::padding(
          ui::column(
              {ui::text(portfolioSegmentLabel(segment) + " value",
                        pv3Text(12).color(Color::hex(0xFFFFFF).withOpacityFactor(0.8))),
               ui::gap(4),
               ui::named(ui::text("Rs " + Pv2Format::wholeNumber(value),
                                  pv3Text(26, 700).color(Color::hex(0xFFFFFF))),
                         "pv2-hero-value"),
               ui::gap(6),
               ui::text(std::to_string(all.size()) + (all.size() == 1 ? " stock" : " stocks") +
                            " \u00B7 invested Rs " + Pv2Format::wholeNumber(cost),
                        pv3Text(11).color(Color::hex(0xFFFFFF).withOpacityFactor(0.8)))}),
          Insets::all(18));
      col.push_back(ui::named(pv2HeroBackground(hero, colour), "pv2-hero"));
      col.push_back(ui::gap(14));
      // The filter chips and the list/grid toggle.
      ui::Children tools;
      for (HoldingsFilter f :
           {HoldingsFilter::all, HoldingsFilter::gainers, HoldingsFilter::losers}) {
        const bool on = f == filter;
        tools.push_back(ui::tap(
            ui::box(
                ui::text(filterLabel(f), pv3Text(12, 600).color(on ? Color::hex(0xFFFFFF)
                                                                   : AppColors::textSecondary())),
                BoxStyle{.color = on ? colour : AppColors::card(),
                         .radius = 14,
                         .padding = Insets::symmetric(12, 6),
                         .border = on ? std::optional<Border>() : Border{1, AppColors::border()}}),
            [c, f]() mutable { c.notifier(holdingsFilterProvider).set(f); },
            {.name = std::string("pv2-filter-") + filterLabel(f)}));
        tools.push_back(ui::gap(8));
      }
      tools.push_back(ui::spacer());
      // The icon shows the layout a tap would switch to, not the present one. `layout` is captured
      // by value, and the rebuild after a tap makes a new button with the new value.
      tools.push_back(pv3Pressable(
          ui::icon(layout == HoldingsLayout::list ? "layout-grid" : "list", 18,
                   AppColors::textSecondary()),
          [c, layout]() mutable {
            c.notifier(holdingsLayoutProvider)
                .set(layout == HoldingsLayout::list ? HoldingsLayout::grid : HoldingsLayout::list);
          },
          "pv2-layout", BoxStyle{.padding = Insets::all(6)}));
      col.push_back(ui::row(std::move(tools)));
      col.push_back(ui::gap(12));
      // `all` is passed by value and stays whole, because the empty message below needs it to tell
      // a segment without holdings from a filter without matches.
      const std::vector<SegmentHolding> shown = filterSegmentHoldings(all, filter);
      if (shown.empty()) {
        Gtk::Widget* mark =
            ui::box(ui::center(pv2PieMark(colour, 60)),
                    BoxStyle{.color = colour.withOpacityFactor(0.10), .radius = 54});
        col.push_back(ui::padding(
            ui::column(
                {ui::center(ui::sized(mark, 108, 108)), ui::gap(14),
                 ui::center(ui::text(all.empty() ? "Nothing here yet" : "No stocks match",
                                     pv3Text(15, 600).textPrimary())),
                 ui::gap(6),
                 ui::center(ui::text(all.empty() ? "Shares you acquire this way show up here."
                                                 : "Try another filter.",
                                     pv3Text(12).textTertiary()))}),
            Insets::symmetric(0, 24)));
      }
      const bool grid = layout == HoldingsLayout::grid;
      ui::Children cards;
      // The place restarts at 0 with each build and follows the filtered order, not the position
      // in `all`.
      int place = 0;
      for (const SegmentHolding& h : shown) {
        // The key holds segment, symbol and layout, such as "IPO/ABC/grid", so the same stock has
        // a different key in another segment or in the other layout.
        Gtk::Widget* card =
            pv2FadeIn(holdingCard(h, grid), place++, fades_,
                      portfolioSegmentLabel(segment) + "/" + h.symbol + (grid ? "/grid" : "/list"));
        if (grid) {
          cards.push_back(card);
        } else {
          col.push_back(card);
          col.push_back(ui::gap(6));
        }
      }
      // Grid cards are gathered first because the wrap takes them all at once; list cards went
      // straight into the column with their gaps.
      if (grid && !cards.empty()) col.push_back(ui::wrap(std::move(cards), {.spacing = 8}));
    }
    Gtk::Widget* title = pv3Pressable(
        ui::row({ui::text(selected ? portfolioShownName(selected->name) : "Portfolio",
                          pv3Text(18, 700).textPrimary()),
                 ui::gap(6), ui::icon("chevron-down", 16, AppColors::textSecondary())}),
        [c]() mutable { Pv2PortfolioSwitcherSheet::show(c); }, "pv2-switcher");
    Gtk::Widget* list = ui::scroll(ui::padding(ui::column(std::move(col)), Insets::all(16)));
    // The header stays outside the scrolling part and gets the scrolled window as a pointer; the
    // cast gives null if ui::scroll returned some other widget type.
    Gtk::Widget* header = pv2SegmentHeader(
        segment, [c](PortfolioSegment s) mutable { c.notifier(activeSegmentProvider).set(s); },
        dynamic_cast<Gtk::ScrolledWindow*>(list));
    return ui::box(ui::column({customAppBar({.title = "Portfolio segments", .actions = {title}}),
                               header, ui::expanded(list)}),
                   BoxStyle{.color = AppColors::background()});
  });
}

}  // namespace veltaro
