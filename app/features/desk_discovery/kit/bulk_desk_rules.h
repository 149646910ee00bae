#pragma once

// What the desktop bulk transactions page decides without a display: the deal flags, shares of
// the day, signed amounts, the rate against today's price, the buy/sell split, the row keys and
// the summary strip's figures over the loaded deals.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/features/brokers/models/bulk_deals.h"

namespace veltaro {

enum class BulkFlagTone { info, secondary };
struct BulkFlag {
  std::string text;
  BulkFlagTone tone = BulkFlagTone::info;
  bool operator==(const BulkFlag&) const = default;
};
// One deal as a row of the page, with its place in the day's list: the biggest deal is one
// place, so a second record with the same fields is not flagged with it.
struct BulkDeskDeal : BulkTransactionModel {
  std::size_t position = 0;
  // The row's key: `bulkDealKey`, and for the n-th of the day's records with that same key
  // "#n" after it (from the second on), so equal records are selected one at a time and keep
  // their keys when the same list comes again or the order changes.
  std::string key;
};
// `deal` as the row at `position`, keyed as the first record of its key.
BulkDeskDeal bulkDeskDealAt(BulkTransactionModel deal, std::size_t position);
// The day's deals as rows, each with its place and key.
std::vector<BulkDeskDeal> bulkDeskDeals(const std::vector<BulkTransactionModel>& deals);

// A deal's flags, in order: its size ("Biggest" / "Biggest of the day" for the biggest deal of a
// day of two or more deals, else "1.5x" / "1.5x median" from 1.5 times the median) and "Same
// broker". `summary` is the day's, made of the list `deal.position` is a place in.
std::vector<BulkFlag> bulkDeskFlags(const BulkDeskDeal& deal, const BulkDaySummary& summary,
                                    bool longForm);

// "0%" without a positive total, "<1%" strictly between 0 and 1, else the nearest whole percent.
std::string bulkPctOf(double part, double total);
// "+Rs 1.20 Cr", "-Rs 50.00 K", "Rs 0.00".
std::string bulkSignedRupees(double value);
// (price - ltp) / ltp x 100 when both are above zero.
std::optional<double> bulkVsLtp(double price, std::optional<double> ltp);
// The text of a "Vs LTP" value: "-" without one, "0.0%" below a magnitude of 0.25, else signed.
struct BulkVsLtpText {
  std::string text;
  int sign = 0;  // the colour: 1 gain, -1 loss, 0 none
  bool present = false;
  bool operator==(const BulkVsLtpText&) const = default;
};
BulkVsLtpText bulkVsLtpText(std::optional<double> pct);
// The bought part of the buy/sell bar out of 1000; none when nothing moved.
std::optional<int> bulkBuyShare(double bought, double sold);
// A stock rollup's average rate (0 without quantity).
double bulkAverageRate(const BulkStockRollup& rollup);

// When a deal was traded, on Nepal's clock; none without a stamp.
std::optional<std::chrono::system_clock::time_point> bulkDealTime(const BulkTransactionModel& deal);

// The row keys: "b:<id>", "s:<symbol>", "d:<contract>:<symbol>:<qty>:<rate>:<ms or null>" (a
// deal's row adds its repeat, see `BulkDeskDeal::key`).
std::string bulkDealKey(const BulkTransactionModel& deal);

// The strip's figures, all over the loaded deals (shares of the day are taken of them too), and
// the cap's note when the day has more deals than were loaded.
struct BulkStripFigures {
  double amount = 0;
  std::int64_t quantity = 0;
  std::int64_t deals = 0;
  int stocks = 0;
  std::optional<std::string> capNote;  // "First 2,000 of 2,345 deals"
  bool operator==(const BulkStripFigures&) const = default;
};
BulkStripFigures bulkStripFigures(const BulkDay& day);

}  // namespace veltaro
