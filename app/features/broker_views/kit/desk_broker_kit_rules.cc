/*
 * Turns plain values into the labels, column flags, filtered lists and scroll offsets of the
 * desktop broker tools, without touching a widget or keeping state between calls. The heading
 * functions test failure and loading before they word a count, and return an empty text where
 * nothing is to be shown. The column functions first take 24 px of side padding off the width,
 * then compare the rest with fixed minimums, so a wider table never loses a column.
 */
#include "app/features/broker_views/kit/desk_broker_kit_rules.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>

#include "app/core/utils/text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/brokers/models/broker_formats.h"

namespace veltaro {

std::optional<std::string> deskBrokerFreshnessLabel(const std::optional<std::string>& dateRange,
                                                    std::optional<DateTime> asOf) {
  // An empty result counts as no range, so an unusable text falls through to `asOf` just as a
  // missing one does.
  std::string label = DeskFormat::dataDate(dateRange);
  if (!label.empty()) return label;
  if (!asOf) return std::nullopt;
  return DeskFormat::day(DeskTime(std::chrono::microseconds(asOf->microsecondsSinceEpoch)));
}

Color deskToneOn(const DeskPalette& palette, Color color) {
  if (palette.isDark) return color;
  // A channel of 200 comes out as 176.
  return color.mix(Color::hex(0x000000), 0.12);
}

std::string deskBrokerShownName(const std::string& name, const std::string& number) {
  // Trimming serves the blank test alone; the short name is made from the untrimmed text.
  if (trimmed(name).empty()) return "Broker " + number;
  return shortBrokerName(name);
}

double deskBrokerNumber(const std::string& number) {
  try {
    std::size_t used = 0;
    const long long n = std::stoll(number, &used);
    // `stoll` stops at the first character that is no digit, so "12A" parses as 12 with 2 of 3
    // characters used and yields 0.
    return used == number.size() ? static_cast<double>(n) : 0;
  } catch (const std::exception&) {
    // An empty text and a number too large for `long long` both throw and end here.
    return 0;
  }
}

DeskAccDistColumns deskAccDistColumns(double available) {
  // At 610 px, `w` is 586: percent and average show, the quantities and amounts don't.
  const double w = available - 24;
  return {.percent = w >= 502, .average = w >= 586, .quantity = w >= 754, .amount = w >= 946};
}

std::string deskAccDistHeading(bool loading, bool failed, std::size_t rows, bool hasMore,
                               bool distribution) {
  // Failure is tested first, so it wins when both flags are set.
  if (failed) return "";
  if (loading) return "Loading";
  const std::string noun = distribution ? "brokers distributing" : "brokers accumulating";
  if (rows == 0) return "0 " + noun;
  return DeskFormat::whole(static_cast<double>(rows)) + (hasMore ? "+" : "") + " " + noun;
}

bool deskNearEnd(double position, double maxExtent) {
  // Content that fits its view has an extent of 0 and so counts as near the end.
  return maxExtent - position <= kDeskAccDistPagingReach;
}

const TopBrokersResponse* deskTopBrokersShown(const AsyncValue<TopBrokersResponse>& data,
                                              const TopBrokersResponse* previous) {
  // The pointer is borrowed from one of the two arguments, so the caller keeps them alive while
  // using it.
  if (const TopBrokersResponse* v = data.value()) return v;
  return previous;
}

std::string deskTopBrokersHeading(const TopBrokersResponse* shown, bool failed) {
  if (shown == nullptr) return failed ? "" : "Loading";
  if (!shown->success) return "";
  const std::size_t rows = std::max(shown->topBuyers.size(), shown->topSellers.size());
  return "Top " + DeskFormat::whole(static_cast<double>(rows)) + " each side";
}

bool deskTopBrokersCanShowMore(const AsyncValue<TopBrokersResponse>& data, std::int64_t limit) {
  const TopBrokersResponse* v = data.value();
  if (v == nullptr || !v->success || data.isLoading()) return false;
  const std::size_t rows = std::max(v->topBuyers.size(), v->topSellers.size());
  // With a limit of 20, sides of 20 and 12 rows offer more; 19 and 12 don't, as the answer came
  // back shorter than asked.
  return static_cast<std::int64_t>(rows) >= limit;
}

std::vector<BrokerModel> deskFilterBrokers(const std::vector<BrokerModel>& brokers,
                                           const std::string& query) {
  std::string q = trimmed(query);
  // The cast to `unsigned char` is required: `tolower` is undefined for negative `char` values.
  for (char& c : q) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (q.empty()) return brokers;
  std::vector<BrokerModel> out;
  for (const BrokerModel& b : brokers) {
    std::string name = b.name;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The query may stand anywhere in the number: "4" finds 4, 14 and 45.
    if (name.find(q) != std::string::npos ||
        std::to_string(b.memberCode).find(q) != std::string::npos) {
      out.push_back(b);
    }
  }
  return out;
}

std::string deskBrokerPickerEmptyText(bool noBrokers, const std::string& query) {
  if (noBrokers) return "0 brokers";
  return "No match for \"" + query + "\"";
}

double deskBrokerRevealOffset(std::size_t index, double listHeight, double maxExtent) {
  const double want = static_cast<double>(index) * kDeskBrokerRowHeight - listHeight / 3;
  // Row 10 in a list 300 high wants 380 - 100 = 280. The inner `max` keeps the upper bound from
  // dropping below 0, which `clamp` doesn't allow.
  return std::clamp(want, 0.0, std::max(0.0, maxExtent));
}

DeskFlowColumns deskBrokerFlowColumns(BrokerFlow flow, double available) {
  const double w = available - 24;
  const bool holding = flow == BrokerFlow::holding;
  // Holding can show bought and sold together, so it needs more room; the other sides add just one
  // of them.
  const double trades = holding ? 858 : 754;
  return {.shares = holding || w >= 560,
          .kept = !holding,
          .share = w >= 470,
          .average = w >= 650,
          .bought = flow != BrokerFlow::buy && w >= trades,
          .sold = flow != BrokerFlow::sell && w >= trades};
}

std::string deskFlowRowKey(const BrokerStockEntry& entry, BrokerRowSubject subject) {
  // The bar keeps "1" with "23" apart from "12" with "3".
  if (subject == BrokerRowSubject::broker) return entry.sector + "|" + entry.symbol;
  return entry.symbol;
}

std::string deskLockInHeading(bool hasValue, bool failed, std::size_t rows, bool upcoming) {
  // A failure matters only without a list; with one, the count stays.
  if (!hasValue) return failed ? "" : "Loading";
  return std::to_string(rows) + (upcoming ? " upcoming unlocks" : " unlocked");
}

DeskLockInColumns deskLockInColumns(double available) {
  const double w = available - 24;
  return {.lockedFor = w >= 600, .allShares = w >= 700};
}

}  // namespace veltaro
