/*
 * Builds two pages over the same paper holdings: a portfolio page with one card of rows, and a
 * holdings page with a card for each stock. Both hand a list builder to holdingsBody, which
 * watches the providers, turns them into a HoldingsPageView and redraws by its shape. The last
 * view built is kept in shared state, so a tap passes only a symbol, which is looked up there
 * before openHoldingActions takes over. The pages differ in their cards, in what a refresh reloads
 * and in how a sale is treated when the market is closed.
 */
#include "app/features/paper_trading/pages/paper_portfolio_pages.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/paper_trading/pages/paper_order_flows.h"
#include "app/features/paper_trading/utils/order_ticket_rules.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"

namespace veltaro {

namespace {

constexpr Color kGreen = Color::hex(0x009E72);

// Zero counts as a gain, matching the tests for zero or more that choose the Gain label and the
// plus sign.
Color gainTone(double v) {
  return v >= 0 ? AppColors::gain() : AppColors::loss();
}

// Each cell is expanded, so three in a row share the width, and a long value is cut with an
// ellipsis instead of growing the card.
Gtk::Widget* infoCell(const std::string& label, const std::string& value,
                      std::optional<Color> color, bool small) {
  return ui::expanded(ui::column(
      {ui::text(
           label,
           (small ? AppTextStyle::text10Regular() : AppTextStyle::text11Regular()).textTertiary()),
       ui::gap(3),
       ui::text(value,
                (small ? AppTextStyle::text12SemiBold() : AppTextStyle::text13SemiBold())
                    .color(color.value_or(AppColors::textPrimary())),
                {.maxLines = 1, .ellipsis = true, .wrap = false})}));
}

// Shared by the failure view and the empty view. An empty line or a null action drops out together
// with its gap, each passed as a null child, so the failure view shows no blank space where the
// line would be.
Gtk::Widget* centredMessage(const char* icon, Color iconColor, const std::string& title,
                            const std::string& line, Gtk::Widget* action) {
  return ui::center(ui::padding(
      ui::column({ui::center(ui::icon(icon, 56, iconColor)), ui::gap(16),
                  ui::text(title, AppTextStyle::text16SemiBold().textPrimary(),
                           {.align = ui::TextAlign::center}),
                  line.empty() ? nullptr : ui::gap(8),
                  line.empty() ? nullptr
                               : ui::text(line, AppTextStyle::text13Regular().textSecondary(),
                                          {.align = ui::TextAlign::center, .wrap = true}),
                  action ? ui::gap(16) : nullptr, action ? ui::center(action) : nullptr}),
      Insets::all(32)));
}

Gtk::Widget* retryButton(ProviderContainer* c, const std::string& name) {
  return ui::tap(ui::text("Retry", AppTextStyle::text14SemiBold().color(kGreen)),
                 [c] { c->invalidate(paperHoldingsProvider); }, {.name = name});
}

Gtk::Widget* noHoldings() {
  return centredMessage("briefcase", AppColors::textTertiary(), "No holdings yet",
                        "Buy some stocks to start building your paper portfolio", nullptr);
}

// Two absences give 0: a null pointer when the state has no value, and an empty optional when the
// user has no portfolio.
double portfolioBalance(const PaperPortfolioState& state) {
  const auto* p = state.value();
  return p != nullptr && *p ? (*p)->virtualBalance : 0;
}

// What a holdings page shows now, its list kept through a reload by `shown`.
HoldingsPageView holdingsPageView(ui::BuildContext& c,
                                  ShownData<std::vector<PortfolioItem>>& shown) {
  HoldingsPageView v;
  // All three providers are watched before the first return, so a loading or failed view still
  // depends on the balance and the market answer as well as on the holdings.
  const auto& state = c.watch(paperHoldingsWithPricesProvider);
  v.balance = portfolioBalance(c.watch(paperPortfolioProvider));
  // The market-open answer alone: a summary push that leaves it as it was builds nothing.
  v.open = c.watch(paperMarketOpenProvider);
  if (state.hasError()) {
    // The failed state is handed to `shown` as well, though its list is not used: a failure
    // replaces the holdings even if some were shown before.
    shown.of(state);
    v.kind = HoldingsPageView::Kind::failed;
    return v;
  }
  const auto* list = shown.of(state);
  // There is no list, not even a kept one: the view goes back with its initial kind, which the
  // body draws as a spinner.
  if (list == nullptr) return v;
  v.kind = list->empty() ? HoldingsPageView::Kind::empty : HoldingsPageView::Kind::list;
  v.holdings = *list;
  return v;
}

// The body of a holdings page: a spinner, the failure with its retry and the empty view by the
// state, else `list` of the holdings. A price push changes the figures shown in place; the
// widgets are built again only when the state's kind or the symbols shown change. `open(symbol)`
// opens the actions of the holding with the holdings, balance and market-open answer of the
// last build.
using HoldingsList = std::function<Gtk::Widget*(
    const HoldingsPageView&, std::function<void(const std::string& symbol)> open)>;
Gtk::Widget* holdingsBody(ui::Page& page, ui::BuildContext& ctx,
                          ShownData<std::vector<PortfolioItem>>& shown,
                          ProviderContainer* container, const std::string& failedText,
                          const std::string& retryName, HoldingActionFlow::OnSell onSell,
                          HoldingsList list) {
  // Shared by the builder, which writes it, and by `open`, which reads it at a tap. Capturing a
  // view by value in `open` would freeze the holdings and the balance at the time `open` was made.
  auto latest = std::make_shared<HoldingsPageView>();
  ui::BuildContext context = ctx;
  auto open = [&page, context, latest, onSell](const std::string& symbol) mutable {
    // A copy, so the holding that `it` points to and the list sent along stay the same during the
    // call even if a new view is stored meanwhile.
    const HoldingsPageView now = *latest;
    const auto it =
        std::find_if(now.holdings.begin(), now.holdings.end(),
                     [&symbol](const PortfolioItem& item) { return item.symbol == symbol; });
    // The holding may have left the list since the card was drawn; the tap then does nothing. With
    // equal symbols the first entry is taken.
    if (it == now.holdings.end()) return;
    openHoldingActions(page, context, *it,
                       {.holdings = now.holdings,
                        .balance = now.balance,
                        .marketOpenAtBuild = now.open,
                        .onSell = onSell,
                        .reporting = {.neutral = true, .failurePrefix = "Error: "}});
  };
  // `shown` is captured by reference, as the page is in `open`, so both must live as long as this
  // region and its cards can call back.
  return ui::patchRegion(
      ctx, std::function<HoldingsPageView(ui::BuildContext&)>([&shown](ui::BuildContext& c) {
        return holdingsPageView(c, shown);
      }),
      [](const HoldingsPageView& v) { return v.shape(); },
      [latest, container, failedText, retryName, open,
       list](const HoldingsPageView& v) -> Gtk::Widget* {
        *latest = v;
        // The three kinds without holdings return their own view; only a non-empty list breaks out
        // and reaches `list`, so the page builders can count on at least one holding.
        switch (v.kind) {
          case HoldingsPageView::Kind::loading:
            return ui::center(ui::spinner(28, kGreen));
          case HoldingsPageView::Kind::failed:
            return centredMessage("circle-alert", AppColors::loss(), failedText, "",
                                  retryButton(container, retryName));
          case HoldingsPageView::Kind::empty:
            return noHoldings();
          case HoldingsPageView::Kind::list:
            break;
        }
        return list(v, open);
      });
}

// ----- paper portfolio -----

std::string rsWest(double v) {
  return "Rs " + westernMoney(v);
}
// Writes the minus itself and formats the absolute value: -1500 becomes "Rs -" followed by 1500 as
// westernMoney writes it, and 0 gets no sign.
std::string rsSignedAbs(double v) {
  return std::string("Rs ") + (v >= 0 ? "" : "-") + westernMoney(std::fabs(v));
}

// The total gain chooses the label, the colour and the sign of both the amount and the percentage.
// With a gain of -500 and a percent of -2.5 the card says "Estimated Loss" and "-2.50%"; fabs
// keeps the minus from being written twice. Today's gain is coloured by its own sign.
Gtk::Widget* portfolioSummaryCard(const HoldingsTotals& t) {
  const Color tone = gainTone(t.gain);
  return ui::card(
      ui::column({ui::align(ui::box(ui::text("PORTFOLIO SUMMARY",
                                             AppTextStyle::text11Bold().color(kGreen)),
                                    BoxStyle{.color = kGreen.withOpacityFactor(0.12),
                                             .radius = 6,
                                             .padding = Insets::symmetric(8, 4)}),
                            ui::Alignment::centerLeft),
                  ui::gap(14),
                  ui::row({infoCell("Holdings", std::to_string(t.count), std::nullopt, false),
                           infoCell("Investment", rsWest(t.invested), std::nullopt, false),
                           infoCell("Current Value", rsWest(t.value), std::nullopt, false)}),
                  ui::gap(12),
                  ui::row({infoCell(std::string("Estimated ") + (t.gain >= 0 ? "Gain" : "Loss"),
                                    rsSignedAbs(t.gain), tone, false),
                           infoCell("Gain/Loss Per.",
                                    std::string(t.gain >= 0 ? "" : "-") +
                                        fixedDecimals(std::fabs(t.percent), 2) + "%",
                                    tone, false),
                           infoCell("Today's Gain", rsWest(t.today), gainTone(t.today), false)})}),
      {.radius = 14,
       .color = AppColors::card(),
       .padding = Insets::all(16),
       .border = Border{1, AppColors::border()}});
}

// One row of the portfolio card with separate tap areas: the icon and names open the stock page,
// while the price and the figures call onSell, which the page wires to the action dialog and not
// straight to a sale.
Gtk::Widget* portfolioHoldingCard(const PortfolioItem& h, std::function<void()> onSell) {
  const bool gain = h.estimatedGainLoss >= 0;
  const Color tone = gain ? AppColors::gain() : AppColors::loss();
  // A change of 0 would come out in the loss colour, but the move line that uses this is left out
  // at 0.
  const Color moveTone = h.change > 0 ? AppColors::gain() : AppColors::loss();
  const std::string symbol = h.symbol;
  Gtk::Widget* identity = ui::tap(
      ui::row(
          {ui::box(
               ui::icon("trending-up", 16, tone),
               BoxStyle{
                   .color = tone.withOpacityFactor(0.12), .radius = 8, .padding = Insets::all(8)}),
           ui::gap(10),
           ui::expanded(ui::column({ui::text(h.symbol, AppTextStyle::text15Bold().textPrimary()),
                                    ui::text(h.name, AppTextStyle::text11Regular().textSecondary(),
                                             {.maxLines = 1, .ellipsis = true, .wrap = false})}))}),
      [symbol] {
        ui::Haptics::lightImpact();
        StockDetailRoute{.symbol = symbol}.push();
      },
      {.name = "portfolio-open:" + h.symbol});
  // A price of 0 or less shows as "Rs 0". The move line adds a plus to the change only: 5.5 with
  // 1.25 percent reads "+5.50 (1.25%)", and -3 with -0.8 reads "-3.00 (-0.80%)".
  Gtk::Widget* price = ui::column(
      {ui::text(h.lastTradedPrice > 0 ? rsWest(h.lastTradedPrice) : "Rs 0",
                AppTextStyle::text14Bold().textPrimary()),
       h.change != 0
           ? ui::row({ui::icon(h.change > 0 ? "arrow-up" : "arrow-down", 12, moveTone), ui::gap(2),
                      ui::text((h.change > 0 ? "+" : "") + fixedDecimals(h.change, 2) + " (" +
                                   fixedDecimals(h.changePercentage, 2) + "%)",
                               AppTextStyle::text11SemiBold().color(moveTone))})
           : nullptr},
      {.cross = ui::CrossAxis::end});
  // The two empty expanded cells at the end keep Today's Gain at a third of the width, in line
  // with the first column above.
  Gtk::Widget* rest = ui::tap(
      ui::column(
          {ui::row({infoCell("Current Units", fixedDecimals(h.currentUnits, 0), std::nullopt, true),
                    infoCell("WACC", rsWest(h.wacc), std::nullopt, true),
                    infoCell("Investment", rsWest(h.investment), std::nullopt, true)}),
           ui::gap(10),
           ui::row({infoCell("Current Value", rsWest(h.currentValue), std::nullopt, true),
                    infoCell(std::string("Est. ") + (gain ? "Gain" : "Loss"),
                             rsSignedAbs(h.estimatedGainLoss), tone, true),
                    infoCell("Return",
                             signedAbsPercent(h.estimatedGainLoss, holdingReturnPercent(h), 2),
                             tone, true)}),
           ui::gap(10),
           ui::row({infoCell("Today's Gain", rsWest(h.todaysGain), gainTone(h.todaysGain), true),
                    ui::expanded(ui::gap(0)), ui::expanded(ui::gap(0))})}),
      onSell, {.name = "portfolio-holding:" + h.symbol});
  return ui::padding(
      ui::column({ui::row({ui::expanded(identity), ui::gap(8), ui::tap(price, onSell)}),
                  ui::gap(12), rest}),
      Insets::symmetric(16, 14));
}

// ----- paper holdings -----

std::string rsIndianSigned(double v) {
  // Only the plus is added here, in front of "Rs. ", and 0 gets one too. For a negative amount the
  // minus has to come from indianWhole.
  return std::string(v >= 0 ? "+" : "") + "Rs. " + indianWhole(v);
}

Gtk::Widget* miniStat(const std::string& label, const std::string& value,
                      std::optional<Color> color) {
  return ui::expanded(ui::column(
      {ui::text(label, AppTextStyle::text11Regular().textTertiary(),
                {.align = ui::TextAlign::center}),
       ui::gap(3),
       ui::text(
           value, AppTextStyle::text13SemiBold().color(color.value_or(AppColors::textPrimary())),
           {.maxLines = 1, .ellipsis = true, .align = ui::TextAlign::center, .wrap = false})}));
}

// The plus before the percentage follows the gain, while a minus comes from the percentage itself:
// a gain of 0 at 0 percent reads "+0.0%". The box is tinted with a faint version of its text
// colour, so both change together between gain and loss.
Gtk::Widget* holdingsSummaryHeader(const HoldingsTotals& t) {
  const Color tone = gainTone(t.gain);
  return ui::card(
      ui::column(
          {ui::row({ui::expanded(ui::column(
                        {ui::text("Total Value", AppTextStyle::text12Regular().textSecondary()),
                         ui::text("Rs. " + indianWhole(t.value),
                                  AppTextStyle::text24Bold().textPrimary())})),
                    ui::box(ui::column({ui::text((t.gain >= 0 ? "+" : "") +
                                                     fixedDecimals(t.percent, 1) + "%",
                                                 AppTextStyle::text14Bold().color(tone),
                                                 {.align = ui::TextAlign::end}),
                                        ui::text(rsIndianSigned(t.gain),
                                                 AppTextStyle::text11SemiBold().color(tone),
                                                 {.align = ui::TextAlign::end})},
                                       {.cross = ui::CrossAxis::end}),
                            BoxStyle{.color = tone.withOpacityFactor(0.12),
                                     .radius = 10,
                                     .padding = Insets::symmetric(12, 8)})}),
           ui::gap(16),
           ui::row({miniStat("Invested", "Rs. " + indianWhole(t.invested), std::nullopt),
                    miniStat("Today's Gain", rsIndianSigned(t.today), gainTone(t.today)),
                    miniStat("Holdings", std::to_string(t.count) + " stocks", std::nullopt)})}),
      {.radius = 16,
       .color = AppColors::card(),
       .padding = Insets::all(16),
       .border = Border{1, AppColors::border()}});
}

// The whole card is one tap area, unlike the portfolio row, so the stock page is reached from here
// only through the action dialog.
Gtk::Widget* holdingsPageCard(const PortfolioItem& h, std::function<void()> onTap) {
  const Color profit = gainTone(h.estimatedGainLoss);
  const Color today = gainTone(h.todaysGain);
  const std::string initial = h.symbol.empty() ? "?" : h.symbol.substr(0, 1);
  Gtk::Widget* top = ui::row(
      {ui::sized(ui::box(ui::center(ui::text(initial, AppTextStyle::text16Bold().color(kGreen))),
                         BoxStyle{.color = kGreen.withOpacityFactor(0.12), .radius = 10}),
                 40, 40),
       ui::gap(12),
       ui::expanded(ui::column(
           {ui::text(h.symbol, AppTextStyle::text15Bold().textPrimary()),
            ui::text(fixedDecimals(h.currentUnits, 0) + " units @ Rs. " + fixedDecimals(h.wacc, 2),
                     AppTextStyle::text11Regular().textSecondary())})),
       ui::column(
           {ui::text("Rs. " + indianWhole(h.currentValue), AppTextStyle::text14Bold().textPrimary(),
                     {.align = ui::TextAlign::end}),
            ui::row({ui::icon(h.change >= 0 ? "trending-up" : "trending-down", 12, today),
                     ui::gap(3),
                     ui::text((h.changePercentage >= 0 ? "+" : "") +
                                  fixedDecimals(h.changePercentage, 2) + "%",
                              AppTextStyle::text11SemiBold().color(today))})},
           {.cross = ui::CrossAxis::end})});
  Gtk::Widget* strip = ui::box(
      ui::row({miniStat("Invested", "Rs. " + indianWhole(h.investment), std::nullopt),
               miniStat("P&L", rsIndianSigned(h.estimatedGainLoss), profit),
               miniStat("Today", rsIndianSigned(h.todaysGain), today)}),
      BoxStyle{.color = profit.withOpacityFactor(0.08), .radius = 10, .padding = Insets::all(10)});
  return ui::tap(
      ui::card(ui::column({top, ui::gap(12), strip}), {.radius = 14,
                                                       .color = AppColors::card(),
                                                       .padding = Insets::all(14),
                                                       .border = Border{1, AppColors::border()}}),
      std::move(onTap), {.name = "holdings-card:" + h.symbol});
}

}  // namespace

// The key that decides between patching and rebuilding. Holdings AAA and BBB give {list, {AAA,
// BBB}}; a new price leaves that equal, so the widgets stay, while a sold-out BBB or a changed
// order of the two gives a different key.
std::pair<HoldingsPageView::Kind, std::vector<std::string>> HoldingsPageView::shape() const {
  std::vector<std::string> symbols;
  for (const PortfolioItem& h : holdings) symbols.push_back(h.symbol);
  return {kind, symbols};
}

// The balance and the pending settlements are dropped along with the holdings, so a refresh does
// not pair new holdings with an old balance.
void PaperPortfolioPage::reload(ProviderContainer& container) {
  container.invalidate(paperHoldingsProvider);
  container.invalidate(paperPortfolioProvider);
  container.invalidate(pendingSettlementsProvider);
}

Gtk::Widget* PaperPortfolioPage::build(ui::BuildContext& ctx) {
  // The subtitle follows the summary's time in place; a push that leaves it builds nothing.
  Gtk::Widget* appBar = ui::patchRegion(
      ctx, std::function<std::string(ui::BuildContext&)>([](ui::BuildContext& c) {
        const auto& summary = c.watch(marketSummaryStreamProvider);
        // Two things can be missing, the summary and its time; either way the fixed subtitle
        // stands in.
        return summary && summary->asOf ? *summary->asOf : std::string("Virtual trading portfolio");
      }),
      [](const std::string&) { return 0; },
      [](const std::string& subtitle) -> Gtk::Widget* {
        return customAppBar({.title = "Paper Portfolio", .subtitle = subtitle});
      });
  // With recheck, the market is read again when the sale is chosen, and a closed one is answered
  // with a message.
  Gtk::Widget* body = holdingsBody(
      *this, ctx, shown_, container_, "Failed to load portfolio", "portfolio-retry",
      HoldingActionFlow::OnSell::recheck,
      [this](const HoldingsPageView& v, std::function<void(const std::string&)> open) {
        ui::Children parts = {portfolioSummaryCard(holdingsTotals(v.holdings)), ui::gap(16)};
        ui::Children cards;
        for (const PortfolioItem& h : v.holdings) {
          if (!cards.empty()) cards.push_back(ui::divider());
          // Only the symbol is captured. The tap then finds the holding in the last stored view,
          // where a captured item would keep the figures of the moment its card was made.
          cards.push_back(portfolioHoldingCard(h, [open, symbol = h.symbol] { open(symbol); }));
        }
        // The card has no padding, because each row brings its own and the dividers can then reach
        // both edges.
        parts.push_back(
            ui::card(ui::column(std::move(cards)), {.radius = 14,
                                                    .color = AppColors::card(),
                                                    .padding = Insets::all(0),
                                                    .border = Border{1, AppColors::border()}}));
        parts.push_back(ui::gap(32));
        return ui::refreshable(
            ui::scroll(ui::padding(ui::column(std::move(parts)), Insets::all(16))), pull_,
            [this](std::function<void()> done) {
              pull(paperPortfolioProvider, std::move(done), true);
            });
      });
  return ui::column({appBar, ui::expanded(body)});
}

void PaperHoldingsPage::reload(ProviderContainer& container) {
  // Only the holdings are reloaded; the balance that the view also reads stays as the portfolio
  // provider has it.
  container.invalidate(paperHoldingsProvider);
}

Gtk::Widget* PaperHoldingsPage::build(ui::BuildContext& ctx) {
  // With buildFlagOnly, the flag of the stored view decides, and choosing to sell in a closed
  // market ends without a message.
  Gtk::Widget* body = holdingsBody(
      *this, ctx, shown_, container_, "Failed to load holdings", "holdings-retry",
      HoldingActionFlow::OnSell::buildFlagOnly,
      [this](const HoldingsPageView& v, std::function<void(const std::string&)> open) {
        ui::Children parts = {holdingsSummaryHeader(holdingsTotals(v.holdings))};
        for (const PortfolioItem& h : v.holdings) {
          parts.push_back(holdingsPageCard(h, [open, symbol = h.symbol] { open(symbol); }));
        }
        return ui::refreshable(
            ui::scroll(ui::padding(ui::column(std::move(parts), {.spacing = 12}), Insets::all(16))),
            pull_, [this](std::function<void()> done) {
              // The holdings list gives no taps.
              pull(paperHoldingsProvider, std::move(done), false);
            });
      });
  return ui::column({customAppBar({.title = "My Holdings"}), ui::expanded(body)});
}

}  // namespace veltaro
