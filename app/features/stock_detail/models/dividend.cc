#include "app/features/stock_detail/models/dividend.h"

#include <stdexcept>

#include "app/features/stock_detail/models/lenient_json.h"

namespace veltaro {

namespace {

std::string textOr(const nlohmann::json& json, const char* key, std::string fallback = {}) {
  return detail_json::text(detail_json::at(json, key)).value_or(std::move(fallback));
}

double realOr0(const nlohmann::json& json, const char* key) {
  return detail_json::real(detail_json::at(json, key)).value_or(0);
}

}  // namespace

DividendEntry DividendEntry::fromJson(const nlohmann::json& json) {
  return {.fiscalYearAd = textOr(json, "fiscalYearAd"),
          .fiscalYearBs = textOr(json, "fiscalYearBs"),
          .bonusPct = realOr0(json, "bonusPct"),
          .cashPct = realOr0(json, "cashPct"),
          .totalDividendPct = realOr0(json, "totalDividendPct"),
          .bookClosureDateAd = detail_json::text(detail_json::at(json, "bookClosureDateAd"))};
}

DividendLeaderboardEntry DividendLeaderboardEntry::fromJson(const nlohmann::json& json) {
  return {.symbol = textOr(json, "symbol"),
          .companyName = textOr(json, "companyName"),
          .sector = textOr(json, "sector"),
          .fiscalYearAd = textOr(json, "fiscalYearAd"),
          .fiscalYearBs = textOr(json, "fiscalYearBs"),
          .totalDividendPct = realOr0(json, "totalDividendPct"),
          .bonusPct = realOr0(json, "bonusPct"),
          .cashPct = realOr0(json, "cashPct"),
          .bookClosureDateAd = detail_json::text(detail_json::at(json, "bookClosureDateAd")),
          .currentPrice = realOr0(json, "currentPrice"),
          .dividendYield = realOr0(json, "dividendYield")};
}

DividendLeaderboardResult DividendLeaderboardResult::fromJson(const nlohmann::json& json) {
  DividendLeaderboardResult out;
  out.sort = textOr(json, "sort", "total");
  out.fiscalYear = textOr(json, "fiscalYear");
  if (const auto* entries = detail_json::at(json, "entries")) {
    if (!entries->is_array()) throw std::runtime_error("Malformed leaderboard: entries");
    for (const auto& item : *entries) {
      if (item.is_object()) out.entries.push_back(DividendLeaderboardEntry::fromJson(item));
    }
  }
  return out;
}

}  // namespace veltaro
