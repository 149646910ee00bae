/*
 * Draws the home's portfolio summary as one region that is rebuilt when a watched provider
 * changes. Each build first settles which of three shapes to show, and only the summary goes on to
 * watch the holdings, the totals and the active portfolio. The widgets are made anew by each
 * build; what lasts between builds is the figure last shown for the portfolio value, which lets a
 * new value count on from the old one.
 */
#include "app/features/portfolio_views/widgets/pv3_home_card.h"

#include <gtkmm/box.h>

#include <memory>
#include <optional>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_v3/utils/pv3_home_card_view.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace veltaro {

namespace {

void openPortfolioV3() {
  PortfolioV3Route{}.push();
}

// Goes by the sign `pv3DayTone` gives, not by the raw value, so that function decides what counts
// as no move. The total profit is coloured by it too.
Color dayColour(double value) {
  const int tone = pv3DayTone(value);
  return tone > 0 ? AppColors::gain() : (tone < 0 ? AppColors::loss() : AppColors::textSecondary());
}

AppTextStyle poppins(AppTextStyle style) {
  return style.poppins();
}

// Unlike the kit's card of the same name, this one takes the widget's name as its third argument,
// opens the portfolio on every tap and does not shrink when pressed.
Gtk::Widget* pv3Card(Gtk::Widget* child, Insets padding, const std::string& name) {
  Gtk::Widget* card = ui::card(child, {.radius = 16,
                                       .padding = padding,
                                       .border = Border{1, AppColors::border()},
                                       .onTap = openPortfolioV3});
  return ui::named(card, name);
}

// Keeps the card's radius and border round an empty area 130 high, and takes no tap.
Gtk::Widget* skeleton() {
  return ui::named(
      ui::box(ui::sized(ui::gap(0), -1, 130), BoxStyle{.color = AppColors::card(),
                                                       .radius = 16,
                                                       .border = Border{1, AppColors::border()}}),
      "pv3-home-skeleton");
}

Gtk::Widget* firstRun() {
  return pv3Card(ui::row({ui::box(ui::icon("sparkles", 20, kBrandGreen),
                                  BoxStyle{.color = kBrandGreen.withOpacityFactor(0.12),
                                           .radius = 10,
                                           .padding = Insets::all(10)}),
                          ui::gap(12),
                          ui::expanded(ui::column(
                              {ui::text("Bring in your shares",
                                        poppins(AppTextStyle::text14SemiBold()).textPrimary()),
                               ui::gap(2),
                               ui::text("Link MeroShare once and we do the rest",
                                        poppins(AppTextStyle::text12Regular()).textTertiary())})),
                          ui::icon("chevron-right", 18, AppColors::textTertiary())}),
                 Insets::all(14), "pv3-home-first-run");
}

// With no active portfolio an empty name goes to `pv3HomeCardTitle`, which settles the heading.
// The title is the expanded part, so a long name is held to one line and "Open" keeps its place.
Gtk::Widget* header(const std::optional<Portfolio>& active) {
  Gtk::Widget* open = pv3Pressable(
      ui::row({ui::text("Open", poppins(AppTextStyle::text13SemiBold()).color(kBrandGreen)),
               ui::icon("chevron-right", 16, kBrandGreen)}),
      openPortfolioV3, "Open", BoxStyle{.radius = 6, .padding = Insets::symmetric(4, 2)});
  return ui::row({ui::expanded(ui::text(pv3HomeCardTitle(active ? active->name : ""),
                                        AppTextStyle::text16Bold().spaceGrotesk().textPrimary(),
                                        {.maxLines = 1})),
                  open});
}

Gtk::Widget* metric(const std::string& label, const std::string& value, Color colour) {
  return ui::column({ui::text(label, poppins(AppTextStyle::text11Regular()).textTertiary()),
                     ui::gap(2),
                     ui::text(value, poppins(AppTextStyle::text13SemiBold()).color(colour))});
}

// The portfolio value runs from the amount last shown to the new one over 420 ms.
struct AnimatedAmount {
  // Empty until the first label is built, then moved by every step of the run, so it holds the
  // figure on screen and not the target.
  std::optional<double> shown;
  ui::Tween run;

  // A first call has nothing to count from and shows the target at once. Later, going from 100,000
  // to 102,000, the label reads 101,000 when `t` is 0.5; a rebuild at that moment with 103,000
  // starts its new label at 101,000. The run's callback holds a plain pointer to this object,
  // which must therefore stay in place while it runs.
  Gtk::Widget* label(double target) {
    const double from = shown.value_or(target);
    // Scaled down, never cut, when the figure is wider than the card leaves it.
    auto* label = Gtk::make_managed<DeskFitText>(
        Pv3Format::rupees(from, 0), poppins(AppTextStyle().text28().bold()).textPrimary(), false);
    // Without this the first figure would never be remembered, as no run starts for it, and the
    // next change would jump instead of counting.
    shown = from;
    // A rebuild in mid-run with the same target still differs from the figure shown, so it starts
    // a fresh 420 ms on the new label for what is left to count.
    if (from != target) {
      run.start(*label, 420, Curve::easeOut, [this, label, from, target](double t) {
        shown = from + (target - from) * t;
        label->setText(Pv3Format::rupees(*shown, 0));
      });
    } else {
      run.stop();
    }
    return label;
  }
};

Gtk::Widget* summary(const PortfolioTotals& totals, AnimatedAmount& amount) {
  const Color day = dayColour(totals.dayChange);
  // A day change of exactly 0 gets the upward arrow; only a negative one points down.
  Gtk::Widget* pill = ui::box(
      ui::row({ui::icon(totals.dayChange >= 0 ? "arrow-up" : "arrow-down", 12, day), ui::gap(2),
               ui::text(Pv3Format::percent(pv3DayChangePercent(totals)),
                        poppins(AppTextStyle::text12SemiBold()).color(day))}),
      BoxStyle{
          .color = day.withOpacityFactor(0.12), .radius = 999, .padding = Insets::symmetric(8, 3)});
  ui::Children children = {
      ui::text("Portfolio value", poppins(AppTextStyle::text12Regular()).textTertiary()),
      ui::gap(2),
      ui::row({ui::expanded(ui::named(amount.label(totals.marketValue), "pv3-home-value")), pill}),
      ui::gap(10),
      ui::row({ui::expanded(metric("Today", Pv3Format::signedRupees(totals.dayChange), day)),
               ui::expanded(metric("Total profit", Pv3Format::signedRupees(totals.unrealisedPnl),
                                   dayColour(totals.unrealisedPnl)))}),
  };
  if (totals.anyMissingPrice) {
    children.push_back(ui::gap(8));
    children.push_back(
        ui::row({ui::icon("info", 14, kAmberTone), ui::gap(4),
                 ui::text("Add missing buy prices for exact profit",
                          poppins(AppTextStyle::text11Medium()).color(kAmberTone))}));
  }
  return ui::padding(ui::column(std::move(children)), Insets::all(16));
}

// The badge and the percentage take the colour of the day's change, not of the profit. Without a
// price a dash replaces both figures on the right.
Gtk::Widget* holdingLine(const Holding& h) {
  const Color c = dayColour(h.change);
  ui::Children right;
  if (h.hasPrice) {
    right = {ui::align(ui::text(Pv3Format::rupees(h.currentValue(), 0),
                                poppins(AppTextStyle::text12SemiBold()).textPrimary()),
                       ui::Alignment::centerRight),
             ui::align(ui::text(Pv3Format::percent(h.changePct),
                                poppins(AppTextStyle::text11Regular()).color(c)),
                       ui::Alignment::centerRight)};
  } else {
    right = {ui::text("\u2014", poppins(AppTextStyle::text12Regular()).textTertiary())};
  }
  return ui::padding(
      ui::row({ui::box(ui::sized(ui::center(ui::text(pv3SymbolBadge(h.symbol),
                                                     poppins(AppTextStyle::text10Bold()).color(c))),
                                 30, 30),
                       BoxStyle{.color = c.withOpacityFactor(0.12), .radius = 8}),
               ui::gap(10),
               ui::expanded(ui::column(
                   {ui::text(h.symbol, poppins(AppTextStyle::text12SemiBold()).textPrimary()),
                    ui::text(Pv3Format::units(h.units) + " units",
                             poppins(AppTextStyle::text11Regular()).textTertiary())})),
               ui::column(std::move(right))}),
      Insets::symmetric(16, 8));
}

Gtk::Widget* summaryCard(const PortfolioTotals& totals, const std::vector<Holding>& open,
                         AnimatedAmount& amount) {
  ui::Children children = {summary(totals, amount)};
  if (!open.empty()) {
    children.push_back(ui::divider({.color = AppColors::border()}));
    // Takes the first three as they come, so the order of `open` decides which holdings are seen.
    // Five holdings give three lines and "+ 2 more"; exactly three give no such strip, and the
    // test above 3 also keeps the unsigned subtraction from wrapping.
    for (std::size_t i = 0; i < open.size() && i < 3; ++i) {
      children.push_back(holdingLine(open[i]));
    }
    if (open.size() > 3) {
      children.push_back(ui::divider({.color = AppColors::border()}));
      children.push_back(pv3Pressable(
          ui::center(ui::text("+ " + std::to_string(open.size() - 3) + " more",
                              poppins(AppTextStyle::text12SemiBold()).color(kBrandGreen))),
          openPortfolioV3, "pv3-home-more", BoxStyle{.padding = Insets::symmetric(0, 10)}));
    }
  }
  // No padding here, so the dividers reach the card's edges; each part brings its own.
  return pv3Card(ui::column(std::move(children)), Insets(), "pv3-home-summary");
}

}  // namespace

Gtk::Widget* pv3HomeCard(const ui::BuildContext& parent) {
  // Made outside the builder and shared with it, so the figure last shown outlives each rebuild.
  auto amount = std::make_shared<AnimatedAmount>();
  return ui::consumer(parent, [amount](ui::BuildContext& ctx) -> Gtk::Widget* {
    const LiveList<Portfolio>& portfolios = ctx.watch(portfolioListProvider);
    // The transactions are watched only once there is a portfolio to read them from.
    const bool anyPortfolio = portfolios.current && !portfolios.current->empty();
    // Static, so that the reference below has an empty list to bind to that outlasts the build.
    static const LiveList<StockTransaction> kNone;
    // Without a portfolio this is false, not true: the shape then has to be told from `portfolios`
    // itself.
    const bool empty = anyPortfolio && ctx.watch(isPortfolioEmptyProvider);
    const LiveList<StockTransaction>& transactions =
        anyPortfolio ? ctx.watch(activeTransactionsProvider) : kNone;
    switch (pv3HomeCardShape(portfolios, empty, transactions)) {
      case Pv3HomeCardShape::skeleton:
        return skeleton();
      case Pv3HomeCardShape::firstRun:
        return firstRun();
      case Pv3HomeCardShape::summary:
        break;
    }
    // Reached for the summary only. The other shapes return before the amount is touched, so a
    // value shown after a skeleton counts on from the one before it.
    const std::vector<Holding>& open = ctx.watch(openHoldingsProvider);
    const PortfolioTotals& totals = ctx.watch(portfolioTotalsProvider);
    const std::optional<Portfolio>& active = ctx.watch(activePortfolioProvider);
    return ui::column({header(active), ui::gap(8), summaryCard(totals, open, *amount)});
  });
}

}  // namespace veltaro
