#include "app/features/stock_detail/models/fundamental_report.h"

#include <algorithm>
#include <cmath>

#include "app/core/utils/text.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock_detail/models/lenient_json.h"
#include "app/features/stock_detail/utils/detail_format.h"

namespace veltaro {

namespace {

const char* const kDash = "\xE2\x80\x94";

std::optional<double> num(const nlohmann::json& json, const char* key) {
  return detail_json::real(detail_json::at(json, key));
}

}  // namespace

FundamentalReport FundamentalReport::fromJson(const nlohmann::json& json) {
  using detail_json::at;
  using detail_json::text;
  FundamentalReport r;
  r.fiscalYear = text(at(json, "fiscalYearNepali"));
  if (!r.fiscalYear) r.fiscalYear = text(at(json, "fyName"));
  if (auto quarter = text(at(json, "quarter"))) r.quarterShort = mapQuarter(*quarter);
  if (!r.quarterShort) r.quarterShort = text(at(json, "quarterShort"));
  r.reportType = text(at(json, "reportType"));
  r.eps = at(json, "eps") ? num(json, "eps") : num(json, "epsValue");
  r.peValue = num(json, "peValue");
  r.paidUpCapital = num(json, "paidUpCapital");
  r.profitAmount = num(json, "profitAmount");
  r.netWorthPerShare = num(json, "netWorthPerShare");
  r.submittedDate = text(at(json, "submittedDate"));
  return r;
}

std::string FundamentalReport::columnLabel() const {
  const std::string fy = shortFiscalYear(fiscalYear);
  if (quarterShort && !quarterShort->empty()) return fy + " " + *quarterShort;
  if (reportType && asciiLower(*reportType).find("annual") != std::string::npos) {
    return fy + " Annual";
  }
  return fy;
}

std::string shortFiscalYear(const std::optional<std::string>& fiscalYear) {
  if (!fiscalYear || fiscalYear->empty()) return kDash;
  const std::string& fy = *fiscalYear;
  const auto dash = fy.find('-');
  if (dash == std::string::npos || fy.find('-', dash + 1) != std::string::npos) return fy;
  std::string first = fy.substr(0, dash);
  const std::string second = fy.substr(dash + 1);
  while (first.size() < 4) first.insert(0, "0");
  return first + "-" + (second.size() < 2 ? second : second.substr(second.size() - 2));
}

std::optional<std::string> mapQuarter(const std::string& quarter) {
  const std::string q = trimmed(asciiLower(quarter));
  if (q == "first quarter") return "Q1";
  if (q == "second quarter") return "Q2";
  if (q == "third quarter") return "Q3";
  if (q == "fourth quarter") return "Q4";
  return std::nullopt;
}

std::optional<double> pctChange(std::optional<double> current, std::optional<double> previous) {
  if (!current || !previous || *previous == 0) return std::nullopt;
  return (*current - *previous) / std::fabs(*previous) * 100;
}

std::vector<FundamentalReport> sortNewestFirst(std::vector<FundamentalReport> reports) {
  std::stable_sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) {
    return a.submittedDate.value_or("") > b.submittedDate.value_or("");
  });
  return reports;
}

std::string formatRatio(std::optional<double> value) {
  return value ? toFixed(*value, 2) : std::string(kDash);
}

std::string formatThousands(std::optional<double> value) {
  if (!value) return kDash;
  return groupedUpToTwoDecimals(*value / 1000);
}

std::string formatReportType(const std::optional<std::string>& type) {
  if (!type || type->empty()) return kDash;
  const std::string lower = asciiLower(*type);
  if (lower.find("annual") != std::string::npos) return "Annual";
  if (lower.find("quarter") != std::string::npos) return "Quarterly";
  return *type;
}

}  // namespace veltaro
