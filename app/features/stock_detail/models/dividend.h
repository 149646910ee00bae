#pragma once

// A stock's declared dividends and the market-wide dividend leaderboard.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

// One dividend of one fiscal year; percentages as sent (10 means 10 %).
struct DividendEntry {
  std::string fiscalYearAd;
  std::string fiscalYearBs;
  double bonusPct = 0;
  double cashPct = 0;
  double totalDividendPct = 0;
  std::optional<std::string> bookClosureDateAd;

  // Never fails: a missing or unreadable number is 0, a number in a text field its text.
  static DividendEntry fromJson(const nlohmann::json& json);
  bool operator==(const DividendEntry&) const = default;
};

struct DividendLeaderboardEntry {
  std::string symbol;
  std::string companyName;
  std::string sector;
  std::string fiscalYearAd;
  std::string fiscalYearBs;
  double totalDividendPct = 0;
  double bonusPct = 0;
  double cashPct = 0;
  std::optional<std::string> bookClosureDateAd;
  double currentPrice = 0;
  double dividendYield = 0;

  static DividendLeaderboardEntry fromJson(const nlohmann::json& json);
  bool operator==(const DividendLeaderboardEntry&) const = default;
};

struct DividendLeaderboardResult {
  std::string sort = "total";
  std::string fiscalYear;
  std::vector<DividendLeaderboardEntry> entries;

  // "entries" must be a list or absent (else std::runtime_error); items that are not objects
  // are skipped.
  static DividendLeaderboardResult fromJson(const nlohmann::json& json);
  bool operator==(const DividendLeaderboardResult&) const = default;
};

}  // namespace veltaro
