/*
 * Works out portfolio positions from plain transaction lists and values them for a sale at a given
 * moment. deriveAll groups transactions by symbol and fromTransactions folds each group into a
 * Holding, which starts without a live price and with default settings. withLivePrice and
 * withSettings return copies carrying those, and should come before the valuation methods or
 * totalsFor, since an unpriced holding is worth 0. The time is passed in, so equal inputs give
 * equal results.
 */
#include "app/features/portfolio/models/holding.h"

#include <map>
#include <stdexcept>

#include "app/features/portfolio/utils/commission_utils.h"

namespace veltaro {

namespace {

// The LL matters: the product, 86,400,000,000, does not fit a 32-bit int.
constexpr std::int64_t kMicrosPerDay = 24LL * 3600 * 1000000;

bool readFlag(const CloudJson& json, const char* key, bool fallback) {
  auto it = json.find(key);
  // A missing key and an explicit null both take the fallback; any other value that is not a
  // boolean is refused below.
  if (it == json.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) {
    throw std::invalid_argument(std::string("CalculationSettings: \"") + key +
                                "\" must be a boolean");
  }
  return it->get<bool>();
}

}  // namespace

CalculationSettings CalculationSettings::fromJson(const CloudJson& json) {
  if (!json.is_object()) throw std::invalid_argument("CalculationSettings: not an object");
  CalculationSettings s;
  auto type = json.find("taxpayerType");
  // More lenient than the flags: a missing, non-text or unknown value leaves the taxpayer an
  // individual and does not throw.
  if (type != json.end() && type->is_string() && type->get<std::string>() == "institution") {
    s.taxpayerType = TaxpayerType::institution;
  }
  s.deductExitCharges = readFlag(json, "deductExitCharges", true);
  s.assumeLongTerm = readFlag(json, "assumeLongTerm", false);
  return s;
}

CloudJson CalculationSettings::toJson() const {
  return {
      {"taxpayerType", taxpayerType == TaxpayerType::institution ? "institution" : "individual"},
      {"deductExitCharges", deductExitCharges},
      {"assumeLongTerm", assumeLongTerm}};
}

std::optional<long long> Holding::holdingDays(std::int64_t nowMicros) const {
  if (!firstDate) return std::nullopt;
  // Counts full 24-hour spans, not calendar dates; integer division drops the rest, so 36 hours
  // give 1 day.
  return (nowMicros - firstDate->microsecondsSinceEpoch) / kMicrosPerDay;
}

bool Holding::isLongTerm(std::int64_t nowMicros) const {
  auto days = holdingDays(nowMicros);
  // Day 365 is still short term and day 366 is the first long-term one. Without a first date the
  // answer is false.
  return days && *days > 365;
}

double Holding::realisableValue(std::int64_t nowMicros) const {
  const double value = currentValue();
  // Stops before the commission calculation for a holding with no price or no units.
  if (value <= 0) return 0;
  if (!settings.deductExitCharges) return value;
  // The gain handed over is before charges: 100 units at 250 with 20000 invested give a value of
  // 25000 and a gain of 5000. assumeLongTerm can turn a short holding into a long-term one, but
  // not the reverse.
  const CommissionBreakdown sale = CommissionUtils::calculateSellCommission(
      value, value - investment, settings.assumeLongTerm || isLongTerm(nowMicros),
      settings.taxpayerType == TaxpayerType::institution);
  return value - sale.total;
}

double Holding::exitCharges(std::int64_t nowMicros) const {
  const double value = currentValue();
  // Taken as a difference so that charges and realisable value add up to the current value; with
  // deductExitCharges off this is 0.
  return value > 0 ? value - realisableValue(nowMicros) : 0;
}

double Holding::unrealisedPnl(std::int64_t nowMicros) const {
  // An unpriced holding reports 0 here, since subtracting the investment from nothing would look
  // like a total loss.
  return currentValue() > 0 ? realisableValue(nowMicros) - investment : 0;
}

double Holding::unrealisedPnlPercent(std::int64_t nowMicros) const {
  // Units that came only from a bonus can have no cost, so the division needs this guard.
  return investment > 0 ? unrealisedPnl(nowMicros) / investment * 100 : 0;
}

double Holding::totalPnl(std::int64_t nowMicros) const {
  return realisedPnl() + unrealisedPnl(nowMicros) + dividends;
}

Holding Holding::withLivePrice(double price, double dayChange, double dayChangePct,
                               bool lastClose) const {
  Holding h = *this;
  h.ltp = price;
  h.change = dayChange;
  h.changePct = dayChangePct;
  h.hasPrice = true;
  h.isLastClose = lastClose;
  return h;
}

Holding Holding::withSettings(const CalculationSettings& next) const {
  Holding h = *this;
  h.settings = next;
  return h;
}

// Needs two passes, because a sale's gain depends on the average cost over all buys and bonuses,
// whatever their order in the list. Buying 100 at 200 with commission 100, plus 50 bonus units,
// gives 20100 / 150 = 134. Selling 50 at 174 with commission 20 and a rate of 0.05 then gains
// 2000, costs 100 in tax and brings 8680. That leaves 100 units, 13400 invested and a realised
// profit of 8680 - 6700 - 100 = 1880.
Holding HoldingEngine::fromTransactions(const std::string& symbol,
                                        const std::vector<StockTransaction>& transactions) {
  double cost = 0, buyUnits = 0, bonusUnits = 0;
  std::optional<DateTime> first, last;
  bool missingPrice = false;
  auto earlier = [&](const DateTime& d) {
    if (!first || d.microsecondsSinceEpoch < first->microsecondsSinceEpoch) first = d;
  };
  for (const StockTransaction& t : transactions) {
    // The last date follows every kind of transaction, while the first follows buys and bonuses,
    // which start the holding period.
    if (!last || t.date.microsecondsSinceEpoch > last->microsecondsSinceEpoch) last = t.date;
    if (t.type == TransactionType::buy) {
      cost += t.units * t.price + t.commission;
      buyUnits += t.units;
      if (t.price <= 0) missingPrice = true;
      earlier(t.date);
    } else if (t.type == TransactionType::bonus) {
      bonusUnits += t.units;
      earlier(t.date);
    }
  }
  const double unitsIn = buyUnits + bonusUnits;
  const double wacc = unitsIn > 0 ? cost / unitsIn : 0;
  double sold = 0, proceeds = 0, dividends = 0, tax = 0;
  for (const StockTransaction& t : transactions) {
    if (t.type == TransactionType::sell) {
      if (t.price <= 0) missingPrice = true;
      // A sale's customWacc replaces the average for this sale's tax; h.wacc stays the computed
      // average.
      const double basis = t.customWacc.value_or(wacc);
      const double gain = t.units * t.price - t.units * basis;
      // Each sale is taxed by itself: a loss adds no tax and does not reduce the tax on another
      // sale's gain.
      if (gain > 0) tax += gain * t.cgtRate;
      proceeds += t.units * t.price - t.commission;
      sold += t.units;
    } else if (t.type == TransactionType::dividend) {
      dividends += t.units * t.price;
    }
  }
  Holding h;
  h.symbol = symbol;
  h.name = symbol;
  h.units = unitsIn - sold;
  h.soldUnits = sold;
  h.wacc = wacc;
  h.investment = h.units * wacc;
  h.proceeds = proceeds;
  h.dividends = dividends;
  h.cgtPaid = tax;
  h.firstDate = first;
  h.lastDate = last;
  h.hasMissingPrice = missingPrice;
  return h;
}

std::vector<Holding> HoldingEngine::deriveAll(const std::vector<StockTransaction>& transactions) {
  // The map iterates in symbol order, so this list keeps the order in which symbols first
  // appeared.
  std::vector<std::string> order;
  std::map<std::string, std::vector<StockTransaction>> groups;
  for (const StockTransaction& t : transactions) {
    auto [it, added] = groups.try_emplace(t.symbol);
    if (added) order.push_back(t.symbol);
    it->second.push_back(t);
  }
  std::vector<Holding> holdings;
  holdings.reserve(order.size());
  for (const std::string& symbol : order)
    holdings.push_back(fromTransactions(symbol, groups[symbol]));
  return holdings;
}

PortfolioTotals HoldingEngine::totalsFor(const std::vector<Holding>& holdings,
                                         std::int64_t nowMicros) {
  PortfolioTotals t;
  if (holdings.empty()) return t;
  int missing = 0, priced = 0;
  for (const Holding& h : holdings) {
    t.realisedPnl += h.realisedPnl();
    t.dividends += h.dividends;
    // Closed holdings have already added their realised profit and dividends; skipping the rest
    // keeps leftover fractions of a unit out of the market figures and the counts below.
    if (h.isClosed()) {
      ++t.closedCount;
      continue;
    }
    ++t.openCount;
    t.invested += h.investment;
    t.marketValue += h.currentValue();
    t.realisableValue += h.realisableValue(nowMicros);
    t.unrealisedPnl += h.unrealisedPnl(nowMicros);
    t.dayChange += h.units * h.change;
    t.exitCharges += h.exitCharges(nowMicros);
    if (h.hasMissingPrice) ++missing;
    if (h.hasPrice) ++priced;
  }
  t.anyMissingPrice = missing > 0;
  // Two different prices are meant here: pricedShare looks at missing transaction prices,
  // allUnpriced at missing live prices. With 4 open holdings, one lacking a buy price, the share
  // is 0.75; with none open it is 1.
  t.pricedShare = t.openCount > 0 ? static_cast<double>(t.openCount - missing) / t.openCount : 1.0;
  t.allUnpriced = t.openCount >= 1 && priced == 0;
  return t;
}

}  // namespace veltaro
