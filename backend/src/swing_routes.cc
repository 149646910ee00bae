// GET /api/swing/scan, /api/swing/list and /api/swing/symbol/<SYMBOL>: the swing setups of the
// sample market, worked out from each stock's session bars.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "request_parsing.h"
#include "server.h"
#include "step_cache.h"
#include "swing_routes.h"
#include "swing_setups.h"

namespace veltaro::backend {

namespace {

// Sessions without a trade are left out, so neighbouring bars are neighbouring traded sessions,
// and every later count of bars counts those, not calendar days.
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
  // Cuts from the front, so the latest sessions stay: of 300 traded sessions the first 40 go. It
  // runs after the filter above, so untraded sessions take up none of the 260 places.
  if (s.bars.size() > kBars) s.bars.erase(s.bars.begin(), s.bars.end() - kBars);
  return s;
}

// The four settings of a request; a value that is not a number or lies outside its limits is
// refused with the backend's code.
SwingParams swingParamsOf(const httplib::Request& req) {
  SwingParams p;
  // Matched to kSwingLimits by position, so a change in that table's order or length needs the
  // same change here. The null slot stands for maxBarsSince, an integer that cannot be written
  // through a pointer to double.
  double* fields[] = {&p.thresholdPct, nullptr, &p.nearZonePct, &p.nearLinePct};
  int i = 0;
  for (const SwingLimit& limit : kSwingLimits) {
    double value = limit.fallback;
    if (req.has_param(limit.name)) {
      const std::string text = req.get_param_value(limit.name);
      // The number must fill the whole text: "8x" stops short of the end, and an empty text gives
      // an error code. from_chars also reads "nan" and "inf"; the finite check is needed because
      // NaN would pass both comparisons with the limits.
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
          value < limit.min || value > limit.max) {
        throw HttpError{400, std::string("invalid_") + limit.name};
      }
    }
    // The null slot takes whole bars: 2.5 is rounded to 3, not refused.
    if (fields[i] != nullptr)
      *fields[i] = value;
    else
      p.maxBarsSince = static_cast<int64_t>(std::llround(value));
    ++i;
  }
  return p;
}

}  // namespace

SwingScanQuery swingScanQueryOf(const httplib::Request& req) {
  SwingScanQuery q;
  q.params = swingParamsOf(req);
  // Not checked against the known sectors: a slug that no stock has gives a reply with empty
  // lists, not an error.
  q.sector = req.has_param("sector") ? req.get_param_value("sector") : "";
  if (req.has_param("limit")) {
    const std::string text = req.get_param_value("limit");
    // Read as an integer, so "50.0" is refused because ".0" is left over. Without the parameter
    // the limit keeps its default of 500.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), q.limit);
    if (ec != std::errc() || end != text.data() + text.size() || q.limit < 1 || q.limit > 500) {
      throw HttpError{400, "invalid_limit"};
    }
  }
  return q;
}

std::string swingScanKey(const SwingScanQuery& q) {
  // Settings as read, so 8 and 8.0 share their reply; the sector last, as it may hold anything.
  char numbers[160];
  // 17 significant digits tell any two different doubles apart, and the blanks keep neighbouring
  // numbers from running together. The longest possible text is about 122 characters, so the
  // buffer does not cut it.
  std::snprintf(numbers, sizeof numbers, "scan %.17g %lld %.17g %.17g %lld ", q.params.thresholdPct,
                static_cast<long long>(q.params.maxBarsSince), q.params.nearZonePct,
                q.params.nearLinePct, static_cast<long long>(q.limit));
  return numbers + q.sector;
}

// Works everything out afresh, keeping nothing between calls. Its choice of stocks has to match
// that of stocksAt and the sharing overload below, or the two would give different replies.
std::string swingScanReply(const MarketView& view, const SwingScanQuery& q) {
  const MarketData& data = view.data();
  std::vector<SwingStock> stocks;
  for (size_t i : data.bySymbolOrder) {
    const Company& c = data.companies[i];
    if (c.instrumentType != "Equity" && !c.instrumentType.empty()) continue;
    if (!q.sector.empty() && swingSectorSlug(c.sectorName) != q.sector) continue;
    stocks.push_back(swingStockOf(view, i));
  }
  return swingScanText(stocks, q.params, q.limit);
}

namespace {

// The four-iterator form of std::equal also compares lengths, so an added session counts as a
// change just as an altered price or volume does.
bool sameBars(const std::vector<DayBar>& a, const std::vector<DayBar>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DayBar& x, const DayBar& y) {
    return x.day == y.day && x.open == y.open && x.high == y.high && x.low == y.low &&
           x.close == y.close && x.volume == y.volume;
  });
}

// Sector and row limit are left out because neither changes a stock's row; queries that differ
// only in those use the same kept rows.
std::string settingsKey(const SwingParams& p) {
  char key[128];
  std::snprintf(key, sizeof key, "%.17g %lld %.17g %.17g", p.thresholdPct,
                static_cast<long long>(p.maxBarsSince), p.nearZonePct, p.nearLinePct);
  return key;
}

// Settings kept at once: the app's own, and a few a person tries.
constexpr std::size_t kKeptSettings = 8;

}  // namespace

// The lock is held while the bars are gathered, so threads that arrive together at a new step wait
// for one build and share it. Only the latest step asked for is kept, but the shared pointer keeps
// an older step's bars alive for callers still reading them.
std::shared_ptr<const std::vector<SwingStock>> SwingScanShare::stocksAt(const MarketView& view,
                                                                        const MarketStep& step) {
  std::lock_guard lock(stocksMutex_);
  if (stocks_ && stocksStep_ == step) return stocks_;
  const MarketData& data = view.data();
  auto stocks = std::make_shared<std::vector<SwingStock>>();
  for (size_t i : data.bySymbolOrder) {
    const Company& c = data.companies[i];
    if (c.instrumentType != "Equity" && !c.instrumentType.empty()) continue;
    stocks->push_back(swingStockOf(view, i));
  }
  stocks_ = std::move(stocks);
  stocksStep_ = step;
  return stocks_;
}

// Looks up kept rows under the lock, works out the rest without it, then takes it again to store
// them. The result runs parallel to `stocks`, with a null pointer where a stock has too few bars
// for a row.
std::vector<std::shared_ptr<const SwingScanRow>> SwingScanShare::rowsOf(
    const std::vector<const SwingStock*>& stocks, const SwingParams& params) {
  const std::string key = settingsKey(params);
  std::vector<std::shared_ptr<const SwingScanRow>> rows(stocks.size());
  std::vector<size_t> missing;
  {
    std::lock_guard lock(rowsMutex_);
    BySettings& kept = bySettings_[key];
    // A running count, not a clock, orders the settings by last use for the eviction below.
    kept.lastUse = ++uses_;
    for (size_t i = 0; i < stocks.size(); ++i) {
      auto it = kept.rows.find(stocks[i]->symbol);
      if (it != kept.rows.end() && sameBars(it->second.bars, stocks[i]->bars)) {
        rows[i] = it->second.row;
      } else {
        missing.push_back(i);
      }
    }
  }
  // Worked out outside the lock: other queries go on meanwhile (two of them may work out the
  // same row at once; both give the same).
  std::vector<Kept> made;
  made.reserve(missing.size());
  for (size_t i : missing) {
    auto row = swingScanRowOf(*stocks[i], params);
    rows[i] = row ? std::make_shared<const SwingScanRow>(std::move(*row)) : nullptr;
    // The bars are copied because the kept row outlives the caller's stocks and must be compared
    // with later bars. Null rows are kept too, so a short history is not studied again until it
    // changes. Entry k belongs to missing[k].
    made.push_back({stocks[i]->bars, rows[i]});
  }
  if (!missing.empty()) {
    std::lock_guard lock(rowsMutex_);
    BySettings& kept = bySettings_[key];
    for (size_t k = 0; k < missing.size(); ++k) {
      kept.rows[stocks[missing[k]]->symbol] = std::move(made[k]);
    }
    // Drops the settings unused for longest. Rows already handed out survive through their shared
    // pointers, but `kept` may refer to the erased entry, so it must not be used after this loop.
    while (bySettings_.size() > kKeptSettings) {
      auto oldest = std::min_element(
          bySettings_.begin(), bySettings_.end(),
          [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
      bySettings_.erase(oldest);
    }
  }
  return rows;
}

std::string swingScanReply(const MarketView& view, const MarketStep& step, const SwingScanQuery& q,
                           SwingScanShare& share) {
  // Held to the end of the function, as `scanned` points into this vector; `rows` does the same
  // for `listed`.
  const auto market = share.stocksAt(view, step);
  std::vector<const SwingStock*> scanned;
  int64_t lastDay = 0;
  for (const SwingStock& stock : *market) {
    if (!q.sector.empty() && swingSectorSlug(stock.sector) != q.sector) continue;
    scanned.push_back(&stock);
    // Taken before the rows are made, so a stock with too few bars for a row still counts towards
    // the date. With no bars at all it stays 0, which the reply writes as null.
    if (!stock.bars.empty()) lastDay = std::max(lastDay, stock.bars.back().day);
  }
  const auto rows = share.rowsOf(scanned, q.params);
  std::vector<const SwingScanRow*> listed;
  listed.reserve(rows.size());
  for (const auto& row : rows) {
    if (row) listed.push_back(row.get());
  }
  return swingScanTextOf(listed, q.limit, lastDay);
}

void Backend::swing(const Request& req, Response& res) const {
  const std::string what = req.matches[1];
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  res.status = 200;
  if (what == "scan") {
    // The whole market's scan: made once per market step and query, then served as bytes.
    const SwingScanQuery query = swingScanQueryOf(req);
    // Step and bars come from the same view, so a reply is kept under the step it was made from.
    const MarketStep step = stepOf(view.session());
    const StepCache::Bytes bytes = replies_.get(
        step, swingScanKey(query), [&] { return swingScanReply(view, step, query, swingShare_); });
    res.set_content(*bytes, "application/json");
    return;
  }
  nlohmann::json body;
  if (what == "list") {
    std::vector<std::string> sectors;
    for (const Company& c : data.companies) sectors.push_back(c.sectorName);
    body = swingListJson(sectors);
  } else {
    // Whatever is neither "scan" nor "list" is handled as a symbol. The scan's equity filter does
    // not apply here.
    const std::string symbol = cleanSymbol(req.matches[2]);
    auto it = data.bySymbol.find(symbol);
    if (it == data.bySymbol.end()) throw HttpError{404, "No stock with symbol " + symbol};
    body = swingAnalysisJson(swingStockOf(view, it->second), swingParamsOf(req));
  }
  res.set_content(body.dump(), "application/json");
}

}  // namespace veltaro::backend
