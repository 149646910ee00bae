#include "app/features/broker_intelligence/pages/broker_share_pages.h"

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/broker_intelligence/notifiers/broker_intel_notifiers.h"
#include "app/features/broker_intelligence/pages/bi_page_parts.h"
#include "app/features/broker_intelligence/widgets/bi_kit.h"
#include "app/features/broker_intelligence/widgets/bi_segmented_control.h"
#include "app/features/broker_tools/notifiers/acc_dist_filters.h"
#include "app/features/stock_detail/broker/models/broker_formats.h"
#include "app/features/stock_detail/broker/models/broker_records.h"

namespace veltaro {
namespace {

const std::vector<AccDistTimeframe> kPeriods = {AccDistTimeframe::oneDay, AccDistTimeframe::oneWeek,
                                                AccDistTimeframe::oneMonth};

Gtk::Widget* periodControl(AccDistTimeframe current, bool dense,
                           std::function<void(AccDistTimeframe)> choose) {
  return BISegmentedControl<AccDistTimeframe>{
      kPeriods,
      current,
      [](const AccDistTimeframe& t) { return shortTimeframeLabel(t); },
      [choose](const AccDistTimeframe& t) { choose(t); },
      dense,
      std::nullopt,
      "bi-period"}
      .build();
}

// The phone tier control: "All" and one segment per tier with its phone label.
template <typename Tier>
Gtk::Widget* tierControl(std::optional<Tier> current, std::vector<std::string> labels,
                         std::function<void(std::optional<Tier>)> choose) {
  std::vector<std::optional<Tier>> options = {std::nullopt, Tier(0), Tier(1), Tier(2)};
  return BISegmentedControl<std::optional<Tier>>{
      options,
      current,
      [labels](const std::optional<Tier>& t) {
        return labels[t ? static_cast<std::size_t>(*t) + 1 : 0];
      },
      [choose](const std::optional<Tier>& t) { choose(t); },
      true,
      std::nullopt,
      "bi-tier"}
      .build();
}

struct ShareTableText {
  const char* qtyHeader;
  Color qtyColor;
  const char* emptySentence;
};

// The list state as the phone shows it: spinner, error with a forced retry, the empty view or the
// table sorted by the quantity, largest first.
template <typename Record, typename Tier>
Gtk::Widget* shareBody(const AppState<BrokerShareData<Record>>& state,
                       const std::vector<Record>& rows, const ShareTableText& text,
                       std::function<std::int64_t(const Record&)> qty,
                       std::function<Color(const std::string&)> badgeColor,
                       std::function<void(std::function<void()>)> forced) {
  if (const ApiError* e = state.errorValue())
    return biErrorView(e->message, [forced] { forced({}); });
  const auto* data = state.data();
  if (data == nullptr) return biLoadingView();
  if (rows.empty()) return biEmptyView(text.emptySentence, data->dateRange);
  SortableUniversalTable::Options o;
  o.headers = {"STOCK", "BROKER", text.qtyHeader, "TOTAL VOL", "TIER"};
  for (const Record& r : rows) {
    o.rows.push_back(
        {r.symbol, r.brokerId, biQty(qty(r)), biQty(r.totalVolume), tierText(r.tier).label});
  }
  o.sortableColumns = {{0, SortType::string},
                       {1, SortType::numeric},
                       {2, SortType::numeric},
                       {3, SortType::numeric}};
  o.initialSortColumn = 2;
  o.initialSortOrder = TableSortOrder::descending;
  o.headerColor = AppColors::appBarBackground();
  o.rowHeight = 44;
  o.columnAlignments = {CellAlign::left, CellAlign::center, CellAlign::right, CellAlign::right,
                        CellAlign::center};
  o.columnTextColors = {{2, text.qtyColor}};
  o.cellBuilders = {{4, [badgeColor](std::size_t, int, const std::string& cell) {
                       return ui::center(tierBadge(cell, badgeColor(cell)));
                     }}};
  o.onRowTap = biOpenStockOfRow();
  return biRefreshableTable(std::move(o), forced, biDataDateLabel(data->dateRange));
}

template <typename Tier>
Color colorOfTierLabel(const std::string& label, Color (*color)(Tier)) {
  for (int i = 0; i < 3; ++i)
    if (label == tierText(Tier(i)).label) return color(Tier(i));
  return color(Tier(0));
}

}  // namespace

void BrokerSharePage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  if (mounted()) load(false, {});
}

bool BrokerSharePage::refresh() {
  if (container_ == nullptr) return false;
  load(true, {});
  return true;
}

void BrokerSharePage::reload(std::optional<AccDistTimeframe> timeframe,
                             std::optional<std::string> sector, bool clearSector) {
  setState([&] {
    if (timeframe) timeframe_ = *timeframe;
    if (clearSector) {
      sector_.reset();
    } else if (sector) {
      sector_ = std::move(sector);
    }
  });
  load(false, {});
}

void BrokerSharePage::chooseSector(std::optional<std::string> slug) {
  const bool clear = !slug.has_value();
  reload(std::nullopt, std::move(slug), clear);
}

void BrokerSharePage::chooseTimeframe(AccDistTimeframe timeframe) {
  reload(timeframe, std::nullopt, false);
}

SmShareActions BrokerSharePage::actions() const {
  auto* self = const_cast<BrokerSharePage*>(this);
  return {[self] { self->load(true, {}); },
          [self](AccDistTimeframe t) { self->chooseTimeframe(t); },
          [self](std::optional<std::string> s) { self->chooseSector(std::move(s)); },
          [self](std::optional<SmTier> t) { self->setTier(t); }};
}

// Aggressive accumulators.

void AggressiveAccumulatorsPage::load(bool force, std::function<void()> done) {
  if (container_ == nullptr) return;
  container_->notifier(aggressiveAccumulatorsProvider)
      .load(sector_, timeframe_, force, std::move(done));
}

void AggressiveAccumulatorsPage::setTier(std::optional<SmTier> tier) {
  if (container_ == nullptr) return;
  std::optional<AccumulatorTier> t;
  if (tier && std::holds_alternative<AccumulatorTier>(*tier)) t = std::get<AccumulatorTier>(*tier);
  container_->notifier(aggressiveAccumulatorsTierFilterProvider).set(t);
}

SmShareToolHandover AggressiveAccumulatorsPage::deskHandover() const {
  if (container_ == nullptr) return {};
  return accumulatorsDeskHandover(container_->read(aggressiveAccumulatorsProvider),
                                  container_->read(filteredAggressiveAccumulatorsProvider),
                                  container_->read(aggressiveAccumulatorsTierFilterProvider),
                                  timeframe_, sector_, actions());
}

Gtk::Widget* AggressiveAccumulatorsPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* sectors =
      BISectorPickerRow{sector_,
                        [this](std::optional<std::string> s) { chooseSector(std::move(s)); },
                        sectorMemory_}
          .build(ctx);
  Gtk::Widget* period =
      periodControl(timeframe_, false, [this](AccDistTimeframe t) { chooseTimeframe(t); });
  Gtk::Widget* tiers = ui::consumer(ctx, [this](ui::BuildContext& c) {
    return tierControl<AccumulatorTier>(
        c.watch(aggressiveAccumulatorsTierFilterProvider),
        {"All", "Aggressive", "Dominant", "Apex"}, [this](std::optional<AccumulatorTier> t) {
          container_->notifier(aggressiveAccumulatorsTierFilterProvider).set(t);
        });
  });
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) {
    return shareBody<AggressiveAccumulator, AccumulatorTier>(
        c.watch(aggressiveAccumulatorsProvider), c.watch(filteredAggressiveAccumulatorsProvider),
        {"BUY QTY", AppColors::gain(), "No aggressive accumulators in this view."},
        [](const AggressiveAccumulator& r) { return r.brokerBuyQty; },
        [](const std::string& label) { return colorOfTierLabel(label, accumulatorTierColor); },
        [this](std::function<void()> done) { load(true, std::move(done)); });
  });
  return ui::box(ui::column({customAppBar({.title = "Aggressive Accumulators",
                                           .subtitle = "Catch who's loading up big right now"}),
                             ui::padding(ui::column({sectors, period, tiers}, {.spacing = 8}),
                                         Insets::symmetric(16, 8)),
                             ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

// Distribution leaders.

void DistributionLeadersPage::load(bool force, std::function<void()> done) {
  if (container_ == nullptr) return;
  container_->notifier(distributionLeadersProvider)
      .load(sector_, timeframe_, force, std::move(done));
}

void DistributionLeadersPage::setTier(std::optional<SmTier> tier) {
  if (container_ == nullptr) return;
  std::optional<DistributorTier> t;
  if (tier && std::holds_alternative<DistributorTier>(*tier)) t = std::get<DistributorTier>(*tier);
  container_->notifier(distributionLeadersTierFilterProvider).set(t);
}

SmShareToolHandover DistributionLeadersPage::deskHandover() const {
  if (container_ == nullptr) return {};
  return leadersDeskHandover(container_->read(distributionLeadersProvider),
                             container_->read(filteredDistributionLeadersProvider),
                             container_->read(distributionLeadersTierFilterProvider), timeframe_,
                             sector_, actions());
}

Gtk::Widget* DistributionLeadersPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The filter block: the sector pills (a blank 36-high strip while the sectors load or after
  // they failed), then the dense period and tier controls.
  Gtk::Widget* sectors =
      BISectorPickerRow{sector_,
                        [this](std::optional<std::string> s) { chooseSector(std::move(s)); },
                        sectorMemory_}
          .build(ctx);
  Gtk::Widget* period =
      periodControl(timeframe_, true, [this](AccDistTimeframe t) { chooseTimeframe(t); });
  Gtk::Widget* tiers = ui::consumer(ctx, [this](ui::BuildContext& c) {
    return tierControl<DistributorTier>(
        c.watch(distributionLeadersTierFilterProvider), {"All", "Pressure", "Supply", "Peak"},
        [this](std::optional<DistributorTier> t) {
          container_->notifier(distributionLeadersTierFilterProvider).set(t);
        });
  });
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) {
    return shareBody<DistributionLeader, DistributorTier>(
        c.watch(distributionLeadersProvider), c.watch(filteredDistributionLeadersProvider),
        {"SELL QTY", AppColors::loss(), "No distribution leaders in this view."},
        [](const DistributionLeader& r) { return r.brokerSellQty; },
        [](const std::string& label) { return colorOfTierLabel(label, distributorTierColor); },
        [this](std::function<void()> done) { load(true, std::move(done)); });
  });
  return ui::box(
      ui::column({customAppBar({.title = "Distribution Leaders",
                                .subtitle = "See who's offloading shares the most today"}),
                  ui::padding(ui::column({sectors, period, tiers}, {.spacing = 8}),
                              Insets::symmetric(16, 8)),
                  ui::expanded(body)}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
