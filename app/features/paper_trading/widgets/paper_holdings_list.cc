/*
 * Builds the holdings strip: a header row above a band of fixed height. The band holds placeholder
 * cards, an empty-state card or one tappable card per holding, chosen in that order. The tree is
 * built once from the values passed in and nothing here updates it later, so changed holdings need
 * a new call. The handlers passed in are kept by the tappable parts and run on a tap.
 */
#include "app/features/paper_trading/widgets/paper_holdings_list.h"

#include <string>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/features/paper_trading/utils/order_ticket_rules.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"

namespace veltaro {

namespace {

constexpr Color kGreen = Color::hex(0x009E72);
// Real and placeholder cards both take their size from these two constants, and the band's height
// is derived from this one, so a change here moves them together.
constexpr int kBandHeight = 96;
constexpr int kCardWidth = 132;

Gtk::Widget* bar(int width) {
  return ui::sized(ui::box(ui::gap(0), BoxStyle{.color = AppColors::container(), .radius = 4}),
                   width, 10);
}

// Three placeholders with a real card's size, radius, padding and spacing, so the strip keeps its
// shape when the holdings replace them.
Gtk::Widget* loadingState() {
  ui::Children cards;
  for (int i = 0; i < 3; ++i) {
    cards.push_back(ui::sized(
        ui::box(ui::column({bar(70), ui::gap(10), bar(50), ui::gap(10), bar(90)}),
                BoxStyle{.color = AppColors::card(), .radius = 12, .padding = Insets::all(12)}),
        kCardWidth, kBandHeight));
  }
  return ui::scroll(ui::row(std::move(cards), {.spacing = 10}),
                    {.vertical = false, .horizontal = true});
}

// Unlike the other two states this is a single card without a scroller, and it is not tappable.
Gtk::Widget* emptyState() {
  return ui::box(
      ui::row({ui::icon("briefcase", 20, AppColors::textTertiary()), ui::gap(12),
               ui::expanded(ui::column(
                   {ui::text("No holdings yet", AppTextStyle::text13SemiBold().textPrimary()),
                    ui::text("Start trading to build your portfolio",
                             AppTextStyle::text11Regular().textSecondary())}))}),
      BoxStyle{.color = AppColors::card(),
               .radius = 12,
               .padding = Insets::all(16),
               .border = Border{1, AppColors::border()}});
}

Gtk::Widget* holdingCard(const PortfolioItem& h,
                         const std::function<void(const PortfolioItem&)>& onHoldingTap) {
  // A result of exactly 0 counts as a gain. This flag picks the colour, the icon and the plus sign
  // together, so they cannot disagree.
  const bool gain = h.estimatedGainLoss >= 0;
  const Color tone = gain ? AppColors::gain() : AppColors::loss();
  Gtk::Widget* card = ui::box(
      ui::column(
          {ui::text(h.symbol, AppTextStyle::text14Bold().textPrimary(),
                    {.maxLines = 1, .ellipsis = true, .wrap = false}),
           ui::text(fixedDecimals(h.currentUnits, 0) + " qty",
                    AppTextStyle::text11Regular().textSecondary()),
           ui::spacer(),
           ui::box(ui::row({ui::icon(gain ? "trending-up" : "trending-down", 12, tone), ui::gap(4),
                            ui::expanded(
                                ui::text((gain ? "+" : "") + paperCompactMoney(h.estimatedGainLoss),
                                         AppTextStyle::text11SemiBold().color(tone),
                                         {.maxLines = 1, .ellipsis = true, .wrap = false}))}),
                   BoxStyle{.color = tone.withOpacityFactor(0.12),
                            .radius = 6,
                            .padding = Insets::symmetric(6, 3)})}),
      BoxStyle{.color = AppColors::card(),
               .radius = 12,
               .padding = Insets::all(12),
               .border = Border{1, AppColors::border()}});
  // The handler and the holding are captured by value because the tap comes after this function
  // has returned, when the caller's vector may have changed or gone. An empty handler is allowed:
  // the tap then gives only the haptic. The symbol in the name tells the cards apart.
  return ui::sized(ui::tap(card,
                           [onHoldingTap, h] {
                             ui::Haptics::lightImpact();
                             if (onHoldingTap) onHoldingTap(h);
                           },
                           {.name = "strip-holding:" + h.symbol}),
                   kCardWidth, kBandHeight);
}

}  // namespace

Gtk::Widget* paperHoldingsList(const std::vector<PortfolioItem>& holdings,
                               std::function<void()> onSeeAll,
                               std::function<void(const PortfolioItem&)> onHoldingTap,
                               bool isLoading) {
  // The header follows the holdings and not `isLoading`, so during a reload with holdings already
  // present the count and "See All" stay while the band shows placeholders.
  const bool any = !holdings.empty();
  // Null stands for a part left out. "See All" needs both a holding and a handler, so it is never
  // shown without something to run.
  Gtk::Widget* header = ui::row(
      {ui::text("My Holdings", AppTextStyle::text16Bold().textPrimary()),
       any ? ui::gap(8) : nullptr,
       any ? ui::badge(std::to_string(holdings.size()), {.color = kGreen}) : nullptr, ui::spacer(),
       any && onSeeAll
           ? ui::tap(ui::row({ui::text("See All", AppTextStyle::text13SemiBold().color(kGreen)),
                              ui::icon("chevron-right", 14, kGreen)}),
                     onSeeAll, {.name = "holdings-see-all"})
           : nullptr});
  Gtk::Widget* band = nullptr;
  // Loading is tested before emptiness; the other way round, a first load with no holdings yet
  // would claim "No holdings yet".
  if (isLoading) {
    band = loadingState();
  } else if (!any) {
    band = emptyState();
  } else {
    ui::Children cards;
    for (const PortfolioItem& h : holdings) cards.push_back(holdingCard(h, onHoldingTap));
    band = ui::scroll(ui::row(std::move(cards), {.spacing = 10}),
                      {.vertical = false, .horizontal = true});
  }
  // The height is 96 + 8 = 104 in all three states, so what lies below does not move when the
  // state changes.
  return ui::column({header, ui::gap(10), ui::sized(band, -1, kBandHeight + 8)});
}

}  // namespace veltaro
