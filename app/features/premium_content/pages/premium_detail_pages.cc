/*
 * Reads a single research item by its id and shows the outcome as a page. The template holds the
 * shared part: start begins the read, the answer settles the phase and the item, and buildPhone
 * draws a body to match the phase. The three concrete pages supply a title, a not-found text and a
 * content method that lays out a loaded item. A build has to come before the read, because
 * buildPhone stores the provider container that load needs. Content runs just in the shown phase,
 * so it may count on having an item.
 */
#include "app/features/premium_content/pages/premium_detail_pages.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/features/premium_content/repositories/premium_content_repository.h"
#include "app/features/premium_content/widgets/premium_pick_kit.h"
#include "app/features/premium_content/widgets/weekly_summary_card.h"
#include "app/features/research/models/premium_fields.h"
#include "app/features/research/widgets/impact_badge.h"
#include "app/features/research/widgets/risk_badge.h"

namespace veltaro {

using premium_fields::fixed;
using premium_fields::money;
using premium_fields::signedFixed;

namespace {

// Shared by the three pages so that their section headings look alike. Callers push a heading
// together with its section, so a section left out for want of data leaves no heading behind.
Gtk::Widget* detailSectionTitle(const std::string& text) {
  return ui::text(text, AppTextStyle::text16SemiBold().textPrimary().poppins());
}

// Holds the longer prose of an item. It makes no check for empty text, so callers with an optional
// text test it before they add the card.
Gtk::Widget* detailTextCard(const std::string& text) {
  return ui::card(ui::text(text, AppTextStyle::text14Regular().textPrimary()),
                  {.radius = 12, .color = AppColors::card(), .padding = Insets::all(14)});
}

// The fill is a gradient from the brand green to the same green at an opacity factor of 0.8, so
// text placed on it has to be light; the callers use white.
Gtk::Widget* detailBanner(Gtk::Widget* content) {
  return ui::card(content,
                  {.radius = 14,
                   .padding = Insets::all(18),
                   .gradient = Gradient{{kBrandGreen, kBrandGreen.withOpacityFactor(0.8)}, 90}});
}

// Wraps the badge instead of restyling it, so the badge keeps the colours its own builder chose.
Gtk::Widget* onWhite(Gtk::Widget* badge) {
  return ui::box(badge, BoxStyle{.color = Color::hex(0xFFFFFF), .radius = 4});
}

}  // namespace

// The context goes unused: load works from the container that buildPhone stored, so a build must
// have run by now for the read to take place.
template <typename T>
void PremiumDetailPage<T>::start(ui::BuildContext&) {
  load();
}

// Serves both the first read and Retry. Every path that reaches an answer ends in setState, which
// is what makes the page show the new phase.
template <typename T>
void PremiumDetailPage<T>::load() {
  // Before the first build there is no container to read the repository from, so the call returns
  // and leaves the phase as it was.
  if (container_ == nullptr) return;
  // Declared outside the try so that the block covers only the provider read. A provider that
  // throws ends in the failed phase here, while errors of the read itself arrive through the
  // callback's result.
  std::shared_ptr<PremiumContentRepository> repo;
  try {
    repo = container_->read(premiumContentRepositoryProvider);
  } catch (...) {
    setState([this] { phase_ = Phase::failed; });
    return;
  }
  // The answer may come after the page has gone. The lifetime token is captured by value and
  // tested first, since touching a member through this would be invalid by then.
  repo->template byId<T>(id_, [this, alive = lifetime()](CloudResult<std::optional<T>> result) {
    if (!alive.alive()) return;
    // The closure borrows result by reference, and result lives only as long as this callback, so
    // the state change has to run before setState returns.
    setState([this, &result] {
      // Cleared before the outcomes split, so a retry that fails again also ends its busy state.
      retrying_ = false;
      // Readers see published items only: a draft opened by its id is not there for them. The
      // store refuses a plain account a draft and a missing item alike.
      const bool refused = !result.ok() && result.error().code == "permission-denied";
      // Any error other than the refusal can be retried. A result with the code
      // "permission-denied" goes on to the missing phase instead, where no Retry is offered.
      if (!result.ok() && !refused) {
        phase_ = Phase::failed;
        return;
      }
      // The order of the tests matters: refused comes first so that value() is not read from an
      // error result, and the optional is tested before isPublished looks inside it. A refusal, an
      // empty answer and an unpublished item all end alike.
      if (refused || !result.value() || !result.value()->isPublished) {
        phase_ = Phase::missing;
        item_.reset();
        return;
      }
      // The item is stored before the phase turns to shown, because buildPhone dereferences it in
      // that phase without a further test.
      item_ = std::move(result.value());
      phase_ = Phase::shown;
    });
  });
}

// Draws from the stored phase and item alone and starts no read itself, so it can run again after
// each setState. The title bar stays in place in all four phases; only the body below it changes.
template <typename T>
Gtk::Widget* PremiumDetailPage<T>::buildPhone(ui::BuildContext& ctx) {
  // Kept as a plain pointer, not owned, and refreshed on each build. Load uses it later, outside
  // any build, when Retry is pressed.
  container_ = &ctx.container();
  Gtk::Widget* body = nullptr;
  switch (phase_) {
    case Phase::loading:
      body = premiumLoadingView();
      break;
    case Phase::failed:
      // During a retry the phase stays failed, so the error view remains with its retrying flag
      // set rather than giving way to the loading view. The flag is set before load so that the
      // answer is what clears it.
      body = premiumErrorView(
          [this] {
            setState([this] { retrying_ = true; });
            load();
          },
          retrying_);
      break;
    case Phase::missing:
      body = premiumCentredText(missingText_);
      break;
    case Phase::shown:
      body = ui::scroll(ui::padding(content(*item_), Insets::all(16)));
      break;
  }
  return ui::box(ui::column({premiumAppBar(title_), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

// The template's methods are defined in this source file, so other files can link only against the
// types instantiated here. A page for a further model needs its own line.
template class PremiumDetailPage<WeeklySummaryModel>;
template class PremiumDetailPage<NepseNewsModel>;
template class PremiumDetailPage<BreakoutAlertModel>;

// ----- Weekly summary -----

WeeklySummaryDetailPage::WeeklySummaryDetailPage(std::string id)
    : PremiumDetailPage(std::move(id), "Weekly Summary", "Summary not found") {}

Gtk::Widget* WeeklySummaryDetailPage::content(const WeeklySummaryModel& s) {
  // The trend is decided once and colours the arrow, the percentage, the points and the tinted box
  // behind them, so they cannot disagree.
  const bool up = summaryTrendUp(s);
  const Color trend = up ? AppColors::gain() : AppColors::loss();
  auto card = [](Gtk::Widget* child) {
    return ui::card(child, {.radius = 12, .color = AppColors::card(), .padding = Insets::all(14)});
  };
  ui::Children parts = {
      detailBanner(ui::column({ui::text("NEPSE Weekly Summary", AppTextStyle::text20Bold().white()),
                               ui::text(s.weekRangeDisplay(), AppTextStyle::text14Regular().color(
                                                                  Color::argb(0xE6FFFFFF)))},
                              {.spacing = 4})),
      detailSectionTitle("NEPSE Index"),
      card(ui::column(
          {ui::row(
               {ui::expanded(ui::column(
                    {ui::text("Closing Index", AppTextStyle::text12Regular().textSecondary()),
                     ui::text(fixed(s.closingIndex, 2), AppTextStyle::text24Bold().textPrimary())},
                    {.spacing = 2})),
                ui::box(
                    ui::column(
                        {ui::row({ui::icon(up ? "trending-up" : "trending-down", 16, trend),
                                  ui::text(summaryPercentText(s),
                                           AppTextStyle::text14SemiBold().color(trend))},
                                 {.spacing = 4}),
                         ui::text(summaryPointsText(s), AppTextStyle::text12Medium().color(trend))},
                        {.spacing = 2, .cross = ui::CrossAxis::end}),
                    BoxStyle{.color = trend.withOpacityFactor(0.15),
                             .radius = 8,
                             .padding = Insets::all(10)})}),
           ui::divider({.color = AppColors::border()}),
           ui::row({ui::expanded(
                        ui::text("Weekly Turnover", AppTextStyle::text12Regular().textSecondary())),
                    ui::text("Rs. " + formatTurnover(s.weeklyTurnover),
                             AppTextStyle::text14SemiBold().textPrimary())})},
          {.spacing = 12}))};
  if (!s.sectorPerformance.empty()) {
    ui::Children rows;
    for (const auto& sector : s.sectorPerformance) {
      // Zero counts as a gain: a sector at 0 takes the gain colour, one at -0.4 the loss colour.
      const Color c = sector.changePercent >= 0 ? AppColors::gain() : AppColors::loss();
      rows.push_back(ui::row(
          {ui::expanded(ui::text(sector.sectorName, AppTextStyle::text13Medium().textPrimary())),
           ui::text(signedFixed(sector.changePercent, 2) + "%",
                    AppTextStyle::text13Medium().color(c))}));
    }
    parts.push_back(detailSectionTitle("Sector Performance"));
    parts.push_back(card(ui::column(rows, {.spacing = 10})));
  }
  // Builds either list. The colour follows the flag, not the sign of the values, so a row in the
  // losers list has the loss colour whatever its change is. It captures locals by reference, which
  // holds because it is called only before content returns.
  auto stocks = [&](const std::vector<StockSummary>& list, bool gainers) {
    const Color c = gainers ? AppColors::gain() : AppColors::loss();
    ui::Children rows;
    for (const auto& st : list) {
      ui::Children left = {ui::text(st.symbol, AppTextStyle::text14SemiBold().textPrimary())};
      // The last price is optional; without it the row shows the symbol alone.
      if (st.ltp)
        left.push_back(ui::text("LTP: Rs. " + fixed(*st.ltp, 2),
                                AppTextStyle::text11Regular().textSecondary()));
      auto sign = [gainers](double v) { return gainers ? signedFixed(v, 2) : fixed(v, 2); };
      rows.push_back(ui::row(
          {ui::expanded(ui::column(left, {.spacing = 2})),
           ui::column({ui::text(sign(st.changePercent) + "%", AppTextStyle::text14Bold().color(c),
                                {.align = ui::TextAlign::end}),
                       ui::text(sign(st.change), AppTextStyle::text12Regular().color(c),
                                {.align = ui::TextAlign::end})},
                      {.spacing = 2, .cross = ui::CrossAxis::end})}));
    }
    return card(ui::column(rows, {.spacing = 10}));
  };
  if (!s.topGainers.empty()) {
    parts.push_back(detailSectionTitle("Top Gainers"));
    parts.push_back(stocks(s.topGainers, true));
  }
  if (!s.topLosers.empty()) {
    parts.push_back(detailSectionTitle("Top Losers"));
    parts.push_back(stocks(s.topLosers, false));
  }
  parts.push_back(detailSectionTitle("Major News & Events"));
  parts.push_back(detailTextCard(s.majorNews));
  // Unlike the news section above, which is added unconditionally, the analysis may be absent.
  // Presence is tested before the text is read, and an empty text counts as absent.
  if (s.fullAnalysis && !s.fullAnalysis->empty()) {
    parts.push_back(detailSectionTitle("Full Analysis"));
    parts.push_back(detailTextCard(*s.fullAnalysis));
  }
  return ui::column(parts, {.spacing = 12});
}

// ----- Curated news -----

NepseNewsDetailPage::NepseNewsDetailPage(std::string id,
                                         std::function<void(const std::string&)> open)
    : PremiumDetailPage(std::move(id), "Market News", "News not found"), open_(std::move(open)) {}

Gtk::Widget* NepseNewsDetailPage::content(const NepseNewsModel& n) {
  // One colour, taken from the impact type, serves the icon, the heading, the fill at 0.1 and the
  // border at 0.3, so the panel reads as one tint.
  const Color c = impactTypeColor(n.impactType);
  ui::Children parts = {
      ui::row({impactBadge(n.impactType), ui::spacer(),
               ui::text(n.publishedDateDisplay(), AppTextStyle::text12Regular().textTertiary())}),
      ui::text(n.title, AppTextStyle::text20Bold().textPrimary().poppins()),
      ui::box(ui::column(
                  {ui::row({ui::icon(impactTypeIcon(n.impactType), 16, c),
                            ui::text("Market Impact", AppTextStyle().text14().semiBold().color(c))},
                           {.spacing = 6}),
                   ui::text(n.marketImpact, AppTextStyle::text14Regular().textPrimary())},
                  {.spacing = 6}),
              BoxStyle{.color = c.withOpacityFactor(0.1),
                       .radius = 12,
                       .padding = Insets::all(14),
                       .border = Border{1, c.withOpacityFactor(0.3)}}),
      detailSectionTitle("Details"), detailTextCard(n.content)};
  // The chips wrap onto further lines, so a long list of sectors grows downwards.
  if (!n.affectedSectors.empty()) {
    ui::Children chips;
    for (const auto& sector : n.affectedSectors)
      chips.push_back(ui::box(ui::text(sector, AppTextStyle::text12SemiBold().textPrimary()),
                              BoxStyle{.color = AppColors::card(),
                                       .radius = 14,
                                       .padding = Insets::symmetric(10, 5),
                                       .border = Border{1, AppColors::border()}}));
    parts.push_back(detailSectionTitle("Affected Sectors"));
    parts.push_back(ui::wrap(chips, {.spacing = 8, .runSpacing = 8}));
  }
  if (!n.affectedStocks.empty()) {
    ui::Children chips;
    for (const auto& symbol : n.affectedStocks)
      chips.push_back(
          ui::box(ui::text(symbol, AppTextStyle().text12().semiBold().color(kBrandGreen)),
                  BoxStyle{.color = kBrandGreen.withOpacityFactor(0.1),
                           .radius = 14,
                           .padding = Insets::symmetric(10, 5)}));
    parts.push_back(detailSectionTitle("Affected Stocks"));
    parts.push_back(ui::wrap(chips, {.spacing = 8, .runSpacing = 8}));
  }
  if (n.sourceUrl && !n.sourceUrl->empty()) {
    // The tap comes long after this method has returned, so the closure owns copies of the address
    // and the handler and relies on neither the item nor the page.
    const std::string url = *n.sourceUrl;
    auto open = open_;
    parts.push_back(ui::card(
        ui::row({ui::icon("link", 18, kBrandGreen),
                 ui::expanded(ui::text("View Original Source",
                                       AppTextStyle().text14().medium().color(kBrandGreen))),
                 ui::icon("external-link", 18, kBrandGreen)},
                {.spacing = 10}),
        {.radius = 12,
         .color = AppColors::card(),
         .padding = Insets::all(14),
         .onTap = [url, open] {
           // Only a web link leaves the app: a stored text could name a file or a script.
           if (!isWebLink(url)) return;
           // A handler given to the constructor replaces the system launch; an empty one is false
           // here and falls through. Both routes come after the web link test, so the handler also
           // gets only links that passed it.
           if (open) return open(url);
           safeLaunchUrl(url, {}, {}, std::nullopt, LaunchMode::externalApplication);
         }}));
  }
  parts.push_back(ui::gap(16));
  return ui::column(parts, {.spacing = 12});
}

// ----- Breakout alert -----

BreakoutAlertDetailPage::BreakoutAlertDetailPage(std::string alertId)
    : PremiumDetailPage(std::move(alertId), "Trade Idea", "Alert not found") {}

Gtk::Widget* BreakoutAlertDetailPage::content(const BreakoutAlertModel& a) {
  auto card = [](Gtk::Widget* child) {
    return ui::card(child, {.radius = 12, .color = AppColors::card(), .padding = Insets::all(14)});
  };
  // The one colour tints the icon, its box and the value, which sets the entry level apart from
  // the stop loss.
  auto levelLine = [](const char* icon, const char* label, const std::string& value, Color c) {
    return ui::row({ui::box(ui::icon(icon, 16, c), BoxStyle{.color = c.withOpacityFactor(0.1),
                                                            .radius = 6,
                                                            .padding = Insets::all(6)}),
                    ui::expanded(ui::text(label, AppTextStyle::text13Medium().textSecondary())),
                    ui::text(value, AppTextStyle::text14Bold().color(c))},
                   {.spacing = 10});
  };
  ui::Children plan = {levelLine("log-in", "Buy Above", money(a.buyLevel), kBrandGreen),
                       levelLine("log-out", "Stop Loss", money(a.stopLoss), AppColors::loss()),
                       ui::divider({.color = AppColors::border()}),
                       ui::text("Targets", AppTextStyle::text13Medium().textPrimary())};
  // Targets keep their stored order and are numbered from 1: index 0 becomes "Target 1", index 1
  // "Target 2". Each row works out its gain text from the alert and its own target.
  for (std::size_t i = 0; i < a.targets.size(); ++i) {
    plan.push_back(
        ui::row({ui::expanded(ui::text("Target " + std::to_string(i + 1),
                                       AppTextStyle::text13Medium().textSecondary())),
                 ui::text(money(a.targets[i]), AppTextStyle::text14SemiBold().gain()),
                 premiumChip(alertGainText(a, a.targets[i]), AppColors::gain(), 6, 0.15)},
                {.spacing = 8}));
  }
  // Each figure is expanded, so the three share the width of the row between the dividers.
  auto analysis = [](const char* caption, const std::string& value, Color c) {
    return ui::expanded(ui::column(
        {ui::text(caption, AppTextStyle::text11Regular().textTertiary(),
                  {.align = ui::TextAlign::center}),
         ui::text(value, AppTextStyle::text16Bold().color(c), {.align = ui::TextAlign::center})},
        {.spacing = 4}));
  };
  // A function rather than one shared widget, because a GTK widget can have only one parent and
  // the row needs two dividers. The row stretches its children across, which gives the vertical
  // lines their height.
  auto line = [] { return ui::divider({.color = AppColors::border(), .vertical = true}); };
  ui::Children parts = {
      detailBanner(ui::column(
          {ui::row({ui::icon("rocket", 22, Color::hex(0xFFFFFF)),
                    ui::text(a.symbol, AppTextStyle::text24Bold().white())},
                   {.spacing = 8, .main = ui::MainAxis::center}),
           ui::text(a.stockName, AppTextStyle::text14Regular().color(Color::argb(0xE6FFFFFF)),
                    {.align = ui::TextAlign::center}),
           // The badges stand on white: their own tints would vanish into the green.
           ui::row({onWhite(alertStatusBadge(a.status)), onWhite(riskBadge(a.riskLevel))},
                   {.spacing = 8, .main = ui::MainAxis::center})},
          {.spacing = 6, .cross = ui::CrossAxis::center})),
      ui::box(
          ui::row({ui::icon("chart-candlestick", 20, kBrandViolet),
                   ui::column({ui::text("Pattern", AppTextStyle::text12Regular().textSecondary()),
                               ui::text(a.pattern, AppTextStyle::text16Bold().color(kBrandViolet))},
                              {.spacing = 2})},
                  {.spacing = 10}),
          BoxStyle{.color = kBrandViolet.withOpacityFactor(0.1),
                   .radius = 12,
                   .padding = Insets::all(14)}),
      detailSectionTitle("Trade Plan"),
      card(ui::column(plan, {.spacing = 10})),
      detailSectionTitle("Risk/Reward Analysis"),
      card(ui::row({analysis("Potential Profit", alertProfitText(a), AppColors::gain()), line(),
                    analysis("Potential Loss", alertLossText(a), AppColors::loss()), line(),
                    analysis("R:R Ratio", alertRatioText(a), kBrandGreen)},
                   {.cross = ui::CrossAxis::stretch})),
      detailSectionTitle("Reasoning"),
      detailTextCard(a.reasoning)};
  if (a.technicalAnalysis && !a.technicalAnalysis->empty()) {
    parts.push_back(detailSectionTitle("Technical Analysis"));
    parts.push_back(detailTextCard(*a.technicalAnalysis));
  }
  // The date is tested separately from the published flag that load checks, so an alert without
  // one is still shown, just without this line.
  if (a.publishedAt) {
    parts.push_back(ui::box(
        ui::row({ui::icon("clock", 14, AppColors::textTertiary()),
                 ui::text("Published: " + a.publishedDateDisplay(),
                          AppTextStyle::text12Regular().textTertiary())},
                {.spacing = 6, .main = ui::MainAxis::center}),
        BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)}));
  }
  parts.push_back(ui::gap(16));
  return ui::column(parts, {.spacing = 12});
}

}  // namespace veltaro
