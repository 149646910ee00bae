#include "app/features/portfolio_v2/pages/portfolio_v2_page.h"

#include <map>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio_v2/widgets/pv2_portfolio_switcher_sheet.h"
#include "app/features/portfolio_v3/widgets/pv3_kit.h"

namespace veltaro {

Gtk::Widget* PortfolioV2Page::buildPhone(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const std::optional<Portfolio>& selected = c.watch(selectedPortfolioProvider);
    const AppState<TransactionList>& txs = c.watch(allPortfolioTransactionsProvider);
    const AppState<PortfolioItems>& items = c.watch(portfolioProvider);
    ui::Children pills;
    for (auto s : {PortfolioSegment::summary, PortfolioSegment::ipo, PortfolioSegment::secondary,
                   PortfolioSegment::bonusRights, PortfolioSegment::mutualFunds}) {
      const bool on = s == segment_;
      pills.push_back(
          ui::tap(ui::box(ui::text(portfolioSegmentLabel(s),
                                   pv3Text(12, 600).color(on ? Color::hex(0xFFFFFF)
                                                             : AppColors::textSecondary())),
                          BoxStyle{.color = on ? Color::hex(0x009E72) : AppColors::card(),
                                   .radius = 16,
                                   .padding = Insets::symmetric(14, 7)}),
                  [this, s] { setState([this, s] { segment_ = s; }); },
                  {.name = "segment-" + portfolioSegmentLabel(s)}));
      pills.push_back(ui::gap(8));
    }
    ui::Children col = {
        ui::scroll(ui::row(std::move(pills)), {.vertical = false, .horizontal = true}),
        ui::gap(12)};
    if (segment_ == PortfolioSegment::mutualFunds) {
      col.push_back(
          pv3Message({.icon = "pie-chart",
                      .title = "Mutual Funds view",
                      .body = "Mutual fund units \u2014 listed funds and open-end schemes."}));
    } else if (segment_ == PortfolioSegment::summary) {
      if (const PortfolioItems* list = items.data()) {
        for (const PortfolioItem& h : *list) {
          if (!(h.currentUnits > 0)) continue;
          col.push_back(
              pv3Card(ui::row({ui::expanded(ui::text(h.symbol, pv3Text(14, 600).textPrimary())),
                               ui::text(Pv2Format::units(h.currentUnits) + " units",
                                        pv3Text(12).textSecondary())}),
                      Insets::all(12)));
          col.push_back(ui::gap(6));
        }
      }
    } else if (const TransactionList* list = txs.data()) {
      // Units acquired per stock in this segment, by each transaction's source.
      std::map<std::string, double> units;
      for (const StockTransaction& t : *list) {
        if (t.type != TransactionType::buy && t.type != TransactionType::bonus) continue;
        if (segmentOfSource(t.source) == segment_) units[t.symbol] += t.units;
      }
      if (units.empty()) {
        col.push_back(pv3Message({.icon = "pie-chart",
                                  .title = "Nothing here yet",
                                  .body = "Shares you acquire this way show up here."}));
      }
      for (const auto& [symbol, n] : units) {
        col.push_back(pv3Card(
            ui::row(
                {ui::expanded(ui::text(symbol, pv3Text(14, 600).textPrimary())),
                 ui::text(Pv2Format::units(n) + " units acquired", pv3Text(12).textSecondary())}),
            Insets::all(12)));
        col.push_back(ui::gap(6));
      }
    }
    Gtk::Widget* title = pv3Pressable(
        ui::row({ui::text(selected ? selected->name : "Portfolio", pv3Text(18, 700).textPrimary()),
                 ui::gap(6), ui::icon("chevron-down", 16, AppColors::textSecondary())}),
        [c]() mutable { Pv2PortfolioSwitcherSheet::show(c); }, "pv2-switcher");
    return ui::box(
        ui::column(
            {customAppBar({.title = "Portfolio segments", .actions = {title}}),
             ui::expanded(ui::scroll(ui::padding(ui::column(std::move(col)), Insets::all(16))))}),
        BoxStyle{.color = AppColors::background()});
  });
}

}  // namespace veltaro
