/*
 * Opens the lab's sheets: the details of one stock pick and two explainers in plain words. Each
 * public function hands the overlay a builder, not a finished widget, and the builder holds copies
 * of what it needs, since it may run after the caller has returned. The stock sheet has a header
 * and a body built separately from the same row and spec. The explainers give a tap haptic and go
 * through showLabSheet, which holds their common options.
 */
#include "app/features/strategies/lab/widgets/strategy_sheets.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/features/charts/widgets/feature_chart_card.h"
#include "app/features/strategies/lab/utils/strategy_lab_texts.h"
#include "app/features/strategies/lab/widgets/strategies_charts.h"
#include "app/features/strategies/lab/widgets/strategy_lab_kit.h"
#include "app/features/trending/models/trending_format.h"

namespace veltaro {

namespace {

// The icon stays in the secondary colour so that section titles look alike and the coloured parts
// keep the attention.
Gtk::Widget* sheetSectionTitle(const std::string& icon, const std::string& title) {
  return ui::row({ui::icon(icon, 16, AppColors::textSecondary()), ui::gap(8),
                  ui::text(title, AppTextStyle::text14SemiBold().textPrimary())});
}

Gtk::Widget* labStockSheetHeader(const StrategyRow& row, const StrategyRowSpec& spec) {
  // The sector stands in when the company name is empty. If both are empty, the line is blank.
  std::string under = !row.companyName.empty() ? row.companyName : row.sector;
  // Zero takes the gain colour, as in strategyChangeBadge, so a pick has one colour in both
  // places.
  const Color change = row.changePct >= 0 ? AppColors::gain() : AppColors::loss();
  // The left column expands, so the price and change keep their own width at the right, while the
  // company name is held to one line.
  return ui::padding(
      ui::row(
          {ui::expanded(ui::column(
               {ui::row({ui::text(row.symbol, AppTextStyle::text20Bold().textPrimary(),
                                  {.maxLines = 1}),
                         ui::gap(8), strategyActionPill(spec.action)}),
                ui::gap(2),
                ui::text(under, AppTextStyle::text12Regular().textTertiary(), {.maxLines = 1})})),
           ui::column({ui::text("Rs " + TrendingFormat::price(row.ltp),
                                AppTextStyle::text16SemiBold().textPrimary(),
                                {.align = ui::TextAlign::end}),
                       ui::text(strategyChangeText(row.changePct),
                                AppTextStyle::text12SemiBold().color(change),
                                {.align = ui::TextAlign::end})})}),
      Insets::symmetric(20, 8));
}

Gtk::Widget* overlayLegend(const std::vector<StrategyLegendEntry>& entries) {
  ui::Children items;
  for (const StrategyLegendEntry& e : entries) {
    // The swatch is an empty box of 14 by 3, a short stroke that resembles the line it explains.
    items.push_back(ui::row(
        {ui::box(ui::sized(ui::gap(0), 14, 3), BoxStyle{.color = e.color, .radius = Corners(1)}),
         ui::gap(6),
         ui::text(e.text, AppTextStyle::text11Medium().textSecondary(), {.maxLines = 1})}));
  }
  return ui::wrap(items, {.spacing = 14, .runSpacing = 6});
}

// Stacks the trade note, then the chart with its legend if the spec names one, then the table of
// numbers. `ctx` is needed just for the chart card.
Gtk::Widget* labStockSheetBody(ui::BuildContext& ctx, StrategyKind kind, const StrategyRow& row,
                               const StrategyRowSpec& spec) {
  ui::Children parts{ui::box(
      ui::row(
          {ui::icon("lightbulb", 16, kLabGreen), ui::gap(10),
           ui::expanded(ui::text(spec.tradeNote, AppTextStyle::text13Regular().textSecondary()))},
          {.cross = ui::CrossAxis::start}),
      BoxStyle{.color = kLabGreen.withOpacityFactor(0.07),
               .radius = Corners(12),
               .padding = Insets::all(14),
               .border = Border{1, kLabGreen.withOpacityFactor(0.25)}})};
  // Without a chart kind the title, the chart and the legend are all left out, and the overlay is
  // not read.
  if (spec.chartKind) {
    parts.push_back(ui::gap(8));
    parts.push_back(sheetSectionTitle("chart-candlestick", "The price and the key levels"));
    parts.push_back(
        FeatureChartCard{.kind = *spec.chartKind, .symbol = row.symbol, .height = 232}.build(ctx));
    const auto legend = strategyLegend(spec.overlay);
    // An empty legend is not added, because even an empty child would take up the column's
    // spacing.
    if (!legend.empty()) parts.push_back(overlayLegend(legend));
  }
  // The gap is a child of its own, so the column's spacing of 12 applies on both sides of it: 12 +
  // 8 + 12 puts this title 32 below the part above.
  parts.push_back(ui::gap(8));
  parts.push_back(sheetSectionTitle("list", "All the numbers"));
  const auto numbers = strategyRowNumbers(kind, row);
  // Both branches set the table before the box takes it, so the box is never given a null child.
  Gtk::Widget* table = nullptr;
  if (numbers.empty()) {
    table =
        ui::text("No extra details for this pick.", AppTextStyle::text12Regular().textTertiary());
  } else {
    ui::Children rows;
    // The rows keep the order in which strategyRowNumbers returns them.
    for (const auto& [label, value] : numbers) rows.push_back(strategyDetailRow(label, value));
    table = ui::column(rows);
  }
  parts.push_back(ui::box(table, BoxStyle{.radius = Corners(12),
                                          .padding = Insets::symmetric(14, 10),
                                          .border = Border{1, AppColors::border()}}));
  // Leaves extra room under the table at the end of the sheet.
  parts.push_back(ui::gap(24));
  return ui::padding(ui::column(parts, {.spacing = 12}), Insets::symmetric(20, 12));
}

// The text column expands beside a fixed icon square of 36, and aligning to the start keeps that
// square level with the title when the text runs over several lines.
Gtk::Widget* explainerEntry(const std::string& icon, Color color, const std::string& title,
                            const std::string& text) {
  return ui::row({ui::box(ui::sized(ui::center(ui::icon(icon, 18, color)), 36, 36),
                          BoxStyle{.color = color.withOpacityFactor(0.12), .radius = Corners(10)}),
                  ui::gap(12),
                  ui::expanded(ui::column(
                      {ui::text(title, AppTextStyle::text14SemiBold().textPrimary()), ui::gap(2),
                       ui::text(text, AppTextStyle::text12Regular().textSecondary())}))},
                 {.cross = ui::CrossAxis::start});
}

// The builder is copied into the sheet's callback, so a caller may pass a temporary lambda. The
// modal handle is ignored, so content built this way gets no handle with which to close its own
// sheet.
void showLabSheet(ui::BuildContext& ctx, std::function<Gtk::Widget*()> build) {
  ctx.overlay().showSheet(
      [build](ui::ModalRef) -> Gtk::Widget* { return build(); },
      // On the surface (the default), which a theme switch takes to the new surface: a colour
      // given here could not say whether the light white is the surface or the page.
      {.scrollControlled = true, .followTheme = true});
}

}  // namespace

void showStrategyStockSheet(ui::BuildContext& ctx, StrategyKind kind, const StrategyRow& row,
                            const StrategyRowSpec& spec) {
  // The context is copied because `ctx` is a reference that may not last as long as the sheet. The
  // body takes it as a non-const reference, and captured copies are const by default, which is why
  // the lambda is mutable.
  ui::BuildContext bc = ctx;
  // The drag values must stay in order: the sheet starts at 0.82 and moves between 0.5 and 0.95.
  // The barrier is black with alpha 0x8C, 140 of 255 or about 55 %. The header is an option of its
  // own, with its own copies of row and spec, and stays outside the body's padding.
  ctx.overlay().showSheet(
      [bc, kind, row, spec](ui::ModalRef) mutable -> Gtk::Widget* {
        return labStockSheetBody(bc, kind, row, spec);
      },
      {.handleColor = AppColors::border(),
       .color = AppColors::surface(),
       .radius = Corners::top(22),
       .barrierColor = Color::argb(0x8C000000),
       .drag = SheetDrag{.initial = 0.82, .min = 0.5, .max = 0.95},
       .header = [row, spec](ui::ModalRef) -> Gtk::Widget* {
         return ui::column({labStockSheetHeader(row, spec), ui::divider()});
       },
       .followTheme = true});
}

void showStrategyDetailExplainer(ui::BuildContext& ctx, StrategyKind kind) {
  ui::Haptics::selectionClick();
  // Captures just the kind and looks up its texts when the sheet is built, so no reference to them
  // has to be kept.
  showLabSheet(ctx, [kind] {
    const StrategyKindInfo& info = strategyKindInfo(kind);
    ui::Children parts{
        ui::row(
            {ui::box(ui::sized(ui::center(ui::icon(info.icon, 20, kLabGreen)), 40, 40),
                     BoxStyle{.color = kLabGreen.withOpacityFactor(0.12), .radius = Corners(10)}),
             ui::gap(12), ui::text(info.shortTitle, AppTextStyle::text20Bold().textPrimary())}),
        ui::text(info.description, AppTextStyle::text13Regular().textSecondary())};
    // Plans that can rest get this extra box, so that a user who meets an empty list knows why.
    // The other plans skip it, since the sentence would not be true for them.
    if (info.restsWhenWeak) {
      parts.push_back(strategyInfoBox(
          "info", AppColors::info(),
          "This plan rests when the market is weak. An empty list then is normal, not a bug."));
    }
    // Added outside the condition, so every kind ends with this warning.
    parts.push_back(strategyInfoBox("triangle-alert", kStrategyAmber,
                                    "This is a guide, not a promise. Prices can go down as well as "
                                    "up. Only invest what you can afford to keep invested."));
    return ui::padding(ui::column(parts, {.spacing = 14}), Insets::all(20));
  });
}

void showStrategyAlphaExplainer(ui::BuildContext& ctx) {
  ui::Haptics::selectionClick();
  // Captures nothing, since the whole text is fixed.
  showLabSheet(ctx, [] {
    // The words about the dial describe MarketHealthGauge, where `healthy` picks green or red and
    // the percent sets how far the arc reaches. A change to that gauge needs a matching change
    // here.
    return ui::padding(
        ui::column(
            {ui::text("What is VeltaroAlpha?", AppTextStyle::text20Bold().textPrimary()),
             ui::text("It is a ready-made plan that tells you which stocks to hold and when to "
                      "wait in cash. You do not need any experience. Just follow the simple "
                      "actions on each card.",
                      AppTextStyle::text13Regular().textSecondary()),
             explainerEntry("gauge", AppColors::info(), "The market health dial",
                            "It shows if it is a good time to invest. Green and high means many "
                            "stocks are doing well. Red and low means most are struggling, so the "
                            "plan plays it safe."),
             explainerEntry("calendar-check", kLabGreen, "Dividend picks",
                            "Some companies pay a bonus (a dividend) to people who own the stock "
                            "before a deadline. The plan buys these in time and reminds you to "
                            "sell before the deadline passes."),
             explainerEntry("shield-check", AppColors::info(), "Steady picks",
                            "Calm stocks that do not jump around much. The plan holds a few of "
                            "these while the market is healthy, for slow and steady growth."),
             explainerEntry("banknote", AppColors::textSecondary(), "Cash",
                            "Money that is not invested sits safely as cash. Sometimes waiting in "
                            "cash is the smartest move, and that is fine."),
             strategyInfoBox("triangle-alert", kStrategyAmber,
                             "This is a guide, not a promise. Prices can go down as well as up. "
                             "Only invest money you can afford to keep invested.")},
            {.spacing = 14}),
        Insets::all(20));
  });
}

}  // namespace veltaro
