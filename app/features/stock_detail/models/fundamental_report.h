#pragma once

// One published financial report of a stock, and the helpers of the fundamentals tab.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

struct FundamentalReport {
  std::optional<std::string> fiscalYear;  // Bikram Sambat, e.g. 2080-081
  std::optional<std::string> quarterShort;
  std::optional<std::string> reportType;
  std::optional<double> eps;
  std::optional<double> peValue;
  std::optional<double> paidUpCapital;  // rupees
  std::optional<double> profitAmount;   // rupees
  std::optional<double> netWorthPerShare;
  std::optional<std::string> submittedDate;

  // Never fails on a value: unreadable numbers are none.
  static FundamentalReport fromJson(const nlohmann::json& json);
  // "2080-81 Q1", "2080-81 Annual" or the short fiscal year alone.
  std::string columnLabel() const;
  bool operator==(const FundamentalReport&) const = default;
};

// "2080-081" -> "2080-81", "80-81" -> "0080-81"; text without exactly one "-" unchanged; "—"
// for none or empty.
std::string shortFiscalYear(const std::optional<std::string>& fiscalYear);
// "First Quarter" .. "Fourth Quarter" (any case, blanks around) -> "Q1" .. "Q4"; else none.
std::optional<std::string> mapQuarter(const std::string& quarter);
// (current - previous) / |previous| x 100; none when either is none or previous is 0.
std::optional<double> pctChange(std::optional<double> current, std::optional<double> previous);
// A copy sorted by submitted date, newest first (texts compared; undated last).
std::vector<FundamentalReport> sortNewestFirst(std::vector<FundamentalReport> reports);

// Two decimals, no grouping; "—" for none.
std::string formatRatio(std::optional<double> value);
// The amount in thousands: divided by 1,000, comma grouping, at most two decimals; "—" for none.
std::string formatThousands(std::optional<double> value);
// "Annual", "Quarterly" or the text; "—" for none or empty.
std::string formatReportType(const std::optional<std::string>& type);

}  // namespace veltaro
