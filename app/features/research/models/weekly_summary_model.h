#pragma once

// A weekly summary: the analysts' review of one trading week, with the NEPSE index's move, the
// week's turnover, the sectors and the top gainers and losers. Documents at
// premium_content/weekly_summary/items/<id>.

#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// One stock among the week's top gainers or losers.
struct StockSummary {
  std::string symbol;
  std::string name;
  double change = 0;
  double changePercent = 0;
  std::optional<double> ltp;

  bool operator==(const StockSummary&) const = default;
  std::size_t hash() const;
  // "StockSummary(symbol: ..., ...)".
  std::string toString() const;
  static StockSummary fromJson(const CloudJson& json);
  CloudJson toJson() const;
};

// One sector's weekly move.
struct SectorPerformance {
  std::string sectorName;
  double change = 0;
  double changePercent = 0;

  bool operator==(const SectorPerformance&) const = default;
  std::size_t hash() const;
  // "SectorPerformance(sectorName: ..., ...)".
  std::string toString() const;
  static SectorPerformance fromJson(const CloudJson& json);
  CloudJson toJson() const;
};

struct WeeklySummaryModel {
  std::string id;
  DateTime weekStartDate;
  DateTime weekEndDate;
  double nepseIndexChange = 0;         // points
  double nepseIndexChangePercent = 0;  // 1.25 is 1.25 %
  double closingIndex = 0;
  double weeklyTurnover = 0;  // rupees
  std::vector<SectorPerformance> sectorPerformance;
  std::vector<StockSummary> topGainers;
  std::vector<StockSummary> topLosers;
  std::string majorNews;
  std::optional<std::string> fullAnalysis;
  bool isPublished = false;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::string createdBy;

  bool operator==(const WeeklySummaryModel&) const = default;
  std::size_t hash() const;
  // "WeeklySummaryModel(id: ..., ...)".
  std::string toString() const;

  // Strict: a missing required field or a value of the wrong type (a nested entry's included)
  // throws std::invalid_argument naming the field.
  static WeeklySummaryModel fromJson(const CloudJson& json);
  static WeeklySummaryModel fromFirestore(const DocumentSnapshot& document);
  CloudJson toJson() const;
  CloudJson toFirestore() const;

  // "Jan 5 - 11, 2025"; a week across a month end names both months: "Dec 29 - Jan 2, 2026"
  // (the end's month alone would put the first days in the wrong month: "Jan 29 - 2").
  std::string weekRangeDisplay() const;
};

// The week from `start` to `end` as the summaries and watchlists name it: "Jan 5 - 11, 2025"; a
// week across a month end names both months: "Dec 29 - Jan 2, 2026".
std::string weekRangeText(const DateTime& start, const DateTime& end);

// A turnover in rupees: "2.35 Ar" from a billion (100 crore), "4.56 Cr" from a crore, "2.50 L"
// from a lakh, else the rupees with no decimals.
std::string formatTurnover(double rupees);

}  // namespace veltaro
