#include "app/features/desk_discovery/kit/bulk_desk_rules.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <unordered_map>

#include "app/core/utils/plain_number.h"
#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {

namespace {

std::string oneDecimal(double v) {
  return plainFixed(v, 1);
}

std::string number(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

BulkDeskDeal bulkDeskDealAt(BulkTransactionModel deal, std::size_t position) {
  BulkDeskDeal row;
  row.key = bulkDealKey(deal);
  static_cast<BulkTransactionModel&>(row) = std::move(deal);
  row.position = position;
  return row;
}

std::vector<BulkDeskDeal> bulkDeskDeals(const std::vector<BulkTransactionModel>& deals) {
  std::vector<BulkDeskDeal> out;
  out.reserve(deals.size());
  std::unordered_map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < deals.size(); ++i) {
    BulkDeskDeal row = bulkDeskDealAt(deals[i], i);
    if (const std::size_t n = ++seen[row.key]; n > 1) row.key += "#" + std::to_string(n);
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<BulkFlag> bulkDeskFlags(const BulkDeskDeal& deal, const BulkDaySummary& summary,
                                    bool longForm) {
  std::vector<BulkFlag> out;
  if (summary.isBiggest(deal.position)) {
    out.push_back({longForm ? "Biggest of the day" : "Biggest", BulkFlagTone::info});
  } else if (summary.medianAmount > 0) {
    const double r = deal.amount / summary.medianAmount;
    if (r >= 1.5) {
      std::string text =
          r < 10 ? oneDecimal(r) : std::to_string(static_cast<long long>(std::lround(r)));
      text += "x";
      if (longForm) text += " median";
      out.push_back({text, BulkFlagTone::info});
    }
  }
  if (!deal.buyerBrokerId.empty() && deal.buyerBrokerId == deal.sellerBrokerId) {
    out.push_back({"Same broker", BulkFlagTone::secondary});
  }
  return out;
}

std::string bulkPctOf(double part, double total) {
  if (!(total > 0)) return "0%";
  const double p = part / total * 100;
  if (p > 0 && p < 1) return "<1%";
  return std::to_string(static_cast<long long>(std::lround(p))) + "%";
}

std::string bulkSignedRupees(double value) {
  const std::string sign = value > 0 ? "+" : value < 0 ? "-" : "";
  return sign + DeskFormat::rupees(std::fabs(value));
}

std::optional<double> bulkVsLtp(double price, std::optional<double> ltp) {
  if (!ltp || !(*ltp > 0) || !(price > 0)) return std::nullopt;
  return (price - *ltp) / *ltp * 100;
}

BulkVsLtpText bulkVsLtpText(std::optional<double> pct) {
  if (!pct) return {.text = "-"};
  if (std::fabs(*pct) < 0.25) return {.text = DeskFormat::percent(0, 1, false), .present = true};
  return {.text = DeskFormat::percent(*pct, 1, true), .sign = *pct > 0 ? 1 : -1, .present = true};
}

std::optional<int> bulkBuyShare(double bought, double sold) {
  if (!(bought + sold > 0)) return std::nullopt;
  return static_cast<int>(std::lround(bought / (bought + sold) * 1000));
}

double bulkAverageRate(const BulkStockRollup& rollup) {
  return rollup.quantity == 0 ? 0 : rollup.amount / static_cast<double>(rollup.quantity);
}

std::optional<std::chrono::system_clock::time_point> bulkDealTime(
    const BulkTransactionModel& deal) {
  if (!deal.tradedTime) return std::nullopt;
  const auto& t = *deal.tradedTime;
  const auto day = DeskFormat::localDate(t.year, t.month, t.day);
  if (!day) return std::nullopt;
  return *day + std::chrono::hours(t.hour) + std::chrono::minutes(t.minute) +
         std::chrono::seconds(t.second);
}

std::string bulkDealKey(const BulkTransactionModel& deal) {
  std::string time = "null";
  if (const auto at = bulkDealTime(deal)) {
    time = std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(at->time_since_epoch()).count());
  }
  return "d:" + std::to_string(deal.contractId) + ":" + deal.symbol + ":" +
         std::to_string(deal.quantity) + ":" + number(deal.rate) + ":" + time;
}

BulkStripFigures bulkStripFigures(const BulkDay& day) {
  BulkStripFigures f;
  std::set<std::string> symbols;
  for (const auto& d : day.deals) {
    f.amount += d.amount;
    f.quantity += d.quantity;
    if (!d.symbol.empty()) symbols.insert(d.symbol);
  }
  f.deals = static_cast<std::int64_t>(day.deals.size());
  f.stocks = static_cast<int>(symbols.size());
  if (day.capped()) {
    f.capNote = "First " + DeskFormat::whole(static_cast<double>(day.deals.size())) + " of " +
                DeskFormat::whole(static_cast<double>(day.summary.dealCount)) + " deals";
  }
  return f;
}

}  // namespace veltaro
