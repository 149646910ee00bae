/*
 * Shows the pipeline issues of one kind at a time as a wide table. buildPhone draws the tabs and a
 * consumer that picks the rows for the current tab from the loaded issues, the listed symbols and
 * the time; table then sorts and lays them out. One column array drives headers, cell texts and
 * widths, which keeps them aligned. The sort column and direction are page state, changed inside
 * setState by header taps, tab changes and Clear Sort, while the loaded data keeps its own order.
 */
#include "app/features/depository/pages/ipo_pipeline_page.h"

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/features/depository/repositories/ipo_pipeline_repository.h"
#include "app/features/depository/widgets/credential_kit.h"
#include "app/features/depository/widgets/ipo_page_parts.h"
#include "app/features/stock/notifiers/stock_list_providers.h"

namespace veltaro {

namespace {

// sort serves twice: it is the key a header tap sorts by, and it tells cellText which field to
// show. The value none marks the SN column, which cannot be sorted.
struct Column {
  const char* header;
  IpoSortColumn sort;
  int share;  // 0: the fixed SN column
};

constexpr Column kColumns[] = {
    {"SN", IpoSortColumn::none, 0},
    {"Symbol", IpoSortColumn::symbol, 1},
    {"Company", IpoSortColumn::company, 2},
    {"Sector", IpoSortColumn::sector, 1},
    {"Units", IpoSortColumn::units, 1},
    {"Amount", IpoSortColumn::amount, 1},
    {"App. Date", IpoSortColumn::applicationDate, 1},
    {"SEBON Date", IpoSortColumn::dateOfSebon, 1},
    {"Issue Manager", IpoSortColumn::issueManager, 2},
};
// The sum of the shares in kColumns: six columns of 1 and two of 2. Adding a column or changing a
// share means changing this too, or the cells no longer fill the table width.
constexpr int kShares = 10;

// The table is 1000 design units wide on the phone scale; the position column keeps its 36 px.
int tableWidth() {
  return scaledPx(1000);
}

// Multiplying before dividing keeps the rounding loss below one pixel per column. With a table
// width of 1000, 964 px are shared out: a share of 1 gives 96 and a share of 2 gives 192, so the
// columns take 36 + 576 + 384 = 996 px and never exceed the table.
int widthOf(const Column& c) {
  return c.share == 0 ? 36 : (tableWidth() - 36) * c.share / kShares;
}

// index is the row's place after sorting, so the SN column counts 1, 2, 3 from the top in any
// order and does not identify an issue.
std::string cellText(const IpoPipelineModel& m, IpoSortColumn column, std::size_t index) {
  switch (column) {
    case IpoSortColumn::none:
      return std::to_string(index + 1);
    case IpoSortColumn::symbol:
      return m.symbol;
    case IpoSortColumn::company:
      return m.company;
    case IpoSortColumn::sector:
      return m.sector;
    case IpoSortColumn::units:
      return m.unitsDisplay();
    case IpoSortColumn::amount:
      return m.amountDisplay();
    case IpoSortColumn::applicationDate:
      return m.applicationDateDisplay();
    case IpoSortColumn::dateOfSebon:
      return m.dateOfSebonDisplay();
    case IpoSortColumn::issueManager:
      return m.issueManager;
  }
  return "";
}

}  // namespace

bool IpoPipelinePage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(ipoPipelineProvider).refresh();
  return true;
}

// Each tab starts unsorted. sortOrder_ can keep its old value, because sortBy sets it again when a
// column is next chosen.
void IpoPipelinePage::selectTab(int index) {
  setState([this, index] {
    tab_ = index;
    sortColumn_ = IpoSortColumn::none;
  });
}

// The first tap on a column takes the direction ipoFirstOrder gives for it, and each further tap
// on the same column reverses it. Tapping never returns to the unsorted table; that takes Clear
// Sort or a change of tab.
void IpoPipelinePage::sortBy(IpoSortColumn column) {
  ui::Haptics::selectionClick();
  setState([this, column] {
    if (sortColumn_ == column) {
      sortOrder_ = sortOrder_ == IpoSortOrder::ascending ? IpoSortOrder::descending
                                                         : IpoSortOrder::ascending;
    } else {
      sortColumn_ = column;
      sortOrder_ = ipoFirstOrder(column);
    }
  });
}

Gtk::Widget* IpoPipelinePage::table(const std::vector<IpoPipelineModel>& rows) {
  ui::Children header;
  for (const Column& c : kColumns) {
    // The test against none is needed: with no sort active, sortColumn_ equals the key of the SN
    // column, which would otherwise be highlighted and given an arrow.
    const bool sorted = c.sort != IpoSortColumn::none && c.sort == sortColumn_;
    ui::Children label = {ui::text(c.header, AppTextStyle::text12SemiBold().color(
                                                 sorted ? kKitGreen : AppColors::textSecondary()))};
    if (sorted)
      label.push_back(ui::icon(sortOrder_ == IpoSortOrder::ascending ? "arrow-up" : "arrow-down",
                               12, kKitGreen));
    Gtk::Widget* cell = ui::sized(
        ui::box(ui::row(label, {.spacing = 2}),
                BoxStyle{.color = sorted ? kKitGreen.withOpacityFactor(0.10) : AppColors::surface(),
                         .padding = Insets::symmetric(6, 10)}),
        widthOf(c), -1);
    if (c.sort != IpoSortColumn::none) {
      const IpoSortColumn column = c.sort;
      cell = ui::tap(cell, [this, column] { sortBy(column); },
                     {.name = std::string("sort-") + c.header, .focusable = false});
    }
    header.push_back(cell);
  }
  ui::Children lines = {ui::row(header)};
  // Sorting gives a separate list, and the loop index over it feeds both the SN number and the row
  // stripes, so the stripes still alternate after a sort.
  const auto sorted = ipoSortRows(rows, sortColumn_, sortOrder_);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    ui::Children cells;
    for (const Column& c : kColumns) {
      const AppTextStyle style = c.sort == IpoSortColumn::symbol
                                     ? AppTextStyle::text13SemiBold().color(kKitGreen)
                                     : AppTextStyle::text13Regular().textPrimary();
      // Uses the same widthOf and side padding as the header, so the text sits under its title.
      // Rows are fixed at 44 high, hence one line per cell.
      cells.push_back(
          ui::sized(ui::box(ui::text(cellText(sorted[i], c.sort, i), style, {.maxLines = 1}),
                            BoxStyle{.padding = Insets::symmetric(6, 0)}),
                    widthOf(c), 44));
    }
    lines.push_back(
        ui::box(ui::row(cells, {.cross = ui::CrossAxis::center}),
                BoxStyle{.color = i % 2 == 0 ? AppColors::surface() : AppColors::container()}));
    lines.push_back(ui::divider({.thickness = 0.5, .color = AppColors::border()}));
  }
  // Scrolls sideways only; the scroll around the content in buildPhone handles the vertical
  // direction.
  return ui::scroll(ui::named(ui::sized(ui::column(lines), tableWidth(), -1), "ipo-pipeline-table"),
                    {.vertical = false, .horizontal = true});
}

Gtk::Widget* IpoPipelinePage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  std::vector<std::string> labels;
  for (IpoPipelineType t : kIpoPipelineTypes) labels.push_back(ipoPipelineTypeLabel(t));
  // Captured by value in the body below, so a tab change must go through setState to make the body
  // again with the new kind.
  const IpoPipelineType type = kIpoPipelineTypes[tab_];
  Gtk::Widget* tabs = customTabBarOnly({.labels = labels,
                                        .selectedColor = kKitGreen,
                                        .unselectedColor = AppColors::textSecondary(),
                                        .initialIndex = tab_,
                                        .onTabChanged = [this](int i) { selectTab(i); },
                                        .underline = true,
                                        .indicatorColor = kKitGreen,
                                        .scrollable = true});
  Gtk::Widget* notify = ipoNotifyRow(ipoPipelineTypeLabel(type));
  Gtk::Widget* body = ui::consumer(ctx, [this, type](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(ipoPipelineProvider);
    // Watched as well, so the rows are picked again when the listed symbols change. The whole
    // state is handed to ipoTableRows, and the table does not wait for it here.
    const auto& listed = c.watch(listedSymbolsProvider);
    if (state.isError()) {
      return ipoLoadErrorView([this] { refresh(); });
    }
    const auto* all = state.data();
    if (all == nullptr) return ui::center(ui::spinner(28, kKitGreen));
    const auto rows = ipoTableRows(*all, type, listed, DateTime::now());
    Gtk::Widget* content = nullptr;
    if (rows.empty()) {
      content =
          ui::column({ui::gap(120), ui::center(ui::icon("inbox", 40, AppColors::textTertiary())),
                      ui::text("No " + ipoPipelineTypeLabel(type) + " entries yet",
                               AppTextStyle::text14Medium().textSecondary(),
                               {.align = ui::TextAlign::center})},
                     {.spacing = 10});
    } else {
      ui::Children bar = {ui::expanded(
          ui::text("Tap column header to sort", AppTextStyle::text12Regular().textTertiary()))};
      // The button is there only while a sort is active. It resets the column alone, which also
      // removes the button on the next build.
      if (sortColumn_ != IpoSortColumn::none) {
        bar.push_back(ui::tap(
            ui::box(
                ui::row({ui::icon("x", 12, kKitGreen),
                         ui::text("Clear Sort", AppTextStyle::text11SemiBold().color(kKitGreen))},
                        {.spacing = 4}),
                BoxStyle{.color = kKitGreen.withOpacityFactor(0.10),
                         .radius = 12,
                         .padding = Insets::symmetric(8, 4)}),
            [this] {
              ui::Haptics::selectionClick();
              setState([this] { sortColumn_ = IpoSortColumn::none; });
            },
            {.name = "Clear Sort"}));
      }
      content = ui::column({ui::padding(ui::row(bar), Insets::symmetric(16, 8)), table(rows)});
    }
    return ui::refreshable(ui::scroll(content), [this](std::function<void()> done) {
      ui::Haptics::mediumImpact();
      // Started before whenSettled, so that the pull gesture ends with the new answer and not with
      // the data already shown.
      container_->notifier(ipoPipelineProvider).refresh();
      // The body shows its loading indicator meanwhile; the tick comes with the answer.
      ui::whenSettled(*container_, ipoPipelineProvider, [done = std::move(done)] {
        ui::Haptics::lightImpact();
        done();
      });
    });
  });
  return ui::box(
      ui::column({customAppBar({.title = "IPO Pipeline"}), tabs, notify, ui::expanded(body)}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
