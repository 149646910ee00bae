/*
 * Lays out the broker dominance page for phone and desktop over one shared set of providers. On
 * the phone each block sits in its own consumer: a control writes its choice to a provider, and
 * the consumers watching the providers affected build again. The table is made from the rows
 * provider, and a tapped row opens the detail sheet for its record. The desktop build hands the
 * same state to a view the page keeps. Both builds store the container first, because refreshing
 * and the desktop handover work through it.
 */
#include "app/features/broker_dominance/pages/broker_dominance_page.h"

#include <array>
#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/features/broker_dominance/widgets/dominance_detail_sheet.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/notifiers/broker_dominance_notifier.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/brokers/widgets/bi_kit.h"
#include "app/features/desk_smart_money/widgets/sm_dominance_view.h"

namespace veltaro {

namespace {

// The five headers take cells 0 to 4, so cell 5 carries the row's position in the list the table
// was built from. Adding a column means raising this number, or the tap handler would parse the
// wrong cell.
constexpr int kIndexCell = 5;  // travels with a table row, not shown

// The title is fixed and the message below it comes from the caller. The retry callback is moved
// into the tap target, which owns it from then on.
Gtk::Widget* errorView(const std::string& message, std::function<void()> onRetry) {
  return ui::center(ui::padding(
      ui::column({ui::icon("circle-alert", 40, AppColors::loss()),
                  ui::text("Failed to load", AppTextStyle::text14SemiBold().textPrimary(),
                           {.align = ui::TextAlign::center}),
                  ui::text(message, AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                           {.align = ui::TextAlign::center}),
                  ui::tap(ui::text("Retry", AppTextStyle::text14SemiBold().color(kBrokerGreen)),
                          std::move(onRetry), {.name = "dominance-retry"})},
                 {.spacing = 10, .cross = ui::CrossAxis::center}),
      Insets::all(24)));
}

}  // namespace

// Returns false until one of the build methods has stored the container, so an early call starts
// no load.
bool BrokerDominancePage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(brokerDominanceProvider).load();
  return true;
}

// Dereferences the container without a check, so a build must have run first; the desktop build
// stores it before its consumer calls this.
DeskDominanceHandover BrokerDominancePage::deskHandover() const {
  return deskDominanceHandover(*container_);
}

// The view is created at the first build and kept by the page, so later builds reuse the same
// object and whatever it holds.
Gtk::Widget* BrokerDominancePage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  if (!desk_) desk_ = std::make_shared<SmDominanceView>();
  // The lambda captures the page itself, which therefore has to outlive this consumer.
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // The values returned here are dropped: the calls only subscribe this consumer, so a change in
    // one of these providers builds the view again with a new handover. A provider that the
    // handover comes to depend on needs a watch here too.
    c.watch(brokerDominanceProvider);
    c.watch(brokerDominanceRowsProvider);
    c.watch(brokerDominanceTimeframeProvider);
    c.watch(brokerDominanceSectorProvider);
    c.watch(brokerDominanceGroupProvider);
    c.watch(brokerDominanceSideProvider);
    c.watch(brokerDominanceRatioProvider);
    return desk_->build(c, deskHandover());
  });
}

// Creates the blocks separately, so a change of period, for example, doesn't rebuild the sector
// row unless a provider it watches changes as well.
Gtk::Widget* BrokerDominancePage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The callbacks below capture this pointer and not the page, so the container is what must
  // outlive the widgets.
  ProviderContainer* c = container_;
  // Made once for each phone build and captured by the sector consumer, so it lasts through that
  // consumer's rebuilds but not through a new call of this method.
  auto sectorMemory = std::make_shared<BIPillRowMemory>();
  // The controls' thumbs slide across the rebuilds of the filter block.
  std::array<std::shared_ptr<BISegmentMemory>, 4> thumbs;
  // Each control gets its own object: 0 for the period, 1 for the group, 2 for the side and 3 for
  // the ratio. The consumers copy the array, but the copies point to the same four objects.
  for (auto& t : thumbs) t = std::make_shared<BISegmentMemory>();
  // From the top: the period, the sector pills, then the group, side and ratio controls.
  Gtk::Widget* periods = ui::consumer(ctx, [c, thumbs](ui::BuildContext& b) -> Gtk::Widget* {
    const AccDistTimeframe timeframe = b.watch(brokerDominanceTimeframeProvider);
    Gtk::Widget* control = BISegmentedControl<AccDistTimeframe>{
        .options = {AccDistTimeframe::oneDay, AccDistTimeframe::threeDay, AccDistTimeframe::oneWeek,
                    AccDistTimeframe::oneMonth},
        .selected = timeframe,
        .label = [](const AccDistTimeframe& t) { return std::string(accDistTimeframeDuration(t)); },
        .onChanged =
            [c](const AccDistTimeframe& t) {
              // The callback only writes the provider; the highlighted segment follows when the
              // watch above builds the control again.
              c->notifier(brokerDominanceTimeframeProvider).set(t);
            },
        .dense = true,
        .name = "dominance-period",
        .memory = thumbs[0]}
                               .build();
    return ui::padding(control, Insets::symmetric(16, 6));
  });
  // One consumer watches three providers, so changing one choice recreates all three controls.
  // Their memories are captured from outside for that reason.
  Gtk::Widget* controls = ui::consumer(ctx, [c, thumbs](ui::BuildContext& b) -> Gtk::Widget* {
    const BrokerDominanceGroup group = b.watch(brokerDominanceGroupProvider);
    const std::optional<DominanceSide> side = b.watch(brokerDominanceSideProvider);
    const DominanceRatioThreshold ratio = b.watch(brokerDominanceRatioProvider);
    Gtk::Widget* groups = BISegmentedControl<BrokerDominanceGroup>{
        .options = {BrokerDominanceGroup::top5, BrokerDominanceGroup::top10},
        .selected = group,
        .label = [](const BrokerDominanceGroup& g) { return brokerDominanceGroupLabel(g); },
        .onChanged =
            [c](const BrokerDominanceGroup& g) {
              c->notifier(brokerDominanceGroupProvider).set(g);
            },
        .dense = true,
        .name = "dominance-group",
        .memory = thumbs[1]}
                              .build();
    using SideChoice = std::optional<DominanceSide>;
    // An empty optional is a choice of its own here, shown as "All", and is written to the
    // provider as it is. The label lambda tests for it before dereferencing.
    Gtk::Widget* sides = BISegmentedControl<SideChoice>{
        .options = {std::nullopt, DominanceSide::buyers, DominanceSide::sellers},
        .selected = side,
        .label = [](const SideChoice& s) { return s ? dominanceSideLabel(*s) : "All"; },
        .onChanged = [c](const SideChoice& s) { c->notifier(brokerDominanceSideProvider).set(s); },
        .dense = true,
        .name = "dominance-side",
        .memory = thumbs[2]}
                             .build();
    // The segments come from the threshold table, so an entry added there appears here without a
    // change to this code.
    Gtk::Widget* ratios = BISegmentedControl<DominanceRatioThreshold>{
        .options = {std::begin(kDominanceRatioThresholds), std::end(kDominanceRatioThresholds)},
        .selected = ratio,
        .label = [](const DominanceRatioThreshold& r) { return dominanceRatioLabel(r); },
        .onChanged =
            [c](const DominanceRatioThreshold& r) {
              c->notifier(brokerDominanceRatioProvider).set(r);
            },
        .dense = true,
        .name = "dominance-ratio",
        .memory = thumbs[3]}
                              .build();
    // Group and side share the width of one row equally, while the ratio control gets a full row
    // below them.
    return ui::padding(
        ui::column({ui::row({ui::expanded(groups), ui::expanded(sides)}, {.spacing = 10}), ratios},
                   {.spacing = 8}),
        Insets::symmetric(16, 6));
  });
  Gtk::Widget* sectors = ui::consumer(ctx, [c, sectorMemory](ui::BuildContext& b) {
    return BISectorPickerRow{.selected = b.watch(brokerDominanceSectorProvider),
                             .onSelected =
                                 [c](std::optional<std::string> slug) {
                                   c->notifier(brokerDominanceSectorProvider).set(std::move(slug));
                                 },
                             .memory = sectorMemory}
        .build(b);
  });
  Gtk::Widget* date = ui::consumer(ctx, [](ui::BuildContext& b) -> Gtk::Widget* {
    const auto& state = b.watch(brokerDominanceProvider);
    // The null test must come first, since the range is read through the same pointer. Without
    // data, or with a range that can't be formatted, the line shrinks to an empty gap.
    if (state.data() == nullptr || !formatBIDataDateRange(state.data()->dateRange)) {
      return ui::gap(0);
    }
    return ui::padding(biDataDateLabel(state.data()->dateRange), Insets::symmetric(16, 4));
  });
  // The states are tested in a fixed order: error, no data yet, no matching rows, table. An error
  // therefore wins even if the state holds data as well.
  Gtk::Widget* body = ui::consumer(ctx, [c](ui::BuildContext& b) -> Gtk::Widget* {
    const auto& state = b.watch(brokerDominanceProvider);
    // Serves the pull to refresh of both the empty view and the table. The completion callback is
    // copied into the one given to the load, so it runs when the load reports back, and it may be
    // empty.
    auto reload = [c](std::function<void()> done) {
      ui::Haptics::mediumImpact();
      c->notifier(brokerDominanceProvider).load([done] {
        ui::Haptics::lightImpact();
        if (done) done();
      });
    };
    if (const ApiError* e = state.errorValue()) {
      return errorView(e->message, [c] { c->notifier(brokerDominanceProvider).load(); });
    }
    if (state.data() == nullptr) return ui::center(ui::spinner(28, kBrokerGreen));
    // Taken as a copy because the tap handler keeps the list. The positions stored in the table
    // then still match it after the provider's rows change.
    const std::vector<BrokerDominanceRow> rows = b.watch(brokerDominanceRowsProvider);
    // The message is placed in a scroll area inside the refreshable, so the page can be pulled to
    // reload even when the filter leaves nothing.
    if (rows.empty()) {
      return ui::refreshable(
          ui::scroll(
              ui::padding(ui::column({ui::icon("inbox", 40, AppColors::textTertiary()),
                                      ui::text("No stocks match this filter.",
                                               AppTextStyle::text14Regular().textSecondary())},
                                     {.spacing = 10, .cross = ui::CrossAxis::center}),
                          Insets::symmetric(16, 80))),
          reload);
    }
    std::vector<TableRow> table;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& r = rows[i];
      // The last cell has no header and holds the position as text, "0" for the first record, for
      // the tap handler to read back.
      table.push_back({r.symbol, biQty(r.topBuyersBuyQty), biQty(r.topSellersSellQty),
                       dominanceRatioText(r.ratio()), dominanceSideLabel(r.dominantSide()),
                       std::to_string(i)});
    }
    // The tap runs long after this builder has returned, so it needs its own copy of the context
    // and not the reference.
    ui::BuildContext context = b;
    SortableUniversalTable::Options o;
    o.headers = {"STOCK", "TOP BUY", "TOP SELL", "RATIO", "SIDE"};
    o.rows = std::move(table);
    // SIDE, column 4, has no entry and so gets no sort type.
    o.sortableColumns = {{0, SortType::string},
                         {1, SortType::numeric},
                         {2, SortType::numeric},
                         {3, SortType::numeric}};
    o.headerColor = AppColors::appBarBackground();
    o.rowHeight = 48;
    o.columnAlignments = {CellAlign::left, CellAlign::right, CellAlign::right, CellAlign::right,
                          CellAlign::center};
    o.shrinkWrap = true;
    // Column 3 is RATIO, so the table opens with the highest ratio at the top.
    o.initialSortColumn = 3;
    o.initialSortOrder = TableSortOrder::descending;
    o.columnTextColors = {{1, AppColors::gain()}, {2, AppColors::loss()}};
    o.cellBuilders[3] = [](std::size_t, int, const std::string& text) -> Gtk::Widget* {
      return ui::align(ui::text(text, AppTextStyle().size(12).bold().color(kBrokerGreen)),
                       ui::Alignment::centerRight);
    };
    o.cellBuilders[4] = [](std::size_t, int, const std::string& text) -> Gtk::Widget* {
      // The colour is chosen from the label's text. It must stay equal to what dominanceSideLabel
      // returns for buyers, or their badges would take the loss colour.
      return ui::center(tierBadge(text, text == "Buyers" ? AppColors::gain() : AppColors::loss()));
    };
    // The row tapped opens, also when another row has the same symbol.
    o.onRowTap = [c, context, rows](std::size_t, const TableRow& cells) mutable {
      // A row needs at least 6 cells for index 5 to exist; a shorter one is ignored.
      if (cells.size() <= kIndexCell) return;
      // The table's own row number is left unused because sorting moves rows. A record built at
      // position 7 still carries "7" when it is sorted to the top, and so opens as rows[7].
      const std::size_t i = std::stoul(cells[kIndexCell]);
      if (i >= rows.size()) return;
      // The group is read at the moment of the tap, not captured when the table was built.
      showBrokerDominanceDetailSheet(context, c->read(brokerDominanceGroupProvider), rows[i]);
    };
    return ui::refreshable(ui::scroll(SortableUniversalTable::create(std::move(o))->widget()),
                           reload);
  });
  // The body is the one expanded child, so it takes the height left below the bar and the filter
  // blocks.
  return ui::box(
      ui::column({customAppBar({.title = "Broker Dominance",
                                .subtitle = "Who controls the stock — top buyers or top sellers"}),
                  periods, sectors, controls, date, ui::expanded(body)}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
