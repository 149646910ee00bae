/*
 * Runs the accumulators page and the distribution leaders page from one template, with a side
 * struct supplying the providers, labels, colours and words. Timeframe and sector live in the
 * page, and changing either goes through `reload`, which stores the choice and then loads through
 * the side's list notifier. The tier lives in a provider instead, and setting it starts no load
 * here. Both layouts watch the list, the filtered list and the tier, so they follow changes made
 * from either. Loads and tier changes need the container, which `start` and both build methods
 * store.
 */
#include "app/features/broker_intelligence/pages/broker_share_pages.h"

#include "app/core/theme/app_colors.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/broker_intelligence/pages/bi_page_parts.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/notifiers/acc_dist_filters.h"
#include "app/features/brokers/notifiers/broker_intel_notifiers.h"
#include "app/features/brokers/widgets/bi_kit.h"
#include "app/features/desk_smart_money/widgets/sm_intel_views.h"

namespace veltaro {
namespace {

const std::vector<AccDistTimeframe> kPeriods = {AccDistTimeframe::oneDay, AccDistTimeframe::oneWeek,
                                                AccDistTimeframe::oneMonth};

// The control object is a temporary, gone once its widget is built, so what it has to remember
// between rebuilds sits in `memory`, which the page owns.
Gtk::Widget* periodControl(AccDistTimeframe current, bool dense,
                           std::function<void(AccDistTimeframe)> choose,
                           std::shared_ptr<BISegmentMemory> memory) {
  return BISegmentedControl<AccDistTimeframe>{
      kPeriods,
      current,
      [](const AccDistTimeframe& t) { return shortTimeframeLabel(t); },
      [choose](const AccDistTimeframe& t) { choose(t); },
      dense,
      std::nullopt,
      "bi-period",
      std::move(memory)}
      .build();
}

// The phone tier control: "All" and one segment per tier with its phone label.
template <typename Tier>
Gtk::Widget* tierControl(std::optional<Tier> current, std::vector<std::string> labels,
                         std::function<void(std::optional<Tier>)> choose,
                         std::shared_ptr<BISegmentMemory> memory) {
  // The casts rely on the tier enums having the values 0, 1 and 2, in the same order as the labels
  // that follow "All".
  std::vector<std::optional<Tier>> options = {std::nullopt, Tier(0), Tier(1), Tier(2)};
  return BISegmentedControl<std::optional<Tier>>{
      options,
      current,
      [labels](const std::optional<Tier>& t) {
        // No tier reads index 0, "All", and a tier is shifted by one: on the accumulators page
        // Tier(2) reads 2 + 1 = 3, "Apex". `labels` therefore needs four entries, and it is
        // captured by value because this function runs after `tierControl` has returned.
        return labels[t ? static_cast<std::size_t>(*t) + 1 : 0];
      },
      [choose](const std::optional<Tier>& t) { choose(t); },
      true,
      std::nullopt,
      "bi-tier",
      std::move(memory)}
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
  // The error is tested before the data. Its retry passes an empty `done`, as no pull gesture is
  // waiting for the end of the load.
  if (const ApiError* e = state.errorValue())
    return biErrorView(e->message, [forced] { forced({}); });
  const auto* data = state.data();
  if (data == nullptr) return biLoadingView();
  // `rows` is already narrowed to the chosen tier while `data` is the whole list, so a tier
  // without matches lands here even when the list has records, and the date range can still be
  // shown.
  if (rows.empty()) return biEmptyView(text.emptySentence, data->dateRange);
  SortableUniversalTable::Options o;
  o.headers = {"STOCK", "BROKER", text.qtyHeader, "TOTAL VOL", "TIER"};
  // Later steps rely on these cell positions: the row tap opens the symbol in cell 0, the initial
  // sort and the text colour use cell 2, and the badge builder reads the tier label in cell 4.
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

// The badge builder gets only the cell's text, so the tier is found again by comparing labels,
// which must differ between tiers. A label that matches none takes the colour of tier 0.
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

// False means no container is stored yet and nothing was started. True means a forced load was
// started, not that it has finished.
bool BrokerSharePage::refresh() {
  if (container_ == nullptr) return false;
  load(true, {});
  return true;
}

// An absent timeframe or sector means "leave as it is", so going back to all sectors needs
// `clearSector`, which wins over a given sector.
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
  // Comes after the change because `load` takes the timeframe and sector from the fields.
  load(false, {});
}

// The picker's empty value means all sectors, but `reload` reads an empty sector as no change, so
// it is turned into the clear flag here.
void BrokerSharePage::chooseSector(std::optional<std::string> slug) {
  const bool clear = !slug.has_value();
  reload(std::nullopt, std::move(slug), clear);
}

void BrokerSharePage::chooseTimeframe(AccDistTimeframe timeframe) {
  reload(timeframe, std::nullopt, false);
}

// Const so that `deskHandover()` can call it, though the callbacks change the page, hence the
// cast. They hold a plain pointer to the page and must not be called after it is destroyed. The
// list fills `SmShareActions` by position, so its order must match that struct's fields.
SmShareActions BrokerSharePage::actions() const {
  auto* self = const_cast<BrokerSharePage*>(this);
  return {[self] { self->load(true, {}); },
          [self](AccDistTimeframe t) { self->chooseTimeframe(t); },
          [self](std::optional<std::string> s) { self->chooseSector(std::move(s)); },
          [self](std::optional<SmTier> t) { self->setTier(t); }};
}

// What sets one side's page apart from the other's.

struct AccumulatorsSide {
  using Record = AggressiveAccumulator;
  using Tier = AccumulatorTier;
  static auto& list() { return aggressiveAccumulatorsProvider; }
  static auto& filtered() { return filteredAggressiveAccumulatorsProvider; }
  static auto& tierFilter() { return aggressiveAccumulatorsTierFilterProvider; }
  // `std::get` throws when the variant holds the other side's tier, so `setTier` checks the type
  // before calling this.
  static Tier tierOf(const SmTier& t) { return std::get<AccumulatorTier>(t); }
  static std::int64_t qty(const Record& r) { return r.brokerBuyQty; }
  static Color tierColor(Tier t) { return accumulatorTierColor(t); }
  static constexpr auto handover = accumulatorsDeskHandover;
  static constexpr const char* kTitle = "Aggressive Accumulators";
  static constexpr const char* kSubtitle = "Catch who's loading up big right now";
  static inline const std::vector<std::string> kTierLabels = {"All", "Aggressive", "Dominant",
                                                              "Apex"};
  static ShareTableText table() {
    return {"BUY QTY", AppColors::gain(), "No aggressive accumulators in this view."};
  }
  static constexpr bool kDensePeriod = false;
};

// Offers the same member names as `AccumulatorsSide`, since the template reaches them by name;
// here the quantity is the sold one, shown in the loss colour.
struct LeadersSide {
  using Record = DistributionLeader;
  using Tier = DistributorTier;
  static auto& list() { return distributionLeadersProvider; }
  static auto& filtered() { return filteredDistributionLeadersProvider; }
  static auto& tierFilter() { return distributionLeadersTierFilterProvider; }
  static Tier tierOf(const SmTier& t) { return std::get<DistributorTier>(t); }
  static std::int64_t qty(const Record& r) { return r.brokerSellQty; }
  static Color tierColor(Tier t) { return distributorTierColor(t); }
  static constexpr auto handover = leadersDeskHandover;
  static constexpr const char* kTitle = "Distribution Leaders";
  static constexpr const char* kSubtitle = "See who's offloading shares the most today";
  static inline const std::vector<std::string> kTierLabels = {"All", "Pressure", "Supply", "Peak"};
  static ShareTableText table() {
    return {"SELL QTY", AppColors::loss(), "No distribution leaders in this view."};
  }
  static constexpr bool kDensePeriod = true;
};

// Without a container this returns without calling `done`. The pull gesture cannot meet that case,
// because `buildPhone` stores the container before it builds the table.
template <typename Side>
void BrokerShareListPage<Side>::load(bool force, std::function<void()> done) {
  if (container_ == nullptr) return;
  container_->notifier(Side::list()).load(sector_, timeframe_, force, std::move(done));
}

// An empty tier, or one of the other side's type, clears the filter. A `DistributorTier` handed to
// the accumulators page, for example, leaves `t` empty and selects "All".
template <typename Side>
void BrokerShareListPage<Side>::setTier(std::optional<SmTier> tier) {
  if (container_ == nullptr) return;
  std::optional<typename Side::Tier> t;
  if (tier && std::holds_alternative<typename Side::Tier>(*tier)) t = Side::tierOf(*tier);
  container_->notifier(Side::tierFilter()).set(t);
}

// Takes a snapshot with `read`, which does not subscribe, so `buildDesktop` has to watch the same
// providers. Before a container is stored the handover is a default one.
template <typename Side>
SmShareToolHandover BrokerShareListPage<Side>::deskHandover() const {
  if (container_ == nullptr) return {};
  return Side::handover(container_->read(Side::list()), container_->read(Side::filtered()),
                        container_->read(Side::tierFilter()), timeframe_, sector_, actions());
}

template <typename Side>
Gtk::Widget* BrokerShareListPage<Side>::buildPhone(ui::BuildContext& ctx) {
  using Tier = typename Side::Tier;
  container_ = &ctx.container();
  // The filter block: the sector pills (a blank 36-high strip while the sectors load or after
  // they failed), then the period and tier controls.
  Gtk::Widget* sectors =
      BISectorPickerRow{sector_,
                        [this](std::optional<std::string> s) { chooseSector(std::move(s)); },
                        sectorMemory_}
          .build(ctx);
  Gtk::Widget* period = periodControl(
      timeframe_, Side::kDensePeriod, [this](AccDistTimeframe t) { chooseTimeframe(t); },
      periodThumb_);
  // The tier control and the body each watch providers through their own consumer context. The
  // sector and period controls show page fields instead, and are renewed through the `setState` in
  // `reload`.
  Gtk::Widget* tiers = ui::consumer(ctx, [this](ui::BuildContext& c) {
    return tierControl<Tier>(
        c.watch(Side::tierFilter()), Side::kTierLabels,
        [this](std::optional<Tier> t) { container_->notifier(Side::tierFilter()).set(t); },
        tierThumb_);
  });
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) {
    return shareBody<typename Side::Record, Tier>(
        c.watch(Side::list()), c.watch(Side::filtered()), Side::table(), &Side::qty,
        [](const std::string& label) { return colorOfTierLabel<Tier>(label, &Side::tierColor); },
        [this](std::function<void()> done) { load(true, std::move(done)); });
  });
  return ui::box(ui::column({customAppBar({.title = Side::kTitle, .subtitle = Side::kSubtitle}),
                             ui::padding(ui::column({sectors, period, tiers}, {.spacing = 8}),
                                         Insets::symmetric(16, 8)),
                             ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

template <typename Side>
Gtk::Widget* BrokerShareListPage<Side>::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Created once and kept by the page, so later desktop builds reuse the same tool object.
  if (!desk_) desk_ = std::make_shared<SmShareTool>();
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // The returned values are dropped on purpose: these calls subscribe the consumer, and
    // `deskHandover()` then reads the current values. Without them the desktop tool would not be
    // rebuilt when the list or tier changes.
    c.watch(Side::list());
    c.watch(Side::filtered());
    c.watch(Side::tierFilter());
    return desk_->build(c, deskHandover());
  });
}

// The template's members are defined in this source file, so other files can link only against the
// sides instantiated here. A new side needs its own line.
template class BrokerShareListPage<AccumulatorsSide>;
template class BrokerShareListPage<LeadersSide>;

}  // namespace veltaro
