/*
 * Turns broker replies into the rows that the broker screens show, and derives the figures and
 * wording that go with them. Parsed AccDistEntry rows go to one of two list builders: one ranks
 * the brokers of a stock, the other the stocks of a broker. Separately, contributor lists or a
 * ready JSON row become a BrokerDominanceRow, whose ratio decides its balance, its strength and
 * the sentence explaining it. The functions keep no shared state, and missing numbers become 0, so
 * the divisions guard against empty quantities.
 */
#include "app/features/brokers/models/broker_records.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/core/models/json_values.h"
#include "app/core/utils/text.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

// The sign is dropped: with 100 sold, both 150 and 50 bought give 50. Use isAccumulator or
// isDistributor for the direction.
double AccDistEntry::distPercent() const {
  if (sellQty <= 0) return 0;
  return std::fabs(static_cast<double>(buyQty - sellQty)) / static_cast<double>(sellQty) * 100;
}

// A body that is not an object gives an empty page, and rows that are not objects are skipped. The
// brokerName and sector fields are not read here and stay empty, so a caller that needs them must
// fill them before building lists.
AccDistPage parseAccDistPage(const nlohmann::json& body) {
  AccDistPage page;
  if (!body.is_object()) return page;
  if (const auto* content = member(body, "content"); content && content->is_array()) {
    for (const auto& row : *content) {
      if (!row.is_object()) continue;
      AccDistEntry entry;
      entry.brokerId = asString(member(row, "brokerId"));
      entry.symbol = asString(member(row, "symbol"));
      entry.buyQty = asInt(member(row, "buyQuantity")).value_or(0);
      entry.sellQty = asInt(member(row, "sellQuantity")).value_or(0);
      entry.buyAmt = asDouble(member(row, "buyAmount")).value_or(0);
      entry.sellAmt = asDouble(member(row, "sellAmount")).value_or(0);
      page.entries.push_back(std::move(entry));
    }
  }
  // A missing or null range leaves dateRange unset, which formatBIDataDateRange turns into no
  // text.
  if (const auto* range = member(body, "dateRange"); range && !range->is_null()) {
    page.dateRange = asString(range);
  }
  return page;
}

namespace {

BrokerStockEntry brokerRow(const AccDistEntry& e) {
  BrokerStockEntry row;
  // The broker takes the place of the stock in these rows: its name goes into symbol and its
  // number into sector, where brokerLabel looks for them.
  row.symbol = e.brokerName.empty() ? "Broker " + e.brokerId : e.brokerName;
  row.sector = e.brokerId;
  row.buyQty = e.buyQty;
  row.sellQty = e.sellQty;
  row.buyAmt = e.buyAmt;
  row.sellAmt = e.sellAmt;
  return row;
}

template <typename Key>
std::vector<BrokerStockEntry> ranked(std::vector<BrokerStockEntry> rows, Key key) {
  // The stable sort keeps rows with equal keys in the reply's order. Cutting comes after sorting,
  // since an earlier cut could drop a row that belongs at the top.
  std::stable_sort(
      rows.begin(), rows.end(),
      [&](const BrokerStockEntry& a, const BrokerStockEntry& b) { return key(a) > key(b); });
  if (rows.size() > 20) rows.resize(20);
  return rows;
}

}  // namespace

// One accumulation row can land in both the buy and the holding list, while sellers come from the
// distribution rows alone. With 300 bought and 100 sold, the buy row has qty 300, the holding row
// has qty 200, and both show 200 / 300 * 100, about 66.7 percent.
StockBrokerLists buildStockBrokerLists(const std::vector<AccDistEntry>& accumulation,
                                       const std::vector<AccDistEntry>& distribution) {
  std::vector<BrokerStockEntry> buy;
  std::vector<BrokerStockEntry> holding;
  std::vector<BrokerStockEntry> sell;
  for (const AccDistEntry& e : accumulation) {
    const double bought = static_cast<double>(e.buyQty);
    const std::int64_t net = e.buyQty - e.sellQty;
    if (e.buyQty > 0) {
      BrokerStockEntry row = brokerRow(e);
      row.qty = e.buyQty;
      row.amount = e.buyAmt;
      row.avgRate = e.buyQty < 1 ? 0 : e.buyAmt / bought;
      // This goes negative when the broker sold more than it bought: 100 bought and 250 sold give
      // -150.
      row.totalPercent = static_cast<double>(net) / bought * 100;
      buy.push_back(std::move(row));
    }
    if (net > 0) {
      BrokerStockEntry row = brokerRow(e);
      row.qty = net;
      row.amount = e.buyAmt - e.sellAmt;
      // The average is the buying price over the whole bought quantity, not net amount over net
      // quantity. The check stays because a positive net alone does not prove a positive buyQty: a
      // negative sellQty in the reply could also produce one.
      row.avgRate = e.buyQty < 1 ? 0 : e.buyAmt / bought;
      row.totalPercent = e.buyQty < 1 ? 0 : static_cast<double>(net) / bought * 100;
      holding.push_back(std::move(row));
    }
  }
  for (const AccDistEntry& e : distribution) {
    if (e.sellQty <= 0) continue;
    const double sold = static_cast<double>(e.sellQty);
    BrokerStockEntry row = brokerRow(e);
    row.qty = e.sellQty;
    row.amount = e.sellAmt;
    row.avgRate = e.sellAmt / sold;
    // The share of sales not offset by purchases, held within 100 either way. With 100 sold, 40
    // bought gives 60, while 350 bought would give -250 and becomes -100.
    row.totalPercent =
        std::clamp(static_cast<double>(e.sellQty - e.buyQty) / sold * 100, -100.0, 100.0);
    sell.push_back(std::move(row));
  }
  StockBrokerLists lists;
  lists.topBuyStocks = ranked(std::move(buy), [](const BrokerStockEntry& r) { return r.qty; });
  lists.topHoldingStocks =
      ranked(std::move(holding), [](const BrokerStockEntry& r) { return r.qty; });
  // Sellers are ranked by rupees, unlike the other two lists, which are ranked by quantity.
  lists.topSellStocks = ranked(std::move(sell), [](const BrokerStockEntry& r) { return r.amount; });
  return lists;
}

int brokerDominanceGroupSize(BrokerDominanceGroup group) {
  return group == BrokerDominanceGroup::top5 ? 5 : 10;
}

std::string brokerDominanceGroupLabel(BrokerDominanceGroup group) {
  return "Top " + std::to_string(brokerDominanceGroupSize(group));
}

namespace {

std::int64_t wholeNumber(const nlohmann::json& object, const char* key) {
  return asInt(member(object, key)).value_or(0);
}

std::vector<BrokerDominanceContributor> contributors(const nlohmann::json& object,
                                                     const char* key) {
  std::vector<BrokerDominanceContributor> out;
  const auto* list = member(object, key);
  if (list == nullptr || !list->is_array()) return out;
  for (const auto& item : *list) {
    if (item.is_object()) out.push_back(BrokerDominanceContributor::fromJson(item));
  }
  return out;
}

}  // namespace

double dominanceRatioValue(DominanceRatioThreshold threshold) {
  switch (threshold) {
    case DominanceRatioThreshold::x1_5:
      return 1.5;
    case DominanceRatioThreshold::x2:
      return 2.0;
    case DominanceRatioThreshold::x3:
      return 3.0;
    case DominanceRatioThreshold::x4:
      return 4.0;
    case DominanceRatioThreshold::x5:
      return 5.0;
  }
  // Reached only by a value outside the enumerators; it then counts as x2.
  return 2.0;
}

std::string dominanceRatioLabel(DominanceRatioThreshold threshold) {
  // 1.5 has its own text because formatting with no decimals would lose the half.
  return threshold == DominanceRatioThreshold::x1_5
             ? "1.5×"
             : toFixed(dominanceRatioValue(threshold), 0) + "×";
}

std::string dominanceRatioQuery(DominanceRatioThreshold threshold) {
  return toFixed(dominanceRatioValue(threshold), 1);
}

std::string dominanceSideTitle(DominanceSide side) {
  return dominanceSideLabel(side) + " Dominance";
}

std::string dominanceSideLabel(DominanceSide side) {
  return side == DominanceSide::buyers ? "Buyers" : "Sellers";
}

std::string dominanceSideQuery(DominanceSide side) {
  return side == DominanceSide::buyers ? "buyers" : "sellers";
}

std::string dominanceStrengthLabel(DominanceStrength strength) {
  return strength == DominanceStrength::dominant ? "Dominant" : "Strong";
}

BrokerDominanceContributor BrokerDominanceContributor::fromJson(const nlohmann::json& json) {
  // The values fill the struct by position, so their order must match the field declarations.
  // Swapping the two texts or the two quantities would still compile.
  return {asString(member(json, "brokerId")), asString(member(json, "brokerName")),
          wholeNumber(json, "buyQty"), wholeNumber(json, "sellQty")};
}

BrokerDominanceRow BrokerDominanceRow::fromJson(const nlohmann::json& json) {
  BrokerDominanceRow row;
  row.symbol = asString(member(json, "symbol"));
  row.sector = asString(member(json, "sector"));
  row.topBuyersBuyQty = wholeNumber(json, "topBuyersBuyQty");
  row.topSellersSellQty = wholeNumber(json, "topSellersSellQty");
  row.totalVol = wholeNumber(json, "totalVol");
  row.topBuyers = contributors(json, "topBuyers");
  row.topSellers = contributors(json, "topSellers");
  return row;
}

DominanceStrength BrokerDominanceRow::strength() const {
  // The bound is inclusive: 900 against 300 is exactly 3 and dominant, 899 against 300 is strong.
  return ratio() >= 3 ? DominanceStrength::dominant : DominanceStrength::strong;
}

// This and otherQty give only the larger and smaller totals; dominantSide tells whose they are.
std::int64_t BrokerDominanceRow::dominantQty() const {
  return std::max(topBuyersBuyQty, topSellersSellQty);
}

std::int64_t BrokerDominanceRow::otherQty() const {
  return std::min(topBuyersBuyQty, topSellersSellQty);
}

double BrokerDominanceRow::ratio() const {
  // Avoids dividing by zero. Infinity is above both the 1.5 and the 3 bound, so such a row is not
  // balanced and its strength is dominant.
  if (otherQty() < 1) return std::numeric_limits<double>::infinity();
  return static_cast<double>(dominantQty()) / static_cast<double>(otherQty());
}

// Buyers are picked from accumulation by buyQty and sellers from distribution by sellQty, so a
// broker present in both lists can appear on both sides. The sector is left empty.
BrokerDominanceRow BrokerDominanceRow::fromBrokerFlow(
    const std::vector<BrokerDominanceContributor>& accumulation, BrokerDominanceGroup group,
    const std::vector<BrokerDominanceContributor>& distribution, const std::string& symbol) {
  const auto size = static_cast<std::size_t>(brokerDominanceGroupSize(group));
  auto top = [size](const std::vector<BrokerDominanceContributor>& from, auto qty) {
    std::vector<BrokerDominanceContributor> picked;
    // Brokers with nothing on the side in question are dropped first, so a side may hold fewer
    // than the group size.
    for (const auto& c : from) {
      if (qty(c) > 0) picked.push_back(c);
    }
    std::stable_sort(picked.begin(), picked.end(),
                     [&](const auto& a, const auto& b) { return qty(a) > qty(b); });
    if (picked.size() > size) picked.resize(size);
    return picked;
  };
  const auto buyQty = [](const BrokerDominanceContributor& c) { return c.buyQty; };
  const auto sellQty = [](const BrokerDominanceContributor& c) { return c.sellQty; };
  BrokerDominanceRow row;
  row.symbol = symbol;
  row.topBuyers = top(accumulation, buyQty);
  row.topSellers = top(distribution, sellQty);
  for (const auto& c : row.topBuyers) row.topBuyersBuyQty += c.buyQty;
  for (const auto& c : row.topSellers) row.topSellersSellQty += c.sellQty;
  // The total runs over the full lists, not the picked brokers. With six buyers of 100 units each
  // and top5, topBuyersBuyQty is 500 while the buy side adds 600 here.
  for (const auto& c : accumulation) row.totalVol += c.buyQty;
  for (const auto& c : distribution) row.totalVol += c.sellQty;
  return row;
}

std::string dominanceRatioText(double ratio) {
  if (std::isinf(ratio)) return "∞";
  return toFixed(ratio, 2) + "×";
}

// The one-sided cases return first, so totals above zero reach the ratio wording with a finite
// ratio. For example, 120 against 100 is balanced and reads 1.20×, while 300 against 100 says the
// buyers are ahead by 3.00×.
std::string dominanceExplanation(const BrokerDominanceRow& row, const std::string& period) {
  const std::string b = biQty(row.topBuyersBuyQty);
  const std::string s = biQty(row.topSellersSellQty);
  if (row.topSellersSellQty == 0) {
    return "The top buyers bought " + b + " units and no broker sold " + period + ".";
  }
  if (row.topBuyersBuyQty == 0) {
    return "The top sellers sold " + s + " units and no broker bought " + period + ".";
  }
  std::string text =
      "The top buyers bought " + b + " units and the top sellers sold " + s + " " + period + ".";
  if (row.isBalanced()) {
    return text + " The gap is only " + dominanceRatioText(row.ratio()) +
           ", under the 1.5× needed for one side to be in control.";
  }
  return text + " " + dominanceSideLabel(row.dominantSide()) + " are ahead by " +
         dominanceRatioText(row.ratio()) + ".";
}

bool isIsoDateAt(std::string_view text, std::size_t at) {
  // The length is checked first so that the indexing below stays inside the text. Only the digit
  // and dash pattern is tested, not whether the month or day exists.
  if (text.size() < at + 10) return false;
  for (std::size_t i = 0; i < 10; ++i) {
    const char c = text[at + i];
    const bool dash = i == 4 || i == 7;
    if (dash ? c != '-' : (c < '0' || c > '9')) return false;
  }
  return true;
}

std::optional<std::string> formatBIDataDateRange(const std::optional<std::string>& range) {
  if (!range || trimmed(*range).empty()) return std::nullopt;
  const std::string text = trimmed(*range);
  // The first date takes 10 characters and " to " takes 4, so the second starts at 14. The order
  // of the tests matters: compare throws when its start lies past the end, and the first date test
  // guarantees at least 10 characters.
  if (!isIsoDateAt(text, 0) || text.compare(10, 4, " to ") != 0 || !isIsoDateAt(text, 14)) {
    return "Data: " + *range;
  }
  const std::string from = text.substr(0, 10);
  const std::string to = text.substr(14, 10);
  if (from == to) return "Data as of " + from;
  return "Data: " + from + " to " + to;
}

namespace {

// Holding shares the buy formulas and differs only in qty and amount. With 400 bought for 200000
// and 100 sold, its qty is 300, but avgRate is 500 and totalPercent 75, both measured against the
// 400 bought. The sell percentage is not clamped, unlike in buildStockBrokerLists.
BrokerStockEntry brokerViewRow(const AccDistEntry& e, int kind) {  // 0 buy, 1 holding, 2 sell
  BrokerStockEntry r;
  r.symbol = e.symbol;
  r.sector = e.sector;
  r.buyQty = e.buyQty;
  r.sellQty = e.sellQty;
  r.buyAmt = e.buyAmt;
  r.sellAmt = e.sellAmt;
  const double buy = static_cast<double>(e.buyQty);
  const double sell = static_cast<double>(e.sellQty);
  if (kind == 2) {
    r.qty = e.sellQty;
    r.amount = e.sellAmt;
    r.avgRate = e.sellQty == 0 ? 0 : e.sellAmt / sell;
    r.totalPercent = e.sellQty == 0 ? 0 : (sell - buy) / sell * 100;
  } else {
    r.qty = kind == 1 ? e.buyQty - e.sellQty : e.buyQty;
    r.amount = kind == 1 ? e.buyAmt - e.sellAmt : e.buyAmt;
    r.avgRate = e.buyQty == 0 ? 0 : e.buyAmt / buy;
    r.totalPercent = e.buyQty == 0 ? 0 : (buy - sell) / buy * 100;
  }
  return r;
}

}  // namespace

StockBrokerLists buildBrokerStockLists(const std::vector<AccDistEntry>& bought,
                                       const std::vector<AccDistEntry>& sold) {
  StockBrokerLists out;
  // Sorting works on a copy because the holding list below needs the order of bought as received.
  auto buys = bought;
  std::stable_sort(buys.begin(), buys.end(),
                   [](const auto& a, const auto& b) { return a.buyAmt > b.buyAmt; });
  for (const auto& e : buys) {
    if (out.topBuyStocks.size() == 10) break;
    out.topBuyStocks.push_back(brokerViewRow(e, 0));
  }
  for (const auto& e : bought) {
    if (out.topHoldingStocks.size() == 10) break;
    // The limit counts accepted rows, so the scan goes past stocks with no positive net until ten
    // are found or the input ends.
    if (e.buyQty - e.sellQty > 0) out.topHoldingStocks.push_back(brokerViewRow(e, 1));
  }
  auto sells = sold;
  std::stable_sort(sells.begin(), sells.end(),
                   [](const auto& a, const auto& b) { return a.sellAmt > b.sellAmt; });
  for (const auto& e : sells) {
    if (out.topSellStocks.size() == 10) break;
    out.topSellStocks.push_back(brokerViewRow(e, 2));
  }
  return out;
}

}  // namespace veltaro
