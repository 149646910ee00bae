/*
 * Builds a table of financial reports in which a fixed label column stands beside a data area that
 * scrolls sideways. The tab watches the reports of one symbol, picks a skeleton, an error with
 * Retry, an empty notice or the table, and sorts a copy of the reports newest first before
 * drawing. The table relies on that order: column 0 gets the highlight, and a figure is compared
 * with the one in the column to its right. Labels and data are separate stacks of widgets, so they
 * line up because both use the same heights and put dividers at the same places.
 */
#include "app/features/desk_stock/widgets/desk_stock_reports.h"

#include <algorithm>
#include <functional>

#include "app/core/ui/builders.h"
#include "app/core/ui/slot.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/stock_detail/repositories/market_data_services.h"

namespace veltaro {

namespace {

constexpr int kLabelWidth = 190;
constexpr int kCellWidth = 136;
// Used for the label and for the data cells of a row; changing the height on one side alone would
// shift every row below it.
constexpr int kRowHeight = 44;
constexpr int kHeaderHeight = 40;

// One row of the table. `text` is what a cell prints; `value` is the raw number behind it, kept
// apart because the change against the older report cannot be computed from formatted text.
struct Metric {
  const char* label;
  std::function<std::string(const FundamentalReport&)> text;
  std::function<std::optional<double>(const FundamentalReport&)> value;  // none: no change line
};

// The order here is the order of the rows. A nullptr `value` becomes an empty std::function, which
// reportsGrid tests before calling, since calling an empty one throws.
std::vector<Metric> metrics() {
  return {
      {"EPS", [](const auto& r) { return deskRatio(r.eps); }, [](const auto& r) { return r.eps; }},
      {"P/E", [](const auto& r) { return deskRatio(r.peValue); },
       [](const auto& r) { return r.peValue; }},
      {"Net worth per share", [](const auto& r) { return deskRatio(r.netWorthPerShare); },
       [](const auto& r) { return r.netWorthPerShare; }},
      // The amounts are shown in thousands and labelled so.
      {"Profit (Rs '000)", [](const auto& r) { return deskThousands(r.profitAmount); },
       [](const auto& r) { return r.profitAmount; }},
      {"Paid-up capital (Rs '000)", [](const auto& r) { return deskThousands(r.paidUpCapital); },
       [](const auto& r) { return r.paidUpCapital; }},
      {"Report type", [](const auto& r) { return deskReportType(r.reportType); }, nullptr},
      {"Submitted", [](const FundamentalReport& r) { return deskIsoDate(r.submittedDate); },
       nullptr},
  };
}

Gtk::Widget* reportsGrid(const std::vector<FundamentalReport>& reports) {
  const DeskPalette& p = DeskPalette::of();
  const Color green = p.isDark ? DeskPalette::brandGreen : Color::hex(0x007A58);
  const Color tint = DeskPalette::brandGreen.withOpacityFactor(p.isDark ? 0.06 : 0.04);
  const auto rows = metrics();
  auto line = [&p] { return ui::divider({.color = p.hairline()}); };
  // The label column. Every cell is a place of its full width, its 12 px side insets inside it.
  ui::Children labels{
      ui::slot(ui::padding(ui::text("Period", DeskText::overline(p), {.maxLines = 1}),
                           Insets::symmetric(12, 0)),
               kLabelWidth, ui::Alignment::centerLeft, kHeaderHeight),
      line()};
  for (std::size_t m = 0; m < rows.size(); ++m) {
    labels.push_back(
        ui::slot(ui::padding(ui::text(rows[m].label, DeskText::label(p), {.maxLines = 1}),
                             Insets::symmetric(12, 0)),
                 kLabelWidth, ui::Alignment::centerLeft, kRowHeight));
    // No divider after the last row; the data side follows the same rule.
    if (m + 1 < rows.size()) labels.push_back(line());
  }
  // The data columns.
  auto cell = [&](Gtk::Widget* content, bool newest, int height) {
    Gtk::Widget* inner = ui::slot(ui::padding(content, Insets::symmetric(12, 0)), kCellWidth,
                                  ui::Alignment::centerRight, height);
    // The tint wraps the finished cell, not its content, so the highlight of the newest column
    // covers the side insets too.
    return newest ? ui::box(inner, BoxStyle{.color = tint}) : inner;
  };
  ui::Children head;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    head.push_back(ui::named(cell(ui::text(reports[i].columnLabel(),
                                           DeskText::label(p).size(11.5).weight(600).color(
                                               i == 0 ? green : p.textSecondary),
                                           {.maxLines = 1}),
                                  i == 0, kHeaderHeight),
                             "desk-reports-head-" + std::to_string(i)));
  }
  ui::Children data{ui::row(head), line()};
  for (std::size_t m = 0; m < rows.size(); ++m) {
    ui::Children cells;
    for (std::size_t i = 0; i < reports.size(); ++i) {
      ui::Children stack{ui::text(rows[m].text(reports[i]), DeskText::number(p), {.maxLines = 1})};
      // The last column has no older report to its right. With three reports, columns 0 and 1 can
      // show a change and column 2 cannot.
      if (rows[m].value && i + 1 < reports.size()) {
        if (auto change =
                deskReportChange(rows[m].value(reports[i]), rows[m].value(reports[i + 1]))) {
          stack.push_back(ui::text(DeskFormat::percent(change),
                                   DeskText::numberSmall(p, p.change(*change)).size(11)));
        }
      }
      cells.push_back(cell(ui::column(stack, {.cross = ui::CrossAxis::end}), i == 0, kRowHeight));
    }
    data.push_back(ui::row(cells));
    if (m + 1 < rows.size()) data.push_back(line());
  }
  // Only the data scrolls sideways; the labels stay outside the scroller and remain in view.
  Gtk::Widget* area = ui::scroll(ui::column(data), {.vertical = false, .horizontal = true});
  return ui::named(
      ui::row({ui::named(ui::column(labels), "desk-reports-labels"), ui::expanded(area)},
              {.cross = ui::CrossAxis::start}),
      "desk-reports-grid");
}

}  // namespace

Gtk::Widget* deskStockFundamentalsTab(ui::BuildContext& ctx, const std::string& symbol) {
  Gtk::Widget* panel = ui::consumer(ctx, [symbol](ui::BuildContext& c) {
    const auto& state = c.watch(fundamentalsProvider(symbol));
    auto* container = &c.container();
    Gtk::Widget* body = nullptr;
    if (state.isLoading()) {
      body = DeskPanelSkeleton{.rows = 7}.build();
    } else if (state.hasError() || state.value() == nullptr) {
      // The callback runs after this builder has returned, so it holds the container's pointer and
      // its own copy of the symbol, not the local context.
      body = DeskError{.onRetry = [container, symbol] {
               container->invalidate(fundamentalsProvider(symbol));
             }}.build();
    } else if (state.value()->empty()) {
      body = DeskEmpty{.icon = "file-x", .title = "No reports"}.build();
    } else {
      // Sorting needs a copy, as the watched value is read through a const reference.
      std::vector<FundamentalReport> reports = *state.value();
      // Dates are compared as text, which puts year-first dates in calendar order: "2024-03-01"
      // comes before "2023-12-31". A report without a date counts as "" and goes last; equal dates
      // keep the order they came in.
      std::stable_sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) {
        return a.submittedDate.value_or("") > b.submittedDate.value_or("");
      });
      body = reportsGrid(reports);
    }
    return DeskPanel{.title = "Fundamentals", .child = body}.build();
  });
  Gtk::Widget* frame = deskHeldToWidth(panel, 1280);
  // Keeps the panel at its own height at the top, where filling would stretch a short table down
  // the whole page.
  frame->set_valign(Gtk::ALIGN_START);
  auto* scroller = ui::scroll(ui::padding(frame, Insets::all(24)));
  scroller->set_vexpand(true);
  return ui::named(scroller, "desk-fundamentals-tab");
}

}  // namespace veltaro
