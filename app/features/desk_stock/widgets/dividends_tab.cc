/*
 * Builds the dividends tab from the list that symbolDividendsProvider holds for one symbol. A
 * consumer watches that provider and picks one of four views: error, spinner, empty note, or the
 * latest card over the history table. Pulling to refresh and the Retry button both call refresh on
 * the same provider's notifier, and the consumer redraws from the new state. The first entry is
 * shown as the latest dividend, so the list has to arrive newest first.
 */
#include "app/features/desk_stock/widgets/dividends_tab.h"

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/core/widgets/state_views.h"
#include "app/features/desk_stock/widgets/detail_tab_views.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock_detail/repositories/dividend_service.h"

namespace veltaro {

namespace {

// Two decimals, so 12.5 becomes "12.50%". The history table sorts its percentage columns from this
// text, so a change of format here reaches the sorting too.
std::string pct(double v) {
  return toFixed(v, 2) + "%";
}

AppTextStyle label12() {
  return AppTextStyle::text12Bold().poppins().textTertiary();
}

Gtk::Widget* pillStat(const std::string& label, const std::string& value) {
  return ui::box(
      ui::column({ui::text(label, label12()), ui::gap(2),
                  ui::text(value, AppTextStyle::text14Bold().poppins().textPrimary())}),
      BoxStyle{
          .color = AppColors::background(), .radius = 10, .padding = Insets::symmetric(12, 10)});
}

Gtk::Widget* latestCard(const DividendEntry& e) {
  std::vector<Gtk::Widget*> parts{
      ui::row({ui::text(pct(e.totalDividendPct), AppTextStyle::text24Bold().poppins().gain()),
               ui::gap(8),
               ui::padding(ui::text("Total Dividend", label12()), Insets::only(0, 0, 4, 0))},
              {.cross = ui::CrossAxis::end}),
      ui::gap(4), ui::text("FY " + e.fiscalYearAd + "  (" + e.fiscalYearBs + " BS)", label12()),
      ui::gap(12),
      ui::row({ui::expanded(pillStat("Bonus", pct(e.bonusPct))), ui::gap(8),
               ui::expanded(pillStat("Cash", pct(e.cashPct)))})};
  // The date may be absent or an empty string; in both cases the whole line is left out.
  if (e.bookClosureDateAd && !e.bookClosureDateAd->empty()) {
    parts.push_back(ui::gap(10));
    parts.push_back(ui::row({ui::icon("calendar", 14, AppColors::textTertiary()), ui::gap(6),
                             ui::text("Book closure: " + *e.bookClosureDateAd, label12())}));
  }
  return customContainer(ui::named(ui::column(std::move(parts)), "latest-dividend"),
                         {.padding = Insets::all(scaled(16)),
                          .radius = scaled(12),
                          .color = AppColors::card(),
                          .border = Border{0, Color::transparent()}});
}

Gtk::Widget* historySection(const std::vector<DividendEntry>& entries) {
  std::vector<TableRow> rows;
  // A missing book closure date becomes a dash, so each row keeps five cells to match the five
  // headers and alignments below.
  for (const auto& e : entries) {
    rows.push_back({e.fiscalYearAd, pct(e.bonusPct), pct(e.cashPct), pct(e.totalDividendPct),
                    e.bookClosureDateAd.value_or("\xE2\x80\x94")});
  }
  SortableUniversalTable::Options o;
  o.headers = {"FY", "Bonus", "Cash", "Total", "Book Closure"};
  o.rows = std::move(rows);
  // Column 4, the book closure date, has no entry and so no sorting. Years sort as text, which
  // gives time order as long as they are all written alike.
  o.sortableColumns = {{0, SortType::string},
                       {1, SortType::percentage},
                       {2, SortType::percentage},
                       {3, SortType::percentage}};
  o.headerColor = AppColors::card();
  o.rowHeight = scaledPx(44);
  o.shrinkWrap = true;
  o.columnAlignments = std::vector<CellAlign>(5, CellAlign::center);
  // The table opens with the years descending, whatever order the entries came in.
  o.initialSortColumn = 0;
  o.initialSortOrder = TableSortOrder::descending;
  o.columnTextColors = {{3, AppColors::gain()}};
  return ui::column(
      {ui::padding(ui::text("Dividend history", AppTextStyle::text14Bold().poppins().textPrimary()),
                   Insets::symmetric(4, 0)),
       ui::gap(8), SortableUniversalTable::create(std::move(o))->widget()});
}

// While `retrying`, the button shows its spinner and takes no tap.
Gtk::Widget* errorState(const std::string& message, std::function<void()> retry, bool retrying) {
  return ui::named(
      ui::padding(
          ui::center(ui::column(
              {ui::icon("circle-alert", 48, AppColors::loss()), ui::gap(12),
               ui::text("Could not load dividends",
                        AppTextStyle::text14Bold().poppins().textPrimary(),
                        {.align = ui::TextAlign::center}),
               ui::gap(6),
               ui::text(message, label12(), {.maxLines = 3, .align = ui::TextAlign::center}),
               ui::gap(16),
               ui::align(customButton({.label = "Retry",
                                       .onPressed = retrying ? nullptr : std::move(retry),
                                       .height = 40,
                                       .loading = retrying,
                                       .name = retrying ? "retrying" : "Retry"}),
                         ui::Alignment::center)},
              {.cross = ui::CrossAxis::center})),
          Insets::all(scaled(24))),
      "error");
}

}  // namespace

Gtk::Widget* dividendsTabView(const ui::BuildContext& ctx, const std::string& symbol) {
  // The callbacks keep the container's address and not the context, so the container has to
  // outlive this widget.
  auto* container = &ctx.container();
  auto refresh = [container, symbol](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    // done runs when the notifier reports back, not when the refresh starts. An empty done is
    // skipped, as calling an empty std::function throws.
    container->notifier(symbolDividendsProvider(symbol)).refresh([done] {
      ui::Haptics::lightImpact();
      if (done) done();
    });
  };
  auto* content = ui::consumer(ctx, [symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& value = c.watch(symbolDividendsProvider(symbol));
    auto* container = &c.container();
    // The error is tested first, so a value in error shows the error view even if it still holds
    // older entries.
    if (value.hasError()) {
      return errorState(
          detailErrorText(value.error()),
          [container, symbol] { container->notifier(symbolDividendsProvider(symbol)).refresh(); },
          value.isRetrying());
    }
    // The spinner shows only while there is nothing to draw. A reload that still holds the old
    // entries keeps them on screen.
    if (value.isLoading() && value.value() == nullptr) return detailTabSpinner(scaledPx(80));
    const auto& entries = *value.value();
    if (entries.empty()) {
      return ui::named(
          ui::padding(
              emptyStateWidget(
                  "No dividend history",
                  "This company has not declared any dividends yet, or data is unavailable.",
                  "coins"),
              Insets::symmetric(0, scaled(60))),
          "empty");
    }
    // front() relies on the empty list having returned above. The latest entry shows in the card
    // and again as a row of the table.
    return ui::column(
        {latestCard(entries.front()), ui::gap(12), historySection(entries), ui::gap(20)});
  });
  return detailRefreshFrame(ui::padding(content, Insets::all(scaled(12))), refresh);
}

}  // namespace veltaro
