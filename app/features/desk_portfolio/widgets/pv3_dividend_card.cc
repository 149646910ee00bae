/*
 * Draws the dividends card, collapsed or expanded, and the sheet that lists the estimates by
 * stock. Both take their numbers from a DividendSummary and share the same helpers for the totals,
 * the estimate rows and the closing note. No state is kept here: the caller passes in whether the
 * card is expanded and gets toggling, recording and "View all" back as callbacks. The card is
 * given the current time, while the sheet reads the clock when it builds its content.
 */
#include "app/features/desk_portfolio/widgets/pv3_dividend_card.h"

#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/utils/plain_number.h"
#include "app/features/portfolio_v3/utils/pv3_card_texts.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"

namespace veltaro {

namespace {

constexpr Color kUpcoming = Color::hex(0xFF9800);

// A whole rate is shown without decimals, so 10.0 gives "10", while 12.5 goes to plainFixed with
// two decimals. The cast loses nothing, as it is reached only when rounding leaves the value
// unchanged.
std::string rate(double pct) {
  if (std::round(pct) == pct) return std::to_string(static_cast<long long>(pct));
  return plainFixed(pct, 2);
}

// Joins the parts that are above zero: a cash rate of 10 and a bonus rate of 5 start the text with
// "10% cash + 5% bonus", and a bonus alone starts with "5% bonus" and no plus sign.
std::string describe(const DividendEstimate& e) {
  std::string parts;
  if (e.entry.cashPct > 0) parts = rate(e.entry.cashPct) + "% cash";
  if (e.entry.bonusPct > 0) {
    parts += (parts.empty() ? "" : " + ") + rate(e.entry.bonusPct) + "% bonus";
  }
  return parts + " on " + Pv3Format::units(e.units) + " units";
}

// Shared by the card and the sheet. The sheet turns the symbol off, because its group heading
// already names the stock.
Gtk::Widget* estimateRow(const DividendEstimate& e, std::int64_t now,
                         const std::function<void(const DividendEstimate&)>& onRecord,
                         bool showSymbol = true) {
  const bool past = e.isPast(now);
  ui::Children title;
  if (showSymbol) {
    title.push_back(ui::text(e.symbol, pv3Text(13, 600).textPrimary()));
    title.push_back(ui::gap(scaledPx(6)));
  }
  title.push_back(pv3Pill(e.fiscalYear(), AppColors::textTertiary()));
  if (!past) {
    title.push_back(ui::gap(scaledPx(4)));
    title.push_back(pv3Pill("Upcoming", kUpcoming));
  }
  ui::Children amounts;
  // A part that is zero is left out, so a bonus-only dividend shows just its units and no rupee
  // amount of 0.
  if (e.entry.cashPct > 0) {
    amounts.push_back(
        ui::text(Pv3Format::rupees(e.netCash(), 0), pv3Text(13, 600).color(AppColors::gain())));
  }
  if (e.entry.bonusPct > 0) {
    amounts.push_back(ui::text("+" + Pv3Format::units(e.bonusUnits()) + " units",
                               pv3Text(11, 600).color(kBrandGreen)));
  }
  ui::Children row = {ui::expanded(ui::column({ui::row(std::move(title)), ui::gap(scaledPx(2)),
                                               ui::text(describe(e), pv3Text(11).textTertiary())})),
                      ui::column(std::move(amounts), {.cross = ui::CrossAxis::end})};
  // Only cash that is already past can be recorded. An upcoming dividend or one with a bonus alone
  // ends after the amounts, with neither "Add" nor "Added".
  if (e.entry.cashPct > 0 && past) {
    row.push_back(ui::gap(scaledPx(10)));
    if (e.recorded) {
      // Recorded once already: a second "Add" would count the same cash twice.
      row.push_back(ui::text("Added", pv3Text(11, 600).textTertiary()));
    } else {
      // The callback and the estimate are captured by copy, since both parameters are references
      // that may be gone when the click comes. The click only passes the estimate on: "Added"
      // appears when a row is built from an estimate marked as recorded.
      row.push_back(pv3Pressable(
          ui::text("Add", pv3Text(11, 600).color(kBrandGreen)), [onRecord, e] { onRecord(e); },
          "add-dividend-" + e.symbol,
          BoxStyle{.color = kBrandGreen.withOpacityFactor(0.13),
                   .radius = scaled(12),
                   .padding = Insets::symmetric(scaled(10), scaled(4))}));
    }
  }
  return ui::box(ui::row(std::move(row)), BoxStyle{.radius = scaled(12),
                                                   .padding = Insets::all(scaled(10)),
                                                   .border = Border{1, AppColors::border()}});
}

// The figures come from the summary and not from the rows on screen, so the card's limit of three
// rows does not change them. The bonus figure is left out at zero, and the expanded cash figure
// then has the row to itself.
Gtk::Widget* totals(const DividendSummary& summary) {
  const Color gain = AppColors::gain();
  ui::Children row = {
      ui::expanded(Pv3Stat{.label = "Cash after tax",
                           .value = Pv3Format::rupees(summary.totalNetCash(), 0),
                           .valueColor = gain,
                           .large = true,
                           .caption = Pv3Format::rupees(summary.totalTax(), 0) + " tax"}
                       .build())};
  if (summary.totalBonusUnits() > 0) {
    row.push_back(Pv3Stat{.label = "Bonus shares",
                          .value = Pv3Format::units(summary.totalBonusUnits()),
                          .valueColor = kBrandGreen,
                          .large = true,
                          .alignEnd = true,
                          .caption = "extra units"}
                      .build());
  }
  return ui::row(std::move(row));
}

// By this wording a 10% cash rate is Rs 10 a unit, or Rs 9.50 after tax, so 100 units bring Rs
// 950. The par value and tax rate are plain text here and have to agree with the numbers behind
// DividendEstimate.
Gtk::Widget* note() {
  return ui::row({ui::icon("info", scaledPx(14), AppColors::textTertiary()), ui::gap(scaledPx(6)),
                  ui::expanded(ui::text("Worked out from the declared rate on Rs 100 par "
                                        "value, after 5% tax. Check your bank for the "
                                        "exact amount.",
                                        pv3Text(10).textTertiary()))});
}

}  // namespace

Gtk::Widget* pv3DividendCard(const DividendSummary& summary, bool expanded,
                             std::function<void()> onToggle,
                             std::function<void(const DividendEstimate&)> onRecord,
                             std::int64_t now, std::function<void()> onShowAll) {
  // The caller has to expect a null pointer and leave the card out in that case.
  if (!summary.hasEarnings()) return nullptr;
  const Color gain = AppColors::gain();
  // Made once before the two forms part. Just one of them is built per call, so the icon ends up
  // in a single parent.
  Gtk::Widget* icon = ui::box(ui::icon("piggy-bank", scaledPx(18), gain),
                              BoxStyle{.color = gain.withOpacityFactor(0.12),
                                       .radius = scaled(10),
                                       .padding = Insets::all(scaled(8))});
  // The collapsed form returns from inside this branch, which is why the toggle callback can be
  // moved here and again at the end. Its subtitle counts estimates, not stocks: two payouts of one
  // stock count as 2.
  if (!expanded) {
    ui::Children right = {
        ui::text(Pv3Format::rupees(summary.totalNetCash(), 0), pv3Text(14, 700).color(gain))};
    if (summary.totalBonusUnits() > 0) {
      right.push_back(ui::text("+ " + Pv3Format::units(summary.totalBonusUnits()) + " bonus units",
                               pv3Text(11, 600).color(kBrandGreen)));
    }
    return pv3Card(
        ui::row({icon, ui::gap(scaledPx(10)),
                 ui::expanded(ui::column(
                     {ui::text("Dividends earned", pv3Text(14, 600).textPrimary()),
                      ui::text(std::to_string(summary.estimates.size()) + " from your stocks",
                               pv3Text(11).textTertiary())})),
                 ui::column(std::move(right), {.cross = ui::CrossAxis::end}), ui::gap(scaledPx(6)),
                 ui::icon("chevron-down", scaledPx(16), AppColors::textTertiary())}),
        Insets::all(14), std::move(onToggle), "pv3-dividends");
  }
  ui::Children col = {
      ui::row({icon, ui::gap(scaledPx(10)),
               ui::expanded(ui::text("Dividends earned", pv3Text(14, 600).textPrimary())),
               ui::icon("chevron-up", scaledPx(16), AppColors::textTertiary())}),
      ui::gap(scaledPx(12))};
  col.push_back(totals(summary));
  col.push_back(ui::gap(scaledPx(10)));
  col.push_back(ui::divider());
  // Takes the first three as they come, without sorting, so the summary has to hold its estimates
  // latest first for these to be the latest.
  for (std::size_t i = 0; i < summary.estimates.size() && i < 3; ++i) {
    col.push_back(ui::gap(scaledPx(8)));
    col.push_back(estimateRow(summary.estimates[i], now, onRecord));
  }
  // Three estimates already fit above, so the button starts at four, as "View all 4". The callback
  // is optional and empty by default, and without it there is no button.
  if (summary.estimates.size() > 3 && onShowAll) {
    col.push_back(ui::gap(scaledPx(10)));
    col.push_back(pv3Pressable(
        ui::row({ui::text("View all " + std::to_string(summary.estimates.size()),
                          pv3Text(12, 600).color(kBrandGreen)),
                 ui::gap(scaledPx(4)), ui::icon("chevron-right", scaledPx(14), kBrandGreen)},
                {.main = ui::MainAxis::center}),
        std::move(onShowAll), "dividends-view-all",
        BoxStyle{.radius = scaled(12),
                 .padding = Insets::symmetric(scaled(12), scaled(9)),
                 .border = Border{1, AppColors::border()}}));
  }
  col.push_back(ui::gap(scaledPx(10)));
  col.push_back(note());
  // Carries the same name as the collapsed card, so a lookup by name finds the card in either
  // form.
  return pv3Card(ui::column(std::move(col)), Insets::all(14), std::move(onToggle), "pv3-dividends");
}

void Pv3AllDividendsSheet::show(ui::BuildContext& ctx, const DividendSummary& summary,
                                std::function<void(const DividendEstimate&)> onRecord) {
  // Summary and callback are captured by copy, because the sheet stays open after this call has
  // returned and the caller's objects may be gone.
  showPv3Sheet(ctx, [summary, onRecord](ui::ModalRef modal, SheetBody&) -> Gtk::Widget* {
    const Color gain = AppColors::gain();
    // Read once per build, so all rows are split into past and upcoming at the same moment.
    const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
    ui::Children col = {
        ui::box(totals(summary), BoxStyle{.color = gain.withOpacityFactor(0.08),
                                          .radius = scaled(14),
                                          .padding = Insets::all(scaled(14)),
                                          .border = Border{1, gain.withOpacityFactor(0.20)}})};
    // Each group gives a heading with its own cash and bonus sums, followed by its estimates. The
    // bonus line appears only above zero, as in the rows.
    for (const Pv3DividendGroup& g : pv3DividendGroups(summary)) {
      ui::Children amount = {
          ui::text(Pv3Format::rupees(g.netCash, 0), pv3Text(13, 600).color(gain))};
      if (g.bonusUnits > 0) {
        amount.push_back(ui::text("+" + Pv3Format::units(g.bonusUnits) + " units",
                                  pv3Text(11, 600).color(kBrandGreen)));
      }
      col.push_back(ui::gap(scaledPx(16)));
      col.push_back(ui::named(
          ui::row(
              {ui::text(g.symbol, pv3Text(14, 700).textPrimary()), ui::gap(scaledPx(8)),
               ui::expanded(ui::text(pv3Payouts(g.estimates.size()), pv3Text(11).textTertiary())),
               ui::column(std::move(amount), {.cross = ui::CrossAxis::end})}),
          "dividend-group-" + g.symbol));
      // Unlike the card, the sheet sets no limit on the rows. The final false hides the symbol
      // that the heading above already shows.
      for (const DividendEstimate& e : g.estimates) {
        col.push_back(ui::gap(scaledPx(6)));
        col.push_back(estimateRow(e, now, onRecord, false));
      }
    }
    col.push_back(ui::gap(scaledPx(14)));
    col.push_back(note());
    return pv3SheetFrame({.title = "All dividends",
                          .subtitle = pv3AllDividendsSubtitle(summary),
                          .body = ui::column(std::move(col))},
                         modal);
  });
}

}  // namespace veltaro
