/*
 * Builds a stock's fundamentals view from the reports that fundamentalsProvider holds for a
 * symbol. The view watches both the provider and the selected index in the shared memory, so a new
 * answer or a tapped period runs the same build again. Each build sorts the reports newest first,
 * picks one by index, pairs it with the next older one and turns the two into text rows with
 * percentage changes. The sorted order links the period bar, the stored index and the comparison,
 * so all three must use the same list.
 */
#include "app/features/desk_stock/widgets/fundamentals_tab.h"

#include <algorithm>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/features/desk_stock/widgets/detail_tab_views.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock_detail/repositories/market_data_services.h"

namespace veltaro {

namespace {

// An empty `change` means no percentage is drawn, which differs from a change of zero.
struct MetricRow {
  std::string label;
  std::string value;
  std::optional<double> change;
};

Gtk::Widget* metricRow(const MetricRow& m, bool odd) {
  std::vector<Gtk::Widget*> right{
      ui::text(m.value, AppTextStyle::text14SemiBold().textPrimary(), {.wrap = false})};
  // A zero change still gets its bracketed figure, in the neutral text colour. No plus sign is
  // added for a rise, so there the colour carries the direction.
  if (m.change) {
    const Color colour = *m.change > 0   ? kBrandGreen
                         : *m.change < 0 ? AppColors::loss()
                                         : AppColors::textPrimary();
    right.push_back(ui::gap(6));
    right.push_back(ui::text("(" + toFixed(*m.change, 2) + "%)",
                             AppTextStyle::text12SemiBold().color(colour), {.wrap = false}));
  }
  return ui::box(ui::sized(ui::row({ui::text(m.label, AppTextStyle::text14Medium().textSecondary()),
                                    ui::spacer(), ui::row(std::move(right))}),
                           -1, 52),
                 BoxStyle{.color = odd ? AppColors::container() : AppColors::surface(),
                          .padding = Insets::symmetric(16, 0)});
}

std::vector<MetricRow> metricsOf(const FundamentalReport& r, const FundamentalReport* prev) {
  // The member pointer picks the field to read from the older report, so each line below must name
  // the same field twice: once for the current value and once for the comparison. Without an older
  // report every change is empty.
  auto change = [prev](std::optional<double> now, std::optional<double> FundamentalReport::*field) {
    return prev ? pctChange(now, (*prev).*field) : std::nullopt;
  };
  return {
      {"EPS", formatRatio(r.eps), change(r.eps, &FundamentalReport::eps)},
      {"P/E Ratio", formatRatio(r.peValue), change(r.peValue, &FundamentalReport::peValue)},
      {"Net Worth / Share", formatRatio(r.netWorthPerShare),
       change(r.netWorthPerShare, &FundamentalReport::netWorthPerShare)},
      // The amounts are shown in thousands and labelled so.
      {"Profit (Rs '000)", formatThousands(r.profitAmount),
       change(r.profitAmount, &FundamentalReport::profitAmount)},
      {"Paid-up Capital (Rs '000)", formatThousands(r.paidUpCapital),
       change(r.paidUpCapital, &FundamentalReport::paidUpCapital)},
      {"Report Type", formatReportType(r.reportType), std::nullopt},
      {"Submitted", r.submittedDate ? *r.submittedDate : "\xE2\x80\x94", std::nullopt},
  };
}

// `selected` and the index stored by a tap are both positions in `reports`, so the caller must
// pass the list in the order it used to choose the report.
Gtk::Widget* periodBar(const std::vector<FundamentalReport>& reports, int selected,
                       const std::shared_ptr<FundamentalsTabMemory>& memory) {
  std::vector<Gtk::Widget*> tabs;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    // Every tab carries the 2 px underline and the unselected ones paint it transparent, so
    // choosing another period does not shift the labels.
    const bool on = static_cast<int>(i) == selected;
    const std::string label = reports[i].columnLabel();
    auto* tab =
        ui::tap(ui::column({ui::text(label,
                                     AppTextStyle::text13Medium()
                                         .weight(on ? 600 : 500)
                                         .color(on ? kBrandGreen : AppColors::textSecondary()),
                                     {.wrap = false}),
                            ui::gap(6),
                            ui::box(ui::sized(ui::gap(0), -1, 2),
                                    BoxStyle{.color = on ? kBrandGreen : Color::transparent()})}),
                [memory, i] { memory->selected.set(static_cast<int>(i)); }, {.name = label});
    tabs.push_back(ui::padding(tab, Insets::symmetric(6, 8)));
  }
  return ui::column({ui::divider(), ui::scroll(ui::row(std::move(tabs)),
                                               {.vertical = false, .horizontal = true})});
}

}  // namespace

Gtk::Widget* fundamentalsTabView(const ui::BuildContext& ctx, const std::string& symbol,
                                 std::shared_ptr<FundamentalsTabMemory> memory) {
  return ui::consumer(ctx, [symbol, memory](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& value = c.watch(fundamentalsProvider(symbol));
    auto* container = &c.container();
    // The notifier is looked up on each call. `done` is handed on to it, so whoever asked for the
    // refresh learns when it has ended; the retry button passes an empty one.
    auto refresh = [container, symbol](std::function<void()> done) {
      container->notifier(fundamentalsProvider(symbol)).refresh(std::move(done));
    };
    // A reload keeps the view shown until its answer arrives.
    if (value.hasError()) {
      return detailTabError(
          "Failed to load fundamentals", detailErrorText(value.error()), [refresh] { refresh({}); },
          value.isRetrying());
    }
    // The spinner is only for a load with nothing to show yet; a reload that still has a value
    // falls through to the rows.
    if (value.isLoading() && value.value() == nullptr) return detailTabSpinner(40);
    const auto reports = sortNewestFirst(*value.value());
    if (reports.empty()) return detailTabEmpty("bar-chart-3", "No fundamentals data available");
    const int stored = c.watch(memory->selected);
    // The stored index can outlive the list it was chosen from. With 3 reports and a stored 5 this
    // gives 2, the oldest; the empty case has returned above, so the upper bound is never below 0.
    const int selected = std::clamp(stored, 0, static_cast<int>(reports.size()) - 1);
    if (selected != stored) {
      // The corrected index is posted to the main loop because this build is itself watching
      // `selected`. The build that follows finds both values equal and posts nothing more.
      postToMainLoop(c.lifetime(), [memory, selected] { memory->selected.set(selected); });
    }
    const FundamentalReport& current = reports[static_cast<std::size_t>(selected)];
    // Newest first puts the report before this one at the next index. With 4 reports, index 3 has
    // no successor, so the oldest period shows its values without changes.
    const FundamentalReport* previous = static_cast<std::size_t>(selected) + 1 < reports.size()
                                            ? &reports[static_cast<std::size_t>(selected) + 1]
                                            : nullptr;
    std::vector<Gtk::Widget*> rows;
    const auto metrics = metricsOf(current, previous);
    for (std::size_t i = 0; i < metrics.size(); ++i)
      rows.push_back(metricRow(metrics[i], i % 2 == 1));
    return ui::column({ui::expanded(detailRefreshFrame(ui::column(std::move(rows)), refresh)),
                       periodBar(reports, selected, memory)});
  });
}

}  // namespace veltaro
