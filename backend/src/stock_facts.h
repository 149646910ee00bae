#pragma once

// The sample stock screen's documents: a stock's detail, financial reports, corporate actions
// (dividends with book closures inside the price history), company announcements, the dividend
// leaderboard and the chart web page. Every figure is made up, the same on every run for a
// given market day.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "market.h"

namespace veltaro::backend {

// A stock's earnings per share and price to book value at a price, as its detail gives them.
struct StockValuation {
  double eps = 0;
  double pbv = 0;
};
StockValuation stockValuation(const Company& company, double price);

// The total percent of the company's latest dividend (the first of its detail's recent
// dividends), none for a company that pays none: the stock row's `dividendPercent`.
std::optional<double> latestDividendPercent(const MarketView& view, size_t company);
// GET /api/stocks/<SYMBOL>/detail
nlohmann::json stockDetailJson(const MarketView& view, size_t company);
// GET /api/stocks/<SYMBOL>/financials: {"entries": [...]}, quarterly and annual reports.
nlohmann::json financialsJson(const MarketView& view, size_t company);
// GET /api/stocks/<SYMBOL>/corporate-actions?limit=: {"entries": [...]}, newest first.
nlohmann::json corporateActionsJson(const MarketView& view, size_t company, int64_t limit);
// GET /api/dividends/leaderboard?sort=&fiscal_year=: none for a sort other than "total" or
// "yield".
std::optional<nlohmann::json> dividendLeaderboardJson(const MarketView& view,
                                                      const std::string& sort,
                                                      const std::string& fiscalYear);
// The data of the callable function get_company_news.
nlohmann::json companyNewsJson(const MarketView& view, size_t company);
// GET /chart/<symbol>?theme=dark|light: a page drawing `points` ({"ts", "close"} objects) that
// defines setVeltaroChartTheme('dark'|'light'). `title` is HTML-escaped here.
std::string chartPageHtml(const std::string& title, const nlohmann::json& points,
                          const std::string& theme);

}  // namespace veltaro::backend
