// GET /api/strategies/{alpha,breadth,low-vol,conservative,book-closure,trend-pullback,
// support-bounce}: the strategy lab of the sample market. From each stock's traded daily bars:
// the market's breadth (the share of stocks above their 50-day average, risk-on above 55 % and
// back to risk-off below 45 %), the calmest stocks, calm stocks that rise and pay dividends,
// made-up book closures around the last session, dips to the 20-day average in an uptrend and
// bounces off a floor touched before (the last two only while breadth is risk-on).
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "server.h"

namespace veltaro::backend {

namespace {

using json = nlohmann::json;

// The vectors run in parallel, one element per traded bar, oldest first. An index therefore counts
// a stock's own traded days, and the same index in two stocks may be a different date.
struct LabStock {
  size_t company = 0;
  std::vector<double> closes, lows;
  std::vector<int64_t> days;
  std::vector<double> turnovers;
  double ltp = 0, changePct = 0;
};

double r2(double v) {
  return std::round(v * 100) / 100;
}

// Averages the half-open range from `from` up to but not including `to`; an empty range gives 0.
// The caller must keep `to` within the vector.
double mean(const std::vector<double>& v, size_t from, size_t to) {
  if (to <= from) return 0;
  return std::accumulate(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to),
                         0.0) /
         static_cast<double>(to - from);
}

// The annualised volatility of the daily returns over the last `n` closes, in percent.
double annualVol(const std::vector<double>& closes, size_t n) {
  // A return needs the close before it, so the loop starts at 1 at the earliest. With 100 closes
  // and an `n` of 60 it covers 40 to 99, giving 60 returns; with exactly 60 closes there are 59.
  const size_t start = closes.size() > n ? closes.size() - n : 1;
  std::vector<double> returns;
  for (size_t i = std::max<size_t>(start, 1); i < closes.size(); ++i)
    returns.push_back(std::log(closes[i] / closes[i - 1]));
  // The sample variance below divides by the count less one, which needs two returns.
  if (returns.size() < 2) return 0;
  const double m = mean(returns, 0, returns.size());
  double sq = 0;
  for (double r : returns) sq += (r - m) * (r - m);
  // Daily deviation grows with the square root of time, here over 240 trading days a year. volRow
  // divides by the same root to get the daily figure back, so change both together.
  return std::sqrt(sq / static_cast<double>(returns.size() - 1)) * std::sqrt(240.0) * 100;
}

// A made-up but steady number of a symbol in [0, 1).
double symbolHash(const std::string& symbol, int salt) {
  const size_t h = std::hash<std::string>{}(symbol + "#" + std::to_string(salt));
  // The remainder is at most 10006, which keeps the result below 1.
  return static_cast<double>(h % 10007) / 10007.0;
}

json baseRow(const Company& c, const LabStock& s) {
  return {{"symbol", c.symbol},
          {"companyName", c.companyName},
          {"sector", c.sectorName},
          {"ltp", r2(s.ltp)},
          {"changePct", r2(s.changePct)}};
}

}  // namespace

// Gathers the stocks, the breadth, the calm order and the closures first, whichever plan is asked
// for, then picks the reply by name. The plans share these inputs, so a change to one of them
// shows up in several replies.
void Backend::strategyLab(const Request& req, Response& res) const {
  const std::string which = req.matches[1];
  const MarketData& data = market_.data();
  const MarketView view = viewNow();
  std::vector<LabStock> stocks;
  for (size_t i = 0; i < data.companies.size(); ++i) {
    LabStock s;
    s.company = i;
    for (int b = 0; b < view.data().sessions; ++b) {
      const DatedBar d = view.stockBar(i, b);
      if (d.bar.trades == 0) continue;
      s.closes.push_back(d.bar.close);
      s.lows.push_back(d.bar.low);
      s.days.push_back(d.day);
      s.turnovers.push_back(d.bar.close * static_cast<double>(d.bar.volume));
    }
    // The plans below index back from the end without checks of their own, as far as closes[n -
    // 60]. With a lower minimum those unsigned subtractions would wrap round.
    if (s.closes.size() < 60) continue;
    // Falls back on the last traded close when the quote has no price.
    s.ltp = view.quote(i).ltp > 0 ? view.quote(i).ltp : s.closes.back();
    const double prev = s.closes[s.closes.size() - 2];
    s.changePct = prev > 0 ? (s.ltp - prev) / prev * 100 : 0;
    stocks.push_back(std::move(s));
  }
  int64_t lastDay = 0;
  for (const LabStock& s : stocks) lastDay = std::max(lastDay, s.days.back());
  // With no stock left, `lastDay` stays 0 and the reply's date is empty.
  const std::string asOf = lastDay ? dateText(lastDay) : "";

  // Breadth over the last 60 sessions, with its state carried day by day.
  constexpr size_t kSma = 50;
  constexpr double kEnter = 55, kExit = 45;
  json series = json::array();
  std::string state = "risk-off";
  double pctNow = 0;
  // Runs from the oldest session to the newest, because each state depends on the one before.
  // `back` counts a stock's traded bars, so `day` takes the latest date among them.
  for (int back = 59; back >= 0; --back) {
    int above = 0, counted = 0;
    int64_t day = 0;
    for (const LabStock& s : stocks) {
      const size_t n = s.closes.size();
      // Leaves out stocks whose history is too short that far back: one with 60 closes counts only
      // from `back` 9 down to 0.
      if (n < kSma + static_cast<size_t>(back) + 1) continue;
      const size_t end = n - static_cast<size_t>(back);
      ++counted;
      if (s.closes[end - 1] > mean(s.closes, end - kSma, end)) ++above;
      day = std::max(day, s.days[end - 1]);
    }
    const double pct = counted ? 100.0 * above / counted : 0;
    // Between the two thresholds the state stays as it was: shares of 56, 50 and 44 percent give
    // risk-on, risk-on, risk-off. A series that begins between them starts as risk-off.
    if (state == "risk-off" && pct >= kEnter) state = "risk-on";
    if (state == "risk-on" && pct < kExit) state = "risk-off";
    pctNow = pct;
    series.push_back({{"date", day ? dateText(day) : ""}, {"pctAbove", r2(pct)}, {"state", state}});
  }
  const bool riskOn = state == "risk-on";
  json breadth = {{"state", state}, {"pctAbove", r2(pctNow)}};

  auto companyOf = [&](const LabStock& s) -> const Company& { return data.companies[s.company]; };
  auto turnover20 = [](const LabStock& s) {
    return mean(s.turnovers, s.turnovers.size() - 20, s.turnovers.size());
  };
  // The calmest first, among stocks that trade enough.
  std::vector<const LabStock*> calm;
  // These pointers, and those in the closures below, point into `stocks`, which must not grow or
  // be reordered from here on.
  for (const LabStock& s : stocks) calm.push_back(&s);
  std::sort(calm.begin(), calm.end(), [](const LabStock* a, const LabStock* b) {
    return annualVol(a->closes, 60) < annualVol(b->closes, 60);
  });
  auto volRow = [&](const LabStock& s, size_t rank) {
    json row = baseRow(companyOf(s), s);
    const double vol = annualVol(s.closes, 60);
    row["annVolPct"] = r2(vol);
    row["dailyVolPct"] = r2(vol / std::sqrt(240.0));
    row["volRank"] = rank;
    row["avgTurnover20"] = std::round(turnover20(s));
    return row;
  };
  // Book closures: a third of the stocks, spread from 10 days back to 30 days ahead.
  struct Closure {
    const LabStock* stock;
    // Calendar days from the last session; negative once the books have closed.
    int64_t daysTo;
    double bonus, cash;
  };
  std::vector<Closure> closures;
  for (const LabStock& s : stocks) {
    const std::string& symbol = companyOf(s).symbol;
    if (symbolHash(symbol, 1) > 0.33) continue;
    // The draw is cut to a whole number from 0 to 39 before 10 is taken off, so the range is -10
    // to 29: a draw of 0.5 gives 10. Each figure has its own salt, so the timing does not depend
    // on which stocks were chosen.
    closures.push_back({&s, static_cast<int64_t>(symbolHash(symbol, 2) * 40) - 10,
                        std::round(symbolHash(symbol, 3) * 12), r2(1 + symbolHash(symbol, 4) * 9)});
  }
  auto closureRow = [&](const Closure& c) {
    json row = baseRow(companyOf(*c.stock), *c.stock);
    row["bookClosureDate"] = dateText(lastDay + c.daysTo);
    row["daysToBookClose"] = c.daysTo;
    row["bonusPct"] = c.bonus;
    row["cashDividendPct"] = c.cash;
    row["totalDividendPct"] = r2(c.bonus + c.cash);
    row["avgTurnover20"] = std::round(turnover20(*c.stock));
    return row;
  };

  // The other plans add their keys to this body; breadth replaces it whole.
  json body = {{"asOf", asOf}};
  if (which == "breadth") {
    body = {{"asOf", asOf},
            {"state", state},
            {"pctAbove", r2(pctNow)},
            {"series", series},
            {"params", {{"smaLen", kSma}, {"enterPct", kEnter}, {"exitPct", kExit}}}};
  } else if (which == "low-vol") {
    json holdings = json::array();
    for (size_t i = 0; i < calm.size() && i < 10; ++i) holdings.push_back(volRow(*calm[i], i + 1));
    body["holdings"] = holdings;
    body["seasonal"] = {{"inSeason", true}, {"skipMonths", json::array({"Shrawan", "Poush"})}};
  } else if (which == "conservative") {
    json holdings = json::array();
    for (size_t i = 0; i < calm.size() && holdings.size() < 8; ++i) {
      const LabStock& s = *calm[i];
      const size_t n = s.closes.size();
      // Compares the last close with the one 59 traded bars earlier: 110 against 100 gives 10
      // percent.
      const double mom = (s.closes[n - 1] / s.closes[n - 60] - 1) * 100;
      if (mom <= 0) continue;
      // The rank passed is the place among all the calm stocks, so `volRank` can skip numbers
      // where falling stocks were passed over.
      json row = volRow(s, i + 1);
      row["momPct"] = r2(mom);
      row["divYieldPct"] = r2(1 + symbolHash(companyOf(s).symbol, 5) * 6);
      row["momRank"] = holdings.size() + 1;
      row["yieldRank"] = holdings.size() + 1;
      holdings.push_back(row);
    }
    body["holdings"] = holdings;
    body["signal"] = holdings.empty() ? "cash" : "invest";
  } else if (which == "book-closure") {
    json exitNow = json::array(), entry = json::array(), upcoming = json::array();
    for (const Closure& c : closures) {
      json row = closureRow(c);
      // Day 2 is the last for selling and day 3 the first for buying. Closures already past match
      // no branch and are left out.
      if (c.daysTo >= 0 && c.daysTo <= 2) {
        row["phase"] = "exit";
        row["action"] = "Sell before the book closes";
        exitNow.push_back(row);
      } else if (c.daysTo > 2 && c.daysTo <= 15) {
        row["phase"] = "entry";
        row["action"] = "Buy now";
        entry.push_back(row);
      } else if (c.daysTo > 15) {
        row["phase"] = "upcoming";
        row["action"] = "Watch";
        upcoming.push_back(row);
      }
    }
    body["exitNow"] = exitNow;
    body["entryWindow"] = entry;
    body["upcoming"] = upcoming;
  } else if (which == "trend-pullback" || which == "support-bounce") {
    json setups = json::array();
    if (riskOn) {
      for (const LabStock& s : stocks) {
        const size_t n = s.closes.size();
        const double ma20 = mean(s.closes, n - 20, n), ma50 = mean(s.closes, n - 50, n);
        // The 20 closes just before the current 20, so the slope compares two windows that do not
        // overlap.
        const double ma20Before = mean(s.closes, n - 40, n - 20);
        json row = baseRow(companyOf(s), s);
        if (which == "trend-pullback") {
          const double distance = (s.ltp / ma20 - 1) * 100;
          // Wants the short average above the long one and a price from 3 percent below to 1.5
          // percent above the short one.
          if (!(ma20 > ma50 && distance > -3 && distance < 1.5)) continue;
          // The target lies twice as far from the price as the stop, which is the `rewardRisk` of
          // 2 reported below. A price of 100 with a 50-day average of 95 gives a stop of 93.1 and
          // a target of 113.8.
          const double stop = ma50 * 0.98, target = s.ltp + 2 * (s.ltp - stop);
          row["ma"] = r2(ma20);
          row["distanceToMaPct"] = r2(distance);
          row["maSlope20dPct"] = r2((ma20 / ma20Before - 1) * 100);
          row["stop"] = r2(stop);
          row["target"] = r2(target);
        } else {
          // The lowest low of the last 40 traded bars. That bar counts as a touch itself, so
          // asking for two touches means one more low within 2 percent: for a floor of 200, up to
          // 204.
          const double floor = *std::min_element(s.lows.end() - 40, s.lows.end());
          int touches = 0;
          for (size_t i = n - 40; i < n; ++i) {
            if (s.lows[i] <= floor * 1.02) ++touches;
          }
          const double above = (s.ltp / floor - 1) * 100;
          // Also drops prices more than 4 percent above the floor and stocks that have not risen,
          // as a bounce needs both closeness and a rise.
          if (touches < 2 || above > 4 || s.changePct <= 0) continue;
          const double stop = floor * 0.97, target = s.ltp + 2 * (s.ltp - stop);
          row["support"] = r2(floor);
          row["touches"] = touches;
          row["candle"] = s.changePct > 2 ? "bullish engulfing" : "hammer";
          row["stop"] = r2(stop);
          row["target"] = r2(target);
        }
        row["rewardRisk"] = 2;
        setups.push_back(row);
        // Stops at 15 setups in the order of the company list, not by quality.
        if (setups.size() >= 15) break;
      }
    } else {
      body["note"] = "The market is weak, so this plan is resting in cash.";
    }
    body["setups"] = setups;
  } else {  // alpha
    json book = json::array(), exitNow = json::array();
    // Events go into the book before the core holdings, because the core weight depends on how
    // many were taken.
    for (const Closure& c : closures) {
      if (c.daysTo > 2 && c.daysTo <= 15 && book.size() < 3) {
        json row = closureRow(c);
        row["slot"] = "event";
        row["weightPct"] = 12;
        book.push_back(row);
      } else if (c.daysTo >= 0 && c.daysTo <= 2 && exitNow.size() < 3) {
        json row = closureRow(c);
        row["slot"] = "event";
        row["action"] = "sell";
        exitNow.push_back(row);
      }
    }
    const double cash = riskOn ? 10 : 40;
    const size_t coreCount = 5;
    // Worked out before the loop, which makes `book` grow. With 10 in cash and two events, (100 -
    // 10 - 24) / 5 gives 13.2 each; with 40 in cash and three events it is still 4.8.
    const double coreWeight = (100 - cash - 12.0 * static_cast<double>(book.size())) / coreCount;
    for (size_t i = 0; i < calm.size() && i < coreCount; ++i) {
      json row = volRow(*calm[i], i + 1);
      row["slot"] = "core";
      row["weightPct"] = r2(coreWeight);
      book.push_back(row);
    }
    body["book"] = book;
    body["exitNow"] = exitNow;
    body["cashPct"] = cash;
    body["breadth"] = breadth;
    body["notes"] = json::array({riskOn ? "Breadth is healthy: the plan is mostly invested."
                                        : "Breadth is weak: the plan keeps more in cash."});
  }
  res.set_content(body.dump(), "application/json");
}

}  // namespace veltaro::backend
