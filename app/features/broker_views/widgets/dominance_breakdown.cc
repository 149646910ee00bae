/*
 * Turns one BrokerDominanceRow into the cards that explain who controls a stock's trading.
 * brokerDominanceBreakdown derives the colour, the balanced state and the brokers present on both
 * sides once, then hands them to the card builders so that the cards agree with each other. The
 * two bar functions scale quantities to thousandths and paint by the width they are given at draw
 * time, so they fit a widget of any size. Nothing is kept between calls: new data means building
 * the cards again.
 */
#include "app/features/broker_views/widgets/dominance_breakdown.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/paint_text.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// The common card frame. A caller can tint the border, as the verdict card does with the dominance
// colour; without one the neutral theme border is used.
Gtk::Widget* panel(Gtk::Widget* child, std::optional<Color> border = std::nullopt) {
  return ui::box(child, BoxStyle{.color = AppColors::card(),
                                 .radius = 16,
                                 .padding = Insets::all(14),
                                 .border = Border{1, border.value_or(AppColors::border())}});
}

// Weights of the two parts of a bar, each held to [low, 1000].
std::pair<double, double> splitWeights(double share, double low) {
  // The lower bound keeps a sliver of the losing side visible. With low at 1, a share of 0.6254
  // gives 625 and 375, while a share of 1 gives 1000 and 1 instead of 1000 and 0. The two needn't
  // add up to 1000, so users divide by their sum.
  const double a = std::clamp(std::round(share * 1000), low, 1000.0);
  const double b = std::clamp(std::round((1 - share) * 1000), low, 1000.0);
  return {a, b};
}

// Expands, so two of these in a row split the width evenly on both sides of the line between them.
Gtk::Widget* miniStat(const std::string& label, const std::string& value, Color color) {
  return ui::expanded(
      ui::column({ui::text(label, AppTextStyle::text10Medium().color(AppColors::textTertiary())),
                  ui::gap(3), ui::text(value, AppTextStyle::text14SemiBold().color(color))},
                 {.cross = ui::CrossAxis::center}));
}

Gtk::Widget* statsGrid(const BrokerDominanceRow& row) {
  std::string share = "—";
  // With no volume there is nothing to divide by, and the dash stays.
  if (row.totalVol > 0) {
    // Bought and sold units are both set against the same volume, so the sum can pass 100%: 700
    // bought and 600 sold out of 1000 traded is 130%, which the clamp shows as 100%. 300 and 200
    // out of 1000 show as 50%.
    const double p = static_cast<double>(row.topBuyersBuyQty + row.topSellersSellQty) /
                     static_cast<double>(row.totalVol) * 100;
    share = toFixed(std::clamp(p, 0.0, 100.0), 0) + "%";
  }
  // A function and not one shared widget, because a GTK widget can have a single parent and the
  // line is needed in two rows.
  auto vline = [] { return ui::sized(ui::divider({.vertical = true}), 1, 30); };
  return panel(ui::column(
      {ui::row({miniStat("TOP BUY", biQty(row.topBuyersBuyQty), AppColors::gain()), vline(),
                miniStat("TOP SELL", biQty(row.topSellersSellQty), AppColors::loss())}),
       ui::padding(ui::divider(), Insets::symmetric(0, 8)),
       ui::row({miniStat("TOTAL VOLUME", biQty(row.totalVol), AppColors::textPrimary()), vline(),
                miniStat("TOP-N SHARE", share, AppColors::textPrimary())})}));
}

// Draws one side's ranking. The buyers flag decides which quantity ranks and fills the bar and
// which one is the side note, so the same code serves both cards.
Gtk::Widget* brokerListCard(const std::string& title, const std::string& subtitle, Color color,
                            const std::vector<BrokerDominanceContributor>& list, bool buyers,
                            const std::set<std::string>& bothSides) {
  ui::Children parts = {
      ui::row({ui::icon(buyers ? "trending-up" : "trending-down", 16, color),
               ui::text(title, AppTextStyle::text14SemiBold()), ui::spacer(),
               ui::text(subtitle, AppTextStyle::text11Regular().color(AppColors::textTertiary()))},
              {.spacing = 6}),
      ui::gap(12)};
  // The loop below has nothing to do for an empty list, so without this line the card would be a
  // bare title.
  if (list.empty()) {
    parts.push_back(
        ui::text("None.", AppTextStyle::text12Regular().color(AppColors::textTertiary())));
  }
  // The largest quantity on the card's own side fills its bar and the others are drawn relative to
  // it. Bars on the buyers card and the sellers card therefore have different scales and can't be
  // compared by length. The list needn't be sorted for this, but the rank numbers follow its
  // order.
  std::int64_t scale = 0;
  for (const auto& c : list) scale = std::max(scale, buyers ? c.buyQty : c.sellQty);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& c = list[i];
    const std::int64_t value = buyers ? c.buyQty : c.sellQty;
    const std::int64_t other = buyers ? c.sellQty : c.buyQty;
    // A broker without a name is shown by its id, so id 58 reads Broker 58.
    ui::Children name = {ui::text(c.brokerName.empty() ? "Broker " + c.brokerId : c.brokerName,
                                  AppTextStyle::text12SemiBold(), {.maxLines = 1})};
    // This note depends on the broker's own opposite quantity, while the pill further down depends
    // on being in both top lists. A top buyer that sold a little gets the note without the pill.
    if (other > 0) {
      name.push_back(ui::text((buyers ? "also sold " : "also bought ") + biQty(other),
                              AppTextStyle::text10Regular().color(AppColors::textTertiary())));
    }
    ui::Children line = {
        ui::sized(ui::box(ui::center(ui::text(std::to_string(i + 1),
                                              AppTextStyle::text11Bold().color(color))),
                          BoxStyle{.color = color.withOpacityFactor(0.12), .radius = 6}),
                  20, 20),
        ui::expanded(ui::column(name))};
    if (bothSides.count(c.brokerId) != 0) {
      line.push_back(
          ui::pill("both sides", AppTextStyle::text10Medium().color(AppColors::textSecondary())));
    }
    line.push_back(ui::text(biQty(value), AppTextStyle::text12Bold().color(color)));
    if (i > 0) parts.push_back(ui::gap(12));
    parts.push_back(ui::row(line, {.spacing = 8}));
    parts.push_back(ui::gap(7));
    parts.push_back(magnitudeBar(value, scale, color, 5));
  }
  return panel(ui::column(parts));
}

}  // namespace

// Balance is tested first, because a balanced row can still have slightly unequal quantities and
// would otherwise be coloured as a win for one side.
Color dominanceColor(const BrokerDominanceRow& row) {
  if (row.isBalanced()) return AppColors::textSecondary();
  return row.topBuyersBuyQty < row.topSellersSellQty ? AppColors::loss() : AppColors::gain();
}

Gtk::Widget* tugOfWarBar(std::int64_t buy, std::int64_t sell, int height, bool showLegend) {
  // Both quantities are converted before the addition, so two very large counts can't overflow the
  // integer type.
  const double sum = static_cast<double>(buy) + static_cast<double>(sell);
  // With no trading on either side the bar is split in the middle, which also avoids dividing by
  // zero.
  const double share = sum > 0 ? static_cast<double>(buy) / sum : 0.5;
  auto dot = [](Color c) {
    return ui::sized(ui::box(nullptr, BoxStyle{.color = c, .radius = 4}), 8, 8);
  };
  Gtk::Widget* legend = nullptr;
  if (showLegend) {
    legend = ui::row(
        {dot(AppColors::gain()), ui::text("Buy " + biQty(buy), AppTextStyle::text12Medium()),
         ui::spacer(), dot(AppColors::loss()),
         ui::text("Sell " + biQty(sell), AppTextStyle::text12Medium())},
        {.spacing = 6});
  }
  const auto [wb, ws] = splitWeights(share, 1);
  // Drawing happens later and can be repeated, so the lambda holds its own copies of the figures.
  Gtk::Widget* bar = ui::paint(
      [share, wb, ws](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // At 300 px wide, 750 bought against 250 sold gives weights of 750 and 250 and a buy part
        // of 225 px.
        const double buyW = w * wb / (wb + ws);
        // The sell colour fills the whole bar and the buy colour is painted over its left part, so
        // the order matters. Behind the rounded corners at the seam the sell colour shows through,
        // not the background.
        fillRoundedRect(cr, 0, 0, w, h, 6, AppColors::loss());
        fillRoundedRect(cr, 0, 0, buyW, h, 6, AppColors::gain());
        cr->set_source_rgb(1, 1, 1);
        // Each share's figure inside its own part of the bar, centred on the bar's height.
        const paint::Room buyPart{0, 0, buyW, h}, sellPart{buyW, 0, w - buyW, h};
        // A part of 18% or less is too narrow for its figure and goes without. At a share of 0.1
        // the bar reads 90% on the sell side and nothing on the buy side.
        if (share > 0.18) {
          auto t = paint::interText(cr, toFixed(std::round(share * 100), 0) + "%", 11, 700);
          paint::showLayoutAt(cr, t, 8, (h - paint::textExtent(t).height) / 2, &buyPart);
        }
        if (1 - share > 0.18) {
          auto t = paint::interText(cr, toFixed(std::round((1 - share) * 100), 0) + "%", 11, 700);
          const paint::TextExtent e = paint::textExtent(t);
          // The text's own width is subtracted so that it ends 8 px from the right edge, mirroring
          // the 8 px on the left.
          paint::showLayoutAt(cr, t, w - 8 - e.width, (h - e.height) / 2, &sellPart);
        }
      },
      {.height = height});
  return legend != nullptr ? ui::column({legend, ui::gap(6), bar}) : bar;
}

Gtk::Widget* magnitudeBar(std::int64_t value, std::int64_t max, Color color, int height) {
  // A maximum of zero, as when all quantities on a card are zero, gives an empty bar. The clamp
  // holds a value above the maximum to a full bar and a negative one to an empty bar.
  const double fraction =
      max > 0 ? std::clamp(static_cast<double>(value) / static_cast<double>(max), 0.0, 1.0) : 0;
  // Rounded to thousandths: 50 of 200 gives 250, a quarter of the width, while 1 of 3000 rounds to
  // 0 and paints no fill.
  const double filled = std::clamp(std::round(fraction * 1000), 0.0, 1000.0);
  return ui::paint(
      [filled, color](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // The pale track is skipped for a full bar, where its edge could show around the rounded
        // corners of the fill.
        if (filled < 1000)
          fillRoundedRect(cr, 0, 0, w, h, 3, AppColors::border().withOpacityFactor(0.5));
        if (filled > 0) fillRoundedRect(cr, 0, 0, w * filled / 1000, h, 3, color);
      },
      {.height = height});
}

std::vector<Gtk::Widget*> brokerDominanceBreakdown(
    BrokerDominanceGroup group, const std::string& period, const BrokerDominanceRow& row,
    const std::function<Gtk::Widget*(Gtk::Widget*)>& reveal) {
  // With an empty reveal the cards go into the list as they are. Otherwise the widget that reveal
  // returns takes the card's place, so the caller can wrap a card in another widget.
  auto wrap = [&reveal](Gtk::Widget* card) { return reveal ? reveal(card) : card; };
  const Color color = dominanceColor(row);
  const bool balanced = row.isBalanced();
  const std::string side = dominanceSideLabel(row.dominantSide());
  Gtk::Widget* verdict =
      panel(ui::column(
                {ui::row({ui::text(balanced ? "None" : dominanceRatioText(row.ratio()),
                                   AppTextStyle().size(30).bold().color(color)),
                          ui::text(balanced ? "Neither side in control" : side + " in control",
                                   AppTextStyle::text12Medium().color(AppColors::textSecondary()))},
                         {.spacing = 10, .main = ui::MainAxis::center}),
                 ui::gap(8),
                 ui::text(dominanceExplanation(row, period), AppTextStyle::text12Regular(),
                          {.align = ui::TextAlign::center})}),
            color.withOpacityFactor(0.3));
  // Finds the brokers present in both top lists: buyers 1, 2, 3 and sellers 3, 4 leave 3. The same
  // set goes to both ranking cards, so such a broker carries the pill in each.
  std::set<std::string> buyerIds;
  std::set<std::string> both;
  for (const auto& c : row.topBuyers) buyerIds.insert(c.brokerId);
  for (const auto& c : row.topSellers) {
    if (buyerIds.count(c.brokerId) != 0) both.insert(c.brokerId);
  }
  const std::string groupLabel = brokerDominanceGroupLabel(group);
  std::string hint;
  // Balance is tested before the direction here too, so a row without a clear winner gets neither
  // of the one-sided texts below.
  if (balanced) {
    hint =
        "The biggest buyers and the biggest sellers are trading about the same amount, so no "
        "side is in control. Try a longer period, or check again after the next trading day.";
  } else if (row.buyersDominant()) {
    hint =
        "A handful of brokers are absorbing most of the buying while sellers are thin — "
        "often a sign of concentrated accumulation. The wider the ratio, the more one-sided "
        "the demand.";
  } else {
    hint =
        "A handful of brokers are behind most of the selling while buyers are thin — often a "
        "sign of concentrated distribution. The wider the ratio, the more one-sided the "
        "supply.";
  }
  Gtk::Widget* howTo =
      ui::box(ui::row({ui::icon("info", 16, AppColors::info()),
                       ui::expanded(ui::text(hint, AppTextStyle::text12Regular()))},
                      {.spacing = 8, .cross = ui::CrossAxis::start}),
              BoxStyle{.color = AppColors::info().withOpacityFactor(0.08),
                       .radius = 12,
                       .padding = Insets::all(12)});
  // The reveal runs on the seven cards in their order.
  Gtk::Widget* verdictCard = wrap(verdict);
  Gtk::Widget* label = wrap(
      ui::text("TOP BUYERS vs TOP SELLERS",
               AppTextStyle::text11SemiBold().letterSpacing(1.1).color(AppColors::textTertiary())));
  Gtk::Widget* tug = wrap(panel(tugOfWarBar(row.topBuyersBuyQty, row.topSellersSellQty, 22, true)));
  Gtk::Widget* stats = wrap(statsGrid(row));
  Gtk::Widget* buyers = wrap(brokerListCard(groupLabel + " buyers", "Ranked by buy units",
                                            AppColors::gain(), row.topBuyers, true, both));
  Gtk::Widget* sellers = wrap(brokerListCard(groupLabel + " sellers", "Ranked by sell units",
                                             AppColors::loss(), row.topSellers, false, both));
  Gtk::Widget* hintCard = wrap(howTo);
  // The gaps are added here without passing through reveal, so a reveal that counts its calls, for
  // a staggered start say, counts cards and not spacing.
  return {verdictCard, ui::gap(14), label,       ui::gap(8), tug,         ui::gap(14), stats,
          ui::gap(18), buyers,      ui::gap(12), sellers,    ui::gap(16), hintCard};
}

}  // namespace veltaro
