#include "app/features/brokers/models/bulk_deals.h"
#include "app/core/utils/market_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "app/core/models/json_values.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

constexpr std::int64_t kNepalOffsetSeconds = MarketTime::kNepalOffset.count();

// A broker number: an integer's digits, another number cut to an integer, a text unchanged.
std::string memberId(const nlohmann::json* value) {
  if (value == nullptr || value->is_null()) return "";
  if (value->is_number_integer() || value->is_number_unsigned() || value->is_number_float()) {
    return std::to_string(asInt(value).value_or(0));
  }
  if (value->is_string()) return value->get<std::string>();
  return "";
}

// The stamp on the Nepal clock: one with a zone is moved to Nepal time, one without already is
// Nepal time, whatever the machine's own zone.
std::optional<NepalWallTime> nepalTime(const nlohmann::json* value) {
  const auto moment = parseIsoMoment(asString(value));
  if (!moment) return std::nullopt;
  using namespace std::chrono;
  const sys_seconds at = floor<seconds>(*moment) + seconds{kNepalOffsetSeconds};
  const sys_days day = floor<days>(at);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> time{at - day};
  return NepalWallTime{static_cast<int>(ymd.year()),
                       static_cast<int>(static_cast<unsigned>(ymd.month())),
                       static_cast<int>(static_cast<unsigned>(ymd.day())),
                       static_cast<int>(time.hours().count()),
                       static_cast<int>(time.minutes().count()),
                       static_cast<int>(time.seconds().count())};
}

std::int64_t pageNumber(const nlohmann::json& object, const char* key, std::int64_t fallback) {
  return asInt(member(object, key)).value_or(fallback);
}

std::optional<BulkTopBroker> topOf(const std::vector<std::pair<std::string, double>>& money,
                                   const std::map<std::string, std::string>& names) {
  const std::pair<std::string, double>* best = nullptr;
  for (const auto& entry : money) {
    if (best == nullptr || entry.second > best->second) best = &entry;
  }
  if (best == nullptr) return std::nullopt;
  auto name = names.find(best->first);
  return BulkTopBroker{best->first, name == names.end() ? "" : name->second, best->second};
}

void addMoney(std::vector<std::pair<std::string, double>>& money, const std::string& id,
              double amount) {
  for (auto& entry : money) {
    if (entry.first == id) {
      entry.second += amount;
      return;
    }
  }
  money.emplace_back(id, amount);
}

// One decimal below 10, none from 10 up.
std::string magnitude(double value) {
  return toFixed(value, value < 10 ? 1 : 0);
}

}  // namespace

BulkTransactionModel BulkTransactionModel::fromBackendJson(const nlohmann::json& json) {
  BulkTransactionModel deal;
  deal.contractId = asInt(member(json, "contractId")).value_or(0);
  deal.quantity = asInt(member(json, "quantity")).value_or(0);
  deal.rate = asDouble(member(json, "rate")).value_or(0);
  deal.amount = asDouble(member(json, "amount")).value_or(0);
  deal.symbol = asString(member(json, "symbol"));
  deal.companyName = asString(member(json, "companyName"));
  deal.buyerBrokerId = memberId(member(json, "buyerMemberId"));
  deal.sellerBrokerId = memberId(member(json, "sellerMemberId"));
  deal.buyerBrokerName = asString(member(json, "buyerBroker"));
  deal.sellerBrokerName = asString(member(json, "sellerBroker"));
  deal.tradedTime = nepalTime(member(json, "tradedTime"));
  return deal;
}

BulkTransactionsResult parseBulkTransactionsResponse(const nlohmann::json& body) {
  BulkTransactionsResult result;
  if (!body.is_object()) return result;
  if (const auto* content = member(body, "content"); content && content->is_array()) {
    for (const auto& row : *content) {
      if (row.is_object()) result.items.push_back(BulkTransactionModel::fromBackendJson(row));
    }
  }
  if (const auto* pagination = member(body, "pagination"); pagination && pagination->is_object()) {
    result.currentPage = pageNumber(*pagination, "currentPage", 1);
    result.totalPages = pageNumber(*pagination, "totalPages", 1);
    result.totalItems = pageNumber(*pagination, "totalItems", 0);
  }
  if (const std::string date = asString(member(body, "date")); !date.empty()) result.date = date;
  if (const auto* summary = member(body, "summary"); summary && summary->is_object()) {
    result.totals = BulkDayTotals{asDouble(member(*summary, "totalAmount")).value_or(0),
                                  asInt(member(*summary, "totalQuantity")).value_or(0),
                                  asInt(member(*summary, "totalTrades")).value_or(0)};
  }
  return result;
}

BulkDaySummary BulkDaySummary::of(const std::vector<BulkTransactionModel>& deals,
                                  const std::optional<BulkDayTotals>& totals) {
  BulkDaySummary summary;
  std::set<std::string> symbols;
  std::vector<double> amounts;
  for (std::size_t i = 0; i < deals.size(); ++i) {
    const BulkTransactionModel& deal = deals[i];
    summary.totalAmount += deal.amount;
    summary.totalQuantity += deal.quantity;
    symbols.insert(deal.symbol);
    amounts.push_back(deal.amount);
    if (!summary.biggest || deal.amount > summary.biggest->amount) {
      summary.biggest = deal;
      summary.biggestIndex = i;
    }
  }
  summary.dealCount = static_cast<std::int64_t>(deals.size());
  if (totals) {
    summary.totalAmount = totals->totalAmount;
    summary.totalQuantity = totals->totalQuantity;
    summary.dealCount = totals->totalTrades;
  }
  summary.symbolCount = static_cast<int>(symbols.size());
  std::sort(amounts.begin(), amounts.end());
  const std::size_t n = amounts.size();
  if (n > 0) {
    summary.medianAmount = n % 2 == 1 ? amounts[n / 2] : (amounts[n / 2 - 1] + amounts[n / 2]) / 2;
  }
  return summary;
}

std::optional<BulkTopBroker> BulkStockRollup::topBuyer() const {
  return topOf(buyMoney, names);
}

std::optional<BulkTopBroker> BulkStockRollup::topSeller() const {
  return topOf(sellMoney, names);
}

std::vector<BulkStockRollup> BulkStockRollup::of(const std::vector<BulkTransactionModel>& deals) {
  std::vector<BulkStockRollup> rollups;
  for (const auto& deal : deals) {
    if (deal.symbol.empty()) continue;
    auto it = std::find_if(rollups.begin(), rollups.end(),
                           [&](const BulkStockRollup& r) { return r.symbol == deal.symbol; });
    if (it == rollups.end()) {
      rollups.push_back(BulkStockRollup{.symbol = deal.symbol, .companyName = deal.companyName});
      it = rollups.end() - 1;
    }
    it->amount += deal.amount;
    it->quantity += deal.quantity;
    it->deals += 1;
    if (deal.rate > 0 && deal.rate < it->minPrice) it->minPrice = deal.rate;
    if (deal.rate > it->maxPrice) it->maxPrice = deal.rate;
    if (!deal.buyerBrokerId.empty()) {
      addMoney(it->buyMoney, deal.buyerBrokerId, deal.amount);
      it->names[deal.buyerBrokerId] = deal.buyerBrokerName;
    }
    if (!deal.sellerBrokerId.empty()) {
      addMoney(it->sellMoney, deal.sellerBrokerId, deal.amount);
      it->names[deal.sellerBrokerId] = deal.sellerBrokerName;
    }
  }
  std::stable_sort(rollups.begin(), rollups.end(),
                   [](const auto& a, const auto& b) { return a.amount > b.amount; });
  return rollups;
}

std::vector<BulkHint> bulkDealHints(const BulkTransactionModel& deal, std::size_t position,
                                    std::optional<double> todaysPrice,
                                    const BulkDaySummary& summary) {
  std::vector<BulkHint> hints;
  if (todaysPrice && *todaysPrice > 0 && deal.rate > 0) {
    const double pct = std::fabs(deal.rate - *todaysPrice) / *todaysPrice * 100;
    if (pct >= 0.25) {
      const bool above = deal.rate > *todaysPrice;
      hints.push_back({magnitude(pct) + (above ? "% above today's price" : "% below today's price"),
                       above ? BulkHintTone::good : BulkHintTone::bad});
    }
  }
  if (summary.isBiggest(position)) {
    hints.push_back({"Biggest deal of the day", BulkHintTone::info});
  } else if (summary.medianAmount > 0 && deal.amount >= 1.5 * summary.medianAmount) {
    hints.push_back({magnitude(deal.amount / summary.medianAmount) + "x a normal bulk deal",
                     BulkHintTone::info});
  }
  if (isSameBrokerDeal(deal)) {
    hints.push_back({"Same broker bought and sold", BulkHintTone::neutral});
  }
  return hints;
}

std::vector<BulkBrokerRollup> BulkBrokerRollup::of(const std::vector<BulkTransactionModel>& deals) {
  std::vector<BulkBrokerRollup> rollups;
  std::map<std::string, std::size_t> at;
  auto add = [&](const std::string& id, const std::string& name, const BulkTransactionModel& deal,
                 bool buy) {
    if (id.empty()) return;
    auto [it, fresh] = at.emplace(id, rollups.size());
    if (fresh) rollups.push_back(BulkBrokerRollup{.brokerId = id, .brokerName = name});
    BulkBrokerRollup& r = rollups[it->second];
    if (buy) {
      r.buyAmount += deal.amount;
      r.buyDeals += 1;
    } else {
      r.sellAmount += deal.amount;
      r.sellDeals += 1;
    }
    if (std::find(r.symbols.begin(), r.symbols.end(), deal.symbol) == r.symbols.end()) {
      r.symbols.push_back(deal.symbol);
    }
  };
  for (const auto& deal : deals) {
    add(deal.buyerBrokerId, deal.buyerBrokerName, deal, true);
    add(deal.sellerBrokerId, deal.sellerBrokerName, deal, false);
  }
  std::stable_sort(rollups.begin(), rollups.end(), [](const auto& a, const auto& b) {
    return a.buyAmount + a.sellAmount > b.buyAmount + b.sellAmount;
  });
  return rollups;
}

bool isSameBrokerDeal(const BulkTransactionModel& deal) {
  return !deal.buyerBrokerId.empty() && deal.buyerBrokerId == deal.sellerBrokerId;
}

std::string bulkBrokerVerdict(const BulkBrokerRollup& rollup) {
  if (rollup.sellAmount <= 0) return "Only bought in bulk";
  if (rollup.buyAmount <= 0) return "Only sold in bulk";
  const double r = rollup.buyAmount / rollup.sellAmount;
  if (r >= 0.9 && r <= 1.1) return "Bought and sold about the same";
  if (r > 1) return "Bought " + magnitude(r) + "x more than it sold";
  return "Sold " + magnitude(1 / r) + "x more than it bought";
}

BulkDay BulkDay::build(std::optional<std::string> date, std::vector<BulkTransactionModel> deals,
                       const std::optional<BulkDayTotals>& totals) {
  BulkDay day;
  day.date = std::move(date);
  day.summary = BulkDaySummary::of(deals, totals);
  day.stocks = BulkStockRollup::of(deals);
  day.brokers = BulkBrokerRollup::of(deals);
  day.deals = std::move(deals);
  return day;
}

double BulkDay::loadedAmount() const {
  double sum = 0;
  for (const auto& deal : deals) sum += deal.amount;
  return sum;
}

std::string BulkDay::dealsHeading() const {
  const auto loaded = static_cast<std::int64_t>(deals.size());
  if (capped()) {
    return "first " + groupedWhole(loaded) + " of " + groupedWhole(summary.dealCount) + " deals";
  }
  return std::to_string(loaded) + " DEALS";
}

std::optional<std::string> bulkConcentrationHint(const std::vector<BulkTransactionModel>& deals,
                                                 const std::optional<std::string>& topBuyerId,
                                                 const std::optional<std::string>& topSellerId) {
  const auto n = static_cast<int>(deals.size());
  if (n < 2) return std::nullopt;
  int b = 0;
  int s = 0;
  for (const auto& deal : deals) {
    if (topBuyerId && deal.buyerBrokerId == *topBuyerId) ++b;
    if (topSellerId && deal.sellerBrokerId == *topSellerId) ++s;
  }
  const std::string of = " of " + std::to_string(n) + " deals";
  if (b >= s && 2 * b > n) return "#" + *topBuyerId + " bought in " + std::to_string(b) + of;
  if (2 * s > n) return "#" + *topSellerId + " sold in " + std::to_string(s) + of;
  return std::nullopt;
}

std::string bulkDayBadge(const NepalWallTime& time) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int m = std::clamp(time.month, 1, 12);
  return std::string(kMonths[m - 1]) + " " + std::to_string(time.day);
}

std::string bulkTimeText(const NepalWallTime& time) {
  const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
  const std::string minute = (time.minute < 10 ? "0" : "") + std::to_string(time.minute);
  return std::to_string(hour12) + ":" + minute + (time.hour < 12 ? " AM" : " PM");
}

}  // namespace veltaro
