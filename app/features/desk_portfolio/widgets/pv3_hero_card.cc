/*
 * Builds the card at the top of the portfolio tab: the value, today's move, the profit and a
 * foldable panel of details. pv3HeroCard joins a summary and a details part, taking ready-made
 * widgets from its options or building them from the totals, so a caller can refresh the parts
 * that follow prices without rebuilding the toggle. Whether the panel is open belongs to the
 * caller; the card just reports the press. pv3RefreshHaptics stands apart and wraps a refresh in
 * two haptic signals.
 */
#include "app/features/desk_portfolio/widgets/pv3_hero_card.h"

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/live_pulse_dot.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/portfolio_v3/utils/pv3_card_texts.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"

namespace veltaro {

namespace {

// The value line shrinks to fit the card's width rather than losing digits or wrapping.
Gtk::Widget* shrinkToFit(Gtk::Widget* line) {
  // An ellipsizing label accepts almost any width and would cut its digits before any scaling took
  // place. With ellipsizing off it asks for its full width, which the wrapper can then scale down.
  // A widget that is not a label goes in unchanged.
  if (auto* label = dynamic_cast<Gtk::Label*>(line)) label->set_ellipsize(Pango::ELLIPSIZE_NONE);
  auto* fit = Gtk::make_managed<DeskScaleDown>(line);
  fit->show();
  return fit;
}

// A small heading with an icon, the main figure and a caption under it. One colour serves all but
// the heading text, with the caption at three quarters of its strength.
Gtk::Widget* metricBlock(const std::string& label, const std::string& value,
                         const std::string& caption, Color colour, const std::string& icon) {
  return ui::column({ui::row({ui::icon(icon, scaledPx(13), colour), ui::gap(scaledPx(4)),
                              ui::text(label, pv3Text(11).textTertiary())}),
                     ui::gap(scaledPx(3)),
                     shrinkToFit(ui::text(value, pv3Text(16, 700).color(colour), {.maxLines = 1})),
                     ui::gap(scaledPx(1)),
                     ui::text(caption, pv3Text(10, 500).color(colour.withOpacityFactor(0.75)))});
}

// A line with its label at the left and its value at the right. Alignment to the top keeps the
// value level with the label when a hint adds a second line below it.
Gtk::Widget* detailRow(const std::string& label, const std::string& value, Color valueColour,
                       const std::string& hint = {}) {
  ui::Children left = {ui::text(label, pv3Text(12).textSecondary())};
  if (!hint.empty()) left.push_back(ui::text(hint, pv3Text(9).textTertiary()));
  return ui::padding(ui::row({ui::expanded(ui::column(std::move(left))),
                              ui::text(value, pv3Text(13, 600).color(valueColour))},
                             {.cross = ui::CrossAxis::start}),
                     Insets::symmetric(0, scaled(5)));
}

Gtk::Widget* details(const PortfolioTotals& t) {
  // These rows appear for any portfolio. The exit charges get their minus sign and loss colour
  // here, as text, because the amount itself is passed to the formatter unchanged.
  ui::Children rows = {
      ui::divider({.color = AppColors::border()}), ui::gap(scaledPx(6)),
      detailRow("You invested", Pv3Format::rupees(t.invested, 0), AppColors::textPrimary()),
      detailRow("Realisable today", Pv3Format::rupees(t.realisableValue, 0),
                AppColors::textPrimary(), "after all charges"),
      detailRow("Est. exit charges", "- " + Pv3Format::rupees(t.exitCharges, 0), AppColors::loss(),
                "brokerage, SEBON, DP, CGT")};
  // A booked loss is shown as well as a gain, so the test is for anything but zero. The sign and
  // the colour then follow the amount.
  if (t.realisedPnl != 0) {
    rows.push_back(detailRow("Booked profit", Pv3Format::signedRupees(t.realisedPnl),
                             pv3ChangeColour(t.realisedPnl), "from shares you sold"));
  }
  // Left out when nothing has been received, so the panel does not carry a row of zero.
  if (t.dividends > 0) {
    rows.push_back(
        detailRow("Dividends received", Pv3Format::rupees(t.dividends, 0), AppColors::gain()));
  }
  rows.push_back(detailRow("Positions", pv3PositionsText(t.openCount, t.closedCount),
                           AppColors::textPrimary()));
  return ui::named(ui::column(std::move(rows)), "hero-details-panel");
}

}  // namespace

Gtk::Widget* pv3HeroSummary(const PortfolioTotals& t, Color accent, bool live,
                            const std::shared_ptr<Pv3AmountMemory>& amounts) {
  ui::Children heading = {ui::text("Portfolio value", pv3Text(12).textSecondary())};
  if (live) {
    heading.push_back(ui::gap(scaledPx(6)));
    heading.push_back(ui::named(livePulseDot(6, accent, true), "hero-live"));
  }
  // While no holding has a price, a total would read as a real value, so a placeholder takes its
  // place. Both variants carry the name "hero-value", and the animated amount comes in once there
  // is a price to count towards.
  Gtk::Widget* amount = shrinkToFit(
      t.allUnpriced
          ? ui::named(ui::text("Loading prices",
                               pv3Text(24, 600).textTertiary().height(1.05).letterSpacing(-0.5),
                               {.maxLines = 1}),
                      "hero-value")
          : pv3AnimatedAmount(
                t.marketValue, [](double v) { return Pv3Format::rupees(v, 0); },
                pv3Text(32, 700).textPrimary().height(1.05).letterSpacing(-0.5), amounts,
                "hero-value"));
  const Color todayColour = pv3ChangeColour(t.dayChange);
  const Color profitColour = pv3ChangeColour(t.unrealisedPnl);
  // Two blocks of equal standing with a thin line one pixel wide between them. Today's arrow
  // points up for a change of exactly zero, since the test includes it.
  Gtk::Widget* pulse = ui::row(
      {ui::expanded(metricBlock("Today", Pv3Format::signedRupees(t.dayChange),
                                Pv3Format::percent(pv3TodayPercent(t)), todayColour,
                                t.dayChange >= 0 ? "trending-up" : "trending-down")),
       ui::gap(scaledPx(12)),
       ui::sized(ui::box(ui::gap(0), BoxStyle{.color = AppColors::border()}), 1, scaledPx(40)),
       ui::gap(scaledPx(12)),
       ui::expanded(metricBlock("Total profit", Pv3Format::signedRupees(t.unrealisedPnl),
                                Pv3Format::percent(pv3ProfitPercent(t)), profitColour,
                                "piggy-bank"))});
  ui::Children col = {ui::row(std::move(heading)), ui::gap(scaledPx(6)), amount,
                      ui::gap(scaledPx(14)), pulse};
  // Warns that the totals rest on incomplete buy data and passes on the priced share for the
  // wording.
  if (t.anyMissingPrice) {
    col.push_back(ui::gap(scaledPx(12)));
    col.push_back(ui::named(
        ui::box(ui::row({ui::icon("info", scaledPx(14), kPv3Amber), ui::gap(scaledPx(8)),
                         ui::expanded(ui::text(pv3IncompleteNotice(t.pricedShare),
                                               pv3Text(10).color(kPv3Amber).height(1.35)))},
                        {.cross = ui::CrossAxis::start}),
                BoxStyle{.color = kPv3Amber.withOpacityFactor(0.10),
                         .radius = scaled(10),
                         .padding = Insets::all(scaled(10)),
                         .border = Border{1, kPv3Amber.withOpacityFactor(0.25)}}),
        "hero-incomplete"));
  }
  return ui::column(std::move(col));
}

// Gives callers the same panel that pv3HeroCard builds by itself, for use as the details option.
Gtk::Widget* pv3HeroDetails(const PortfolioTotals& totals) {
  return details(totals);
}

// Ready-made parts take precedence over the totals: when both summary and details are supplied,
// the totals in the options are not read for what is shown.
Gtk::Widget* pv3HeroCard(const Pv3HeroCardOptions& o) {
  Gtk::Widget* summary =
      o.summary ? o.summary : pv3HeroSummary(o.totals, o.accent, o.live, o.amounts);
  ui::Children col = {summary};
  col.push_back(ui::gap(scaledPx(8)));
  // The label and the chevron both follow showDetails, so the caller has to build the card again
  // with the flag changed after onToggleDetails is called.
  col.push_back(pv3Pressable(
      ui::row(
          {ui::text(o.showDetails ? "Hide details" : "Details", pv3Text(11, 600).textSecondary()),
           ui::gap(scaledPx(4)),
           pv3Chevron(o.showDetails, AppColors::textSecondary(), 16, o.amounts, "hero-details")},
          {.main = ui::MainAxis::center}),
      o.onToggleDetails, "hero-details", BoxStyle{.padding = Insets::symmetric(0, scaled(6))}));
  // The panel is put in just while it is open; closed, an empty gap stands in so that the switch
  // below still has a child to change to.
  Gtk::Widget* shown = o.showDetails ? (o.details ? o.details : details(o.totals)) : ui::gap(0);
  // The key names the state and not the content, so new figures in an open panel keep the key
  // "details" and are not taken for a toggle.
  col.push_back(pv3KeyedSwitch(o.showDetails ? "details" : "none", shown, o.detailsMotion, 280,
                               Curve::easeIn, Curve::easeOut));
  return ui::named(pv3ActionCard(ui::column(std::move(col)), Insets::all(18), {}, {}, {}, o.accent),
                   "pv3-hero");
}

void pv3RefreshHaptics(const std::function<void(std::function<void(bool ok)>)>& onRefresh,
                       std::function<void(bool ok)> done, Pv3RefreshFeel feel) {
  // Given before the refresh begins, so the feedback comes at once even if the refresh takes long.
  // Either haptic may be empty and is then skipped, while onRefresh has to be set, because calling
  // an empty std::function throws.
  if (feel.started) feel.started();
  // Both callbacks move into the closure because the refresh may report back after this function
  // has returned and its parameters are gone.
  onRefresh([done = std::move(done), finished = std::move(feel.finished)](bool ok) {
    // The haptic comes before done, so it is not held up by whatever the caller does with the
    // result. done receives the outcome in both cases.
    if (ok && finished) finished();
    if (done) done(ok);
  });
}

}  // namespace veltaro
