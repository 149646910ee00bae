/*
 * Turns the state, filters and callbacks of the broker pages into plain records that a view can
 * draw and call back through. The two share builders prepare their tier choices and a row
 * converter, then hand both to one shared template, while the holdings and matching builders fill
 * their records directly. One helper derives loading and error for all four, and lists read from
 * the state are filled only when it holds data. Nothing is kept between calls, so a record shows
 * the state as it was when built.
 */
#include "app/features/brokers/models/desk_intel_handovers.h"

#include <array>

namespace veltaro {
namespace {

// Both tables are indexed by the tier's underlying value, so their order must follow the
// enumerators and the value must stay within 0 to 2. Value 1, for example, picks 0xFF3B82F6 for a
// buy and 0xFFFB7185 for a sell.
constexpr std::array<std::uint32_t, 3> kBuyColors = {0xFF22C55E, 0xFF3B82F6, 0xFF8B5CF6};
constexpr std::array<std::uint32_t, 3> kSellColors = {0xFFF59E0B, 0xFFFB7185, 0xFFEF4444};

// The initial state counts as loading too. The error is written only when the state carries one,
// so callers pass a new record whose error is still unset.
template <typename State>
void fillStatus(const State& state, bool& loading, std::optional<std::string>& error) {
  loading = state.isInitial() || state.isLoading();
  if (const ApiError* e = state.errorValue()) error = e->message;
}

// Shared by both sides: the record type is deduced from the state and the filtered list, which
// must agree, and the row converter supplies what differs per side.
template <typename Record, typename Tier, typename Row>
SmShareToolHandover shareHandover(SmSide side, const char* title,
                                  const AppState<BrokerShareData<Record>>& state,
                                  const std::vector<Record>& filtered, std::optional<Tier> tier,
                                  AccDistTimeframe period, std::optional<std::string> sector,
                                  SmShareActions actions, std::vector<SmTierChoice> choices,
                                  Row row) {
  SmShareToolHandover out;
  out.side = side;
  out.title = title;
  fillStatus(state, out.loading, out.error);
  // Refresh and retry run the same action, so it is copied twice; moving it here would leave
  // nothing dependable for the second callback.
  out.onRefresh = actions.refresh;
  out.onRetry = actions.refresh;
  // These rows come from the caller's filtered list whatever the state holds, while allRows below
  // converts the full list and ignores the filter.
  for (const Record& r : filtered) out.rows.push_back(row(r));
  if (const auto* data = state.data()) {
    out.dateRange = data->dateRange;
    // Engaging the optional before the loop keeps a loaded but empty list (engaged, no rows)
    // distinct from no data at all (unset).
    out.allRows.emplace();
    for (const Record& r : data->rows) out.allRows->push_back(row(r));
  }
  out.period = period;
  out.onPeriod = std::move(actions.onPeriod);
  out.sector = std::move(sector);
  out.onSector = std::move(actions.onSector);
  out.tiers = std::move(choices);
  // An unset tier stays unset, which corresponds to the "All sizes" choice.
  if (tier) out.tier = SmTier(*tier);
  out.onTier = std::move(actions.onTier);
  return out;
}

}  // namespace

// Without a date the key still ends in the separator, as in "ABC|58|", so undated rows with the
// same symbol and broker share one key.
std::string SmShareRow::key() const {
  return symbol + "|" + brokerId + "|" + (date ? date->toIso8601() : "");
}

Color accumulatorTierColor(AccumulatorTier tier) {
  return Color::argb(kBuyColors[static_cast<size_t>(tier)]);
}

Color distributorTierColor(DistributorTier tier) {
  return Color::argb(kSellColors[static_cast<size_t>(tier)]);
}

// The values are matched to the fields of SmShareRow by position, so a field added or moved there
// must be followed here and in dlDeskRow. The band text is chosen by the tier alone; pctShare is
// passed on without being compared with it.
SmShareRow aaDeskRow(const AggressiveAccumulator& r) {
  static const char* kBands[] = {"5 to 10% of volume", "10 to 25% of volume", "Over 25% of volume"};
  const int rank = static_cast<int>(r.tier);
  return {r.symbol,
          r.brokerId,
          r.brokerName,
          r.brokerBuyQty,
          r.totalVolume,
          r.pctShare,
          r.tier,
          rank,
          tierText(r.tier).label,
          kBands[rank],
          accumulatorTierColor(r.tier),
          r.date};
}

SmShareRow dlDeskRow(const DistributionLeader& r) {
  // The same labels are written again in the choices of leadersDeskHandover; change both together
  // so that a row and its filter read alike.
  static const char* kLabels[] = {"Pressure", "High supply", "Peak"};
  static const char* kBands[] = {"2 to 5% of volume", "5 to 10% of volume", "Over 10% of volume"};
  const int rank = static_cast<int>(r.tier);
  return {r.symbol,
          r.brokerId,
          r.brokerName,
          r.brokerSellQty,
          r.totalVolume,
          r.pctShare,
          r.tier,
          rank,
          kLabels[rank],
          kBands[rank],
          distributorTierColor(r.tier),
          r.date};
}

SmShareToolHandover accumulatorsDeskHandover(const AppState<AggressiveAccumulatorsData>& state,
                                             const std::vector<AggressiveAccumulator>& filtered,
                                             std::optional<AccumulatorTier> tier,
                                             AccDistTimeframe period,
                                             std::optional<std::string> sector,
                                             SmShareActions actions) {
  using T = AccumulatorTier;
  // The first entry has neither tier nor colour and stands for no filter. The loop then appends
  // the tiers with the same label and colour sources that aaDeskRow uses.
  std::vector<SmTierChoice> choices = {{std::nullopt, "All sizes", std::nullopt}};
  for (T t : {T::aggressive, T::dominant, T::apex})
    choices.push_back({SmTier(t), tierText(t).label, accumulatorTierColor(t)});
  return shareHandover(SmSide::buy, "Aggressive Accumulators", state, filtered, tier, period,
                       std::move(sector), std::move(actions), std::move(choices), aaDeskRow);
}

SmShareToolHandover leadersDeskHandover(const AppState<DistributionLeadersData>& state,
                                        const std::vector<DistributionLeader>& filtered,
                                        std::optional<DistributorTier> tier,
                                        AccDistTimeframe period, std::optional<std::string> sector,
                                        SmShareActions actions) {
  using T = DistributorTier;
  std::vector<SmTierChoice> choices = {{std::nullopt, "All sizes", std::nullopt},
                                       {SmTier(T::pressure), "Pressure", std::nullopt},
                                       {SmTier(T::highSupply), "High supply", std::nullopt},
                                       {SmTier(T::distributionPeak), "Peak", std::nullopt}};
  // Only entries with a tier get a colour. std::get throws if the variant holds the other side's
  // tier, so this list may hold DistributorTier values only.
  for (auto& c : choices)
    if (c.tier) c.color = distributorTierColor(std::get<T>(*c.tier));
  return shareHandover(SmSide::sell, "Distribution Leaders", state, filtered, tier, period,
                       std::move(sector), std::move(actions), std::move(choices), dlDeskRow);
}

SmHoldingsHandover holdingsDeskHandover(const AppState<std::vector<AggressiveHolding>>& state,
                                        HoldingThreshold threshold, intel::HoldingSort sort,
                                        std::function<void(HoldingThreshold)> onThreshold,
                                        std::function<void(intel::HoldingSort)> onSort,
                                        std::function<void()> refresh) {
  SmHoldingsHandover out;
  fillStatus(state, out.loading, out.error);
  // The rows are copied, so the record does not depend on the state's lifetime. Empty rows can
  // mean no data or an empty result; loading and error help tell them apart.
  if (const auto* rows = state.data()) out.rows = *rows;
  out.threshold = threshold;
  out.onThreshold = std::move(onThreshold);
  out.sort = sort;
  out.onSort = std::move(onSort);
  out.refresh = std::move(refresh);
  return out;
}

SmMatchingHandover matchingDeskHandover(const AppState<std::vector<MatchingPair>>& state,
                                        MatchingBand band, std::optional<std::string> sector,
                                        std::function<void(MatchingBand)> onBand,
                                        std::function<void(std::optional<std::string>)> onSector,
                                        std::function<void()> refresh) {
  SmMatchingHandover out;
  fillStatus(state, out.loading, out.error);
  // Pairs are passed on exactly as the state holds them: band and sector are only reported in the
  // record, not applied here.
  if (const auto* pairs = state.data()) out.pairs = *pairs;
  out.band = band;
  out.onBand = std::move(onBand);
  out.sector = std::move(sector);
  out.onSector = std::move(onSector);
  out.refresh = std::move(refresh);
  return out;
}

}  // namespace veltaro
