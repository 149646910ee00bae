// GET /api/swing/scan, /api/swing/list and /api/swing/symbol/<SYMBOL>: the swing setups of the
// sample market, worked out from each stock's session bars.
#include <charconv>
#include <cmath>

#include "request_parsing.h"
#include "server.h"
#include "swing_setups.h"

namespace veltaro::backend {

namespace {

SwingStock swingStockOf(const MarketView& view, size_t company) {
  const Company& c = view.data().companies[company];
  SwingStock s{c.symbol, c.companyName, c.sectorName, {}};
  for (int i = 0; i < view.data().sessions; ++i) {
    const DatedBar d = view.stockBar(company, i);
    if (d.bar.trades == 0) continue;
    s.bars.push_back({d.day, d.bar.open, d.bar.high, d.bar.low, d.bar.close, d.bar.volume});
  }
  // About a year of sessions, as the swing chart shows.
  constexpr size_t kBars = 260;
  if (s.bars.size() > kBars) s.bars.erase(s.bars.begin(), s.bars.end() - kBars);
  return s;
}

// The four settings of a request; a value that is not a number or lies outside its limits is
// refused with the backend's code.
SwingParams swingParamsOf(const httplib::Request& req) {
  SwingParams p;
  double* fields[] = {&p.thresholdPct, nullptr, &p.nearZonePct, &p.nearLinePct};
  int i = 0;
  for (const SwingLimit& limit : kSwingLimits) {
    double value = limit.fallback;
    if (req.has_param(limit.name)) {
      const std::string text = req.get_param_value(limit.name);
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
          value < limit.min || value > limit.max) {
        throw HttpError{400, std::string("invalid_") + limit.name};
      }
    }
    if (fields[i] != nullptr)
      *fields[i] = value;
    else
      p.maxBarsSince = static_cast<int64_t>(std::llround(value));
    ++i;
  }
  return p;
}

}  // namespace

void Backend::swing(const Request& req, Response& res) const {
  const std::string what = req.matches[1];
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  nlohmann::json body;
  if (what == "list") {
    std::vector<std::string> sectors;
    for (const Company& c : data.companies) sectors.push_back(c.sectorName);
    body = swingListJson(sectors);
  } else if (what == "scan") {
    const SwingParams params = swingParamsOf(req);
    const std::string sector = req.has_param("sector") ? req.get_param_value("sector") : "";
    int64_t limit = 500;
    if (req.has_param("limit")) {
      const std::string text = req.get_param_value("limit");
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), limit);
      if (ec != std::errc() || end != text.data() + text.size() || limit < 1 || limit > 500) {
        throw HttpError{400, "invalid_limit"};
      }
    }
    std::vector<SwingStock> stocks;
    for (size_t i : data.bySymbolOrder) {
      const Company& c = data.companies[i];
      if (c.instrumentType != "Equity" && !c.instrumentType.empty()) continue;
      if (!sector.empty() && swingSectorSlug(c.sectorName) != sector) continue;
      stocks.push_back(swingStockOf(view, i));
    }
    body = swingScanJson(stocks, params, limit);
  } else {
    const std::string symbol = cleanSymbol(req.matches[2]);
    auto it = data.bySymbol.find(symbol);
    if (it == data.bySymbol.end()) throw HttpError{404, "No stock with symbol " + symbol};
    body = swingAnalysisJson(swingStockOf(view, it->second), swingParamsOf(req));
  }
  res.status = 200;
  res.set_content(body.dump(), "application/json");
}

}  // namespace veltaro::backend
