// The sample market's seasonality by Bikram Sambat month: GET /api/seasonality/list (the
// targets), /api/seasonality/<slug> (one target's month report), /symbol/<SYMBOL> (the report of
// the stock's sector, saying so), /compare (every target by month) and /calendar?monthsAhead=
// (the coming months). Months of the sessions the sample market holds are read from the index
// bars; the years before them, back to BS 2070, come from a fixed per-target history, so the
// same request always gives the same answer. `minBsYear` keeps the years from that one on.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "app/core/utils/bikram_sambat.h"
#include "request_parsing.h"
#include "sample_sectors.h"
#include "server.h"

namespace veltaro::backend {

namespace seasonality_data {

using json = nlohmann::json;

constexpr const char* kMonthNames[] = {"Baisakh", "Jestha", "Asar",   "Shrawan",
                                       "Bhadra",  "Asoj",   "Kartik", "Mangsir",
                                       "Poush",   "Magh",   "Falgun", "Chaitra"};
constexpr const char* kMonthNamesNe[] = {"बैशाख",   "जेठ",   "असार", "साउन", "भदौ",  "असोज",
                                         "कात्तिक", "मंसिर", "पुष",   "माघ",  "फागुन", "चैत"};
constexpr double kCostPts = 1.4;

double r2(double v) {
  return std::round(v * 100) / 100;
}

// A normal draw fixed by the key and salt (Box-Muller over two hashes).
double normalHash(const std::string& key, uint64_t salt) {
  const double u1 = std::max(1e-12, sampleUnitHash(key, salt));
  const double u2 = sampleUnitHash(key, salt + 7919);
  return std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
}

struct Target {
  std::string slug;
  std::string name;
  std::string kind;  // "index" or "sector"
  size_t index = 0;  // position in the market's indices
};

std::string slugOf(const std::string& name) {
  std::string s;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    } else if (!s.empty() && s.back() != '_') {
      s.push_back('_');
    }
  }
  while (!s.empty() && s.back() == '_') s.pop_back();
  for (const char* suffix : {"_subindex", "_index"}) {
    const std::string f(suffix);
    if (s.size() > f.size() && s.compare(s.size() - f.size(), f.size(), f) == 0) {
      s.erase(s.size() - f.size());
    }
  }
  return s;
}

std::vector<Target> targetsOf(const MarketData& data) {
  std::vector<Target> out;
  for (size_t i = 0; i < data.indices.size(); ++i) {
    const IndexDef& d = data.indices[i];
    if (i == 0) {
      out.push_back({"nepse", "NEPSE Index", "index", i});
    } else if (d.type == "sector") {
      out.push_back({slugOf(d.name), d.name, "sector", i});
    }
  }
  return out;
}

// One month's close-to-close change of a year: BS year, month (1..12), percent.
struct MonthMove {
  int year = 0;
  int month = 0;
  double pct = 0;
};

// Every finished month of the target from BS 2070 up to the month before today's.
std::vector<MonthMove> historyOf(const MarketView& view, const Target& t, const BsDate& today) {
  // Months the index bars hold, from the last close of each month.
  std::map<std::pair<int, int>, double> lastClose;
  const int sessions = view.data().sessions;
  for (int b = 0; b < sessions; ++b) {
    const CalendarDay g = CalendarDay::fromSerial(view.dayOf(b));
    const auto bs = gregorianToBs(g);
    if (!bs) continue;
    lastClose[{bs->year, bs->month}] = view.indexBar(t.index, b).bar.close;
  }
  std::map<std::pair<int, int>, double> real;
  const std::pair<int, int>* prev = nullptr;
  double prevClose = 0;
  for (const auto& [ym, close] : lastClose) {
    if (prev && prevClose > 0) real[ym] = (close - prevClose) / prevClose * 100;
    prev = &ym;
    prevClose = close;
  }
  // A steady character per target and month, and a drift for a few months in the later years.
  std::vector<MonthMove> out;
  for (int y = kBsFirstYear; y <= today.year; ++y) {
    for (int m = 1; m <= 12; ++m) {
      if (y == today.year && m >= today.month) break;
      if (auto it = real.find({y, m}); it != real.end()) {
        out.push_back({y, m, it->second});
        continue;
      }
      const std::string key = t.slug + "/" + std::to_string(m);
      const double bias = normalHash(key, 1) * 1.6 + (m == 9 || m == 10 ? 1.2 : 0);
      const double vol = 3.0 + sampleUnitHash(key, 2) * 4.5;
      const bool drifts = sampleUnitHash(key, 3) < 0.3;
      const double shift = drifts && y >= 2076 ? -bias * 1.4 : 0;
      double pct = bias + shift + normalHash(key + "/" + std::to_string(y), 4) * vol;
      // Now and then one wild year.
      if (sampleUnitHash(key + "/" + std::to_string(y), 5) < 0.04) pct += (pct >= 0 ? 1 : -1) * 14;
      out.push_back({y, m, pct});
    }
  }
  return out;
}

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
double stdev(const std::vector<double>& v) {
  if (v.size() < 2) return 0;
  const double m = mean(v);
  double s = 0;
  for (double x : v) s += (x - m) * (x - m);
  return std::sqrt(s / static_cast<double>(v.size() - 1));
}
double hitRate(const std::vector<double>& v) {
  if (v.empty()) return 0;
  return 100.0 *
         static_cast<double>(std::count_if(v.begin(), v.end(), [](double x) { return x > 0; })) /
         static_cast<double>(v.size());
}
// Two-sided p value of a zero mean (normal approximation of the t statistic).
double pValue(const std::vector<double>& v) {
  const double sd = stdev(v);
  if (v.size() < 2 || sd <= 0) return 1;
  const double t = mean(v) / (sd / std::sqrt(static_cast<double>(v.size())));
  return std::erfc(std::fabs(t) / std::sqrt(2.0));
}

std::string reliabilityOf(size_t years, double p) {
  if (years >= 10 && p < 0.05) return "strong";
  if (years >= 8 && p < 0.25) return "moderate";
  if (years >= 5) return "weak";
  return "insufficient";
}

std::vector<double> movesOf(const std::vector<MonthMove>& history, int month, int minYear,
                            int maxYear = 9999) {
  std::vector<double> out;
  for (const MonthMove& m : history) {
    if (m.month == month && m.year >= minYear && m.year <= maxYear) out.push_back(m.pct);
  }
  return out;
}

json todayJson(const BsDate& today) {
  return {{"bsYear", today.year},
          {"bsMonth", today.month},
          {"monthName", kMonthNames[today.month - 1]}};
}

json caveatsJson(size_t years) {
  return {{"sample", "Each month rests on about " + std::to_string(years) +
                         " years \u2014 a small sample that one odd year can swing."},
          {"costs", "Figures are gross of the roughly 1.4% round-trip cost of trading."},
          {"dividends", "Index figures are not adjusted for dividends."}};
}

json monthJson(int month, const std::vector<double>& v) {
  const double avg = mean(v);
  const double med = median(v);
  const double sd = stdev(v);
  const double p = pValue(v);
  json out = {{"bsMonth", month},
              {"monthName", kMonthNames[month - 1]},
              {"monthNameNe", kMonthNamesNe[month - 1]},
              {"years", v.size()},
              {"reliability", reliabilityOf(v.size(), p)}};
  if (v.empty()) return out;
  out["avgPct"] = r2(avg);
  out["medianPct"] = r2(med);
  out["bestPct"] = r2(*std::max_element(v.begin(), v.end()));
  out["worstPct"] = r2(*std::min_element(v.begin(), v.end()));
  out["stdevPct"] = r2(sd);
  out["hitRatePct"] = r2(hitRate(v));
  out["pValue"] = std::round(p * 10000) / 10000;
  out["significant"] = p < 0.05;
  out["medianDivergence"] = std::fabs(avg - med) >= std::max(1.5, 0.45 * sd);
  return out;
}

// Runs of 2 to 4 months from each entry month, as one holding; the next year's months follow
// Chaitra.
json windowsJson(const std::vector<MonthMove>& history, int minYear) {
  std::map<std::pair<int, int>, double> pct;
  int lastYear = 0;
  for (const MonthMove& m : history) {
    pct[{m.year, m.month}] = m.pct;
    lastYear = std::max(lastYear, m.year);
  }
  json out = json::array();
  for (int span = 2; span <= 4; ++span) {
    for (int entry = 1; entry <= 12; ++entry) {
      std::vector<double> runs;
      for (int y = std::max(minYear, kBsFirstYear); y <= lastYear; ++y) {
        double growth = 1;
        bool whole = true;
        for (int k = 0; k < span && whole; ++k) {
          const int m = (entry - 1 + k) % 12 + 1;
          const int yy = y + (entry - 1 + k) / 12;
          auto it = pct.find({yy, m});
          if (it == pct.end()) {
            whole = false;
          } else {
            growth *= 1 + it->second / 100;
          }
        }
        if (!whole) continue;
        runs.push_back((growth - 1) * 100);
      }
      if (runs.size() < 3) continue;
      const int exit = (entry - 1 + span - 1) % 12 + 1;
      out.push_back({{"entryMonth", entry},
                     {"entryMonthName", kMonthNames[entry - 1]},
                     {"exitMonth", exit},
                     {"exitMonthName", kMonthNames[exit - 1]},
                     {"spanMonths", span},
                     {"avgPct", r2(mean(runs))},
                     {"hitRatePct", r2(hitRate(runs))},
                     {"years", runs.size()},
                     {"significant", pValue(runs) < 0.05}});
    }
  }
  return out;
}

json driftJson(const std::vector<MonthMove>& history, int minYear, int lastYear) {
  const int first = std::max(minYear, kBsFirstYear);
  struct Era {
    int from, to;
  };
  std::vector<Era> eras;
  for (int y = first; y <= lastYear; y += 5) eras.push_back({y, std::min(lastYear, y + 4)});
  json out = json::array();
  for (int m = 1; m <= 12; ++m) {
    json list = json::array();
    std::vector<double> avgs;
    for (const Era& e : eras) {
      const auto v = movesOf(history, m, e.from, e.to);
      json era = {{"label", "BS " + std::to_string(e.from) + "-" + std::to_string(e.to % 100)},
                  {"years", v.size()}};
      if (!v.empty()) {
        era["avgPct"] = r2(mean(v));
        era["hitRatePct"] = r2(hitRate(v));
        avgs.push_back(mean(v));
      }
      list.push_back(era);
    }
    json d = {{"bsMonth", m}, {"monthName", kMonthNames[m - 1]}, {"eras", list}};
    if (avgs.size() >= 2) d["driftPts"] = r2(avgs.back() - avgs.front());
    out.push_back(d);
  }
  return out;
}

json targetJson(const Target& t) {
  return {{"slug", t.slug}, {"name", t.name}, {"kind", t.kind}};
}

json reportJson(const MarketView& view, const Target& t, const BsDate& today, int minYear) {
  const auto history = historyOf(view, t, today);
  json months = json::array();
  size_t years = 0;
  int best = 1, worst = 1;
  double bestAvg = -1e9, worstAvg = 1e9;
  int firstYear = 9999, lastYear = 0;
  size_t count = 0;
  for (const MonthMove& m : history) {
    if (m.year < minYear) continue;
    firstYear = std::min(firstYear, m.year);
    lastYear = std::max(lastYear, m.year);
    ++count;
  }
  for (int m = 1; m <= 12; ++m) {
    const auto v = movesOf(history, m, minYear);
    years = std::max(years, v.size());
    months.push_back(monthJson(m, v));
    if (v.empty()) continue;
    const double a = mean(v);
    if (a > bestAvg) bestAvg = a, best = m;
    if (a < worstAvg) worstAvg = a, worst = m;
  }
  const auto bestMoves = movesOf(history, best, minYear);
  char narrative[512];
  std::snprintf(narrative, sizeof narrative,
                "Over %zu Bikram Sambat years, %s has been the strongest month for %s \u2014 it "
                "finished higher in %.0f%% of them. %s has been the weakest, averaging %+.1f%%.",
                years, kMonthNames[best - 1], t.name.c_str(), hitRate(bestMoves),
                kMonthNames[worst - 1], worstAvg);
  return {{"target", targetJson(t)},
          {"summary", {{"narrative", narrative}, {"today", todayJson(today)}}},
          {"coverage",
           {{"firstBsYear", firstYear == 9999 ? json(nullptr) : json(firstYear)},
            {"lastBsYear", lastYear == 0 ? json(nullptr) : json(lastYear)},
            {"bsYearsCovered", lastYear >= firstYear ? lastYear - firstYear + 1 : 0},
            {"tradingDays", count * 20}}},
          {"months", months},
          {"windows", windowsJson(history, minYear)},
          {"drift", driftJson(history, minYear, lastYear)},
          {"caveats", caveatsJson(years)}};
}

// One row of the grid: the target's average, hit rate and flag in each of `months`.
json gridRowJson(const MarketView& view, const Target& t, const BsDate& today, int minYear,
                 const std::vector<int>& months) {
  const auto history = historyOf(view, t, today);
  json cells = json::array();
  size_t years = 0;
  for (int m : months) {
    const auto v = movesOf(history, m, minYear);
    years = std::max(years, v.size());
    json cell = {{"bsMonth", m}, {"monthName", kMonthNames[m - 1]}};
    if (!v.empty()) {
      cell["avgPct"] = r2(mean(v));
      cell["hitRatePct"] = r2(hitRate(v));
      cell["significant"] = pValue(v) < 0.05;
    }
    cells.push_back(cell);
  }
  return {{"name", t.name}, {"kind", t.kind}, {"bsYears", years}, {"months", cells}};
}

json gridJson(const MarketView& view, const BsDate& today, int minYear,
              const std::vector<int>& months, const char* monthsKey) {
  json cols = json::array();
  for (int m : months) cols.push_back({{"bsMonth", m}, {"monthName", kMonthNames[m - 1]}});
  json rows = json::array();
  size_t years = 0;
  for (const Target& t : targetsOf(view.data())) {
    json row = gridRowJson(view, t, today, minYear, months);
    years = std::max(years, row["bsYears"].get<size_t>());
    rows.push_back(std::move(row));
  }
  return {{monthsKey, cols},
          {"rows", rows},
          {"today", todayJson(today)},
          {"caveats", caveatsJson(years)}};
}

BsDate todayOf(const MarketView& view) {
  const auto bs = gregorianToBs(CalendarDay::fromSerial(view.session().day));
  return bs ? *bs : BsDate{bsLastYear(), 12, 1};
}

int minYearOf(const httplib::Request& req) {
  if (!req.has_param("minBsYear")) return kBsFirstYear;
  try {
    return static_cast<int>(intParam(req, "minBsYear", kBsFirstYear, 2000, 2200));
  } catch (const HttpError&) {
    throw HttpError{400, "invalid_min_year"};
  }
}

}  // namespace seasonality_data

void Backend::seasonality(const Request& req, Response& res) const {
  using namespace seasonality_data;
  const std::string what = req.matches[1];
  const MarketView view = viewNow();
  const auto targets = targetsOf(view.data());
  const BsDate today = todayOf(view);
  json out;
  if (what == "list") {
    json list = json::array();
    for (const Target& t : targets) list.push_back(targetJson(t));
    out = {{"targets", list},
           {"description", "Monthly moves by Bikram Sambat month for the index and sectors."}};
  } else if (what == "compare") {
    std::vector<int> months;
    for (int m = 1; m <= 12; ++m) months.push_back(m);
    out = gridJson(view, today, minYearOf(req), months, "months");
  } else if (what == "calendar") {
    int64_t ahead = 4;
    try {
      ahead = intParam(req, "monthsAhead", 4, 1, 12);
    } catch (const HttpError&) {
      throw HttpError{400, "invalid_months_ahead"};
    }
    std::vector<int> months;
    for (int k = 0; k < ahead; ++k) months.push_back((today.month - 1 + k) % 12 + 1);
    out = gridJson(view, today, kBsFirstYear, months, "upcoming");
  } else if (what.rfind("symbol/", 0) == 0) {
    const std::string symbol = cleanSymbol(req.matches[2]);
    const Company* c = view.data().find(symbol);
    if (!c) throw HttpError{404, "not_found"};
    const Target* sector = nullptr;
    for (const Target& t : targets) {
      if (t.kind == "sector" && view.data().indices[t.index].id == c->subIndexId) sector = &t;
    }
    if (!sector) sector = &targets.front();
    out = reportJson(view, *sector, today, minYearOf(req));
    out["resolvedFrom"] = {
        {"substituted", true}, {"symbol", symbol}, {"sector", sector->name}, {"why", ""}};
  } else {
    const auto it = std::find_if(targets.begin(), targets.end(),
                                 [&](const Target& t) { return t.slug == what; });
    if (it == targets.end()) throw HttpError{404, "not_found"};
    out = reportJson(view, *it, today, minYearOf(req));
  }
  res.set_content(out.dump(), "application/json");
}

}  // namespace veltaro::backend
