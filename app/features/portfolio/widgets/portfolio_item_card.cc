/*
 * Builds the classic portfolio's cards from view structs that already hold the formatted text, so
 * this code only decides layout, colour and tap targets. Both the holding card and the summary
 * card lay out their figures through the same grid and sit on the same bordered surface. Colour
 * follows a gain flag throughout, and an unset flag is a third case that differs from a loss. Tap
 * handlers run long after the build, so they hold copies of what they need.
 */
#include "app/features/portfolio/widgets/portfolio_item_card.h"

#include <gtkmm/box.h>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/portfolio/utils/portfolio_cards_view.h"
#include "app/features/portfolio/widgets/add_transaction_sheet.h"

namespace veltaro {

namespace {

Color tone(bool gain) {
  return gain ? AppColors::gain() : AppColors::loss();
}

// Turns one figure into a label over its value. An empty label gives an empty widget instead of
// null, because `figureRows` dereferences the result.
Gtk::Widget* cell(const ClassicFigure& f) {
  if (f.label.empty()) return ui::gap(0);
  AppTextStyle value = AppTextStyle::text13SemiBold().textPrimary();
  // The flag is optional: true gives the gain colour, false the loss colour, and unset keeps the
  // primary text colour.
  if (f.gain) value = value.color(tone(*f.gain));
  // A figure wider than its third of the row is drawn smaller, never cut.
  return ui::column(
      {ui::text(f.label, AppTextStyle::text11Regular().textSecondary(), {.maxLines = 1}),
       ui::gap(3),
       Gtk::make_managed<DeskScaleDown>(ui::text(f.value, value, {.maxLines = 1, .wrap = false}))});
}

Gtk::Widget* figureRows(const std::vector<std::vector<ClassicFigure>>& rows) {
  ui::Children out;
  for (const auto& row : rows) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    // Equal widths keep the columns aligned from one row to the next, whatever the length of the
    // values. With three cells in a 316 px line, the two 8 px gaps leave 300 px, so each cell gets
    // 100.
    line->set_homogeneous(true);
    for (const ClassicFigure& f : row) line->pack_start(*cell(f), true, true);
    line->show();
    out.push_back(line);
  }
  return ui::column(std::move(out), {.spacing = 12});
}

// The label also serves as the widget's name, so the buttons have the same names on each holding's
// card, unlike the header and figures, whose names carry the symbol.
Gtk::Widget* action(const char* icon, const char* label, std::function<void()> onTap) {
  return ui::tap(
      ui::row({ui::icon(icon, 15, kBrandGreen), ui::gap(4),
               ui::text(label, AppTextStyle::text13SemiBold().color(kBrandGreen))}),
      std::move(onTap),
      {.style = InteractiveStyle{.box = BoxStyle{.color = kBrandGreen.withOpacityFactor(0.1),
                                                 .radius = 8,
                                                 .padding = Insets::symmetric(10, 6)}},
       .name = label});
}

Gtk::Widget* surface(Gtk::Widget* child) {
  return ui::card(child, {.radius = 14,
                          .color = AppColors::card(),
                          .padding = Insets::all(14),
                          .border = Border{1, AppColors::border()}});
}

}  // namespace

// `onTap` is attached to the figure rows alone; the header and the two buttons have handlers of
// their own.
Gtk::Widget* portfolioItemCard(ui::BuildContext& ctx, const PortfolioItem& item,
                               std::function<void()> onTap) {
  const ItemCardView v = itemCardView(item);
  const Color c = tone(v.gain);
  ui::Children right = {ui::align(ui::text(v.price, AppTextStyle::text14SemiBold().textPrimary()),
                                  ui::Alignment::centerRight)};
  // With no known direction the price stands alone. Otherwise the flag picks both arrow and
  // colour, independently of `c`, which follows the holding's own gain: a holding in profit can
  // show a red-toned fall here.
  if (v.rising) {
    const Color cc = tone(*v.rising);
    right.push_back(ui::align(
        ui::row({ui::icon(*v.rising ? "arrow-up" : "arrow-down", 12, cc), ui::gap(2),
                 ui::text(v.change + v.changePercent, AppTextStyle::text11Medium().color(cc))}),
        ui::Alignment::centerRight));
  }
  Gtk::Widget* header = ui::tap(
      ui::row({ui::box(ui::icon("trending-up", 18, c), BoxStyle{.color = c.withOpacityFactor(0.1),
                                                                .radius = 8,
                                                                .padding = Insets::all(7)}),
               ui::gap(10),
               ui::expanded(
                   ui::column({ui::text(item.symbol, AppTextStyle::text15Bold().textPrimary()),
                               ui::text(item.name, AppTextStyle::text11Regular().textSecondary(),
                                        {.maxLines = 1})})),
               ui::column(std::move(right))}),
      [symbol = item.symbol] {
        ui::Haptics::lightImpact();
        StockDetailRoute{.symbol = symbol}.push();
      },
      {.name = "holding-header-" + item.symbol});
  // The sheet opens after this function has returned, so the handler keeps its own context. Its
  // lambda is mutable because the sheet takes the context by non-const reference.
  ui::BuildContext sheetCtx = ctx;
  Gtk::Widget* actions = ui::row(
      {ui::spacer(),
       action("history", "History",
              [symbol = item.symbol] { TransactionHistoryRoute{.symbol = symbol}.push(); }),
       ui::gap(8), action("plus", "Buy/Sell", [sheetCtx, portfolioId = item.portfolioId]() mutable {
         // Only the portfolio is passed, so the sheet starts without an existing transaction or a
         // preselected stock, even though the button sits on a particular holding.
         AddTransactionBottomSheet::showAsBottomSheet(sheetCtx, portfolioId);
       })});
  return ui::named(surface(ui::column({header, ui::gap(12), ui::divider(), ui::gap(12),
                                       ui::tap(figureRows(v.rows), std::move(onTap),
                                               {.name = "holding-figures-" + item.symbol}),
                                       ui::gap(12), actions})),
                   "holding-card-" + item.symbol);
}

// Shows the totals in two forms: `rows` as the grid the holding cards use, then `lines` below the
// divider as a list with the label on the left and the value on the right.
Gtk::Widget* portfolioSummaryCard(const PortfolioSummary& summary) {
  const SummaryCardView v = summaryCardView(summary);
  ui::Children lines;
  for (const ClassicFigure& f : v.lines) {
    AppTextStyle value = AppTextStyle::text13SemiBold().textPrimary();
    if (f.gain) value = value.color(tone(*f.gain));
    lines.push_back(
        ui::row({ui::expanded(ui::text(f.label, AppTextStyle::text13Regular().textSecondary())),
                 ui::text(f.value, value)}));
  }
  return ui::named(
      surface(ui::column(
          {ui::box(ui::text("PORTFOLIO SUMMARY", AppTextStyle::text12Bold().color(kBrandGreen)),
                   BoxStyle{.color = kBrandGreen.withOpacityFactor(0.1),
                            .radius = 8,
                            .padding = Insets::symmetric(12, 8)}),
           ui::gap(14), figureRows(v.rows), ui::gap(14), ui::divider(), ui::gap(12),
           ui::column(std::move(lines), {.spacing = 9})})),
      "portfolio-summary-card");
}

}  // namespace veltaro
